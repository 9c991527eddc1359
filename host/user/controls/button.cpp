// BUTTON: push buttons and the default push button, and check boxes, pressed with the
// mouse (with capture) or the space bar; a click tells the parent BN_CLICKED, after an
// automatic check box has changed its state.
#include "host/runtime.h"
#include "host/user/controls/controls.h"
#include "host/user/look.h"

namespace host {

namespace {

struct ButtonState : control::State {
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the left button went down on it and is held
    bool space = false;     // the space bar went down on it
    bool focused = false;
    WORD check = 0;
};

ButtonState* state(Runtime& rt, HWND hwnd) { return rt.windows().state_of<ButtonState>(hwnd); }

DWORD kind(const Window& w) { return w.style & 0x0F; }

void set_pressed(HWND hwnd, ButtonState& s, bool pressed) {
    if (s.pressed == pressed) return;
    s.pressed = pressed;
    control::invalidate(hwnd);
}

void click(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    if (!w) return;
    ButtonState* s = state(rt, hwnd);
    // An automatic check box changes its state before the parent hears of the click.
    if (s && (kind(*w) == BS_AUTOCHECKBOX)) {
        s->check = s->check ? 0 : 1;
        control::invalidate(hwnd);
    }
    control::notify(rt, hwnd, BN_CLICKED);
}

bool has_check(const Window& w) {
    DWORD k = kind(w);
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON ||
           k == BS_3STATE || k == BS_AUTO3STATE;
}

// BM_SETCHECK: 0 clears and any other value checks; only a three-state box keeps 2, its
// greyed state. A push button has no check state. The parent hears nothing of it.
void set_check(Runtime& rt, HWND hwnd, WPARAM wParam) {
    Window* w = rt.windows().get(hwnd);
    ButtonState* s = state(rt, hwnd);
    if (!w || !s || !has_check(*w)) return;
    bool three_state = kind(*w) == BS_3STATE || kind(*w) == BS_AUTO3STATE;
    WORD check = wParam == 0 ? 0 : (three_state && wParam == 2 ? 2 : 1);
    if (s->check == check) return;
    s->check = check;
    control::invalidate(hwnd);
}

void paint_push(Canvas& c, const Rect& r, const Window& w, const ButtonState& s, const text::Font* font) {
    // The corners outside the rounded border show the dialog behind.
    c.fill(r, look::sys(COLOR_WINDOW));
    look::ButtonFace face;
    face.is_default = kind(w) == BS_DEFPUSHBUTTON;
    face.pressed = s.pressed;
    face.focused = s.focused;
    face.enabled = w.enabled();
    look::push_button(c, r, w.text, font, face);
}

void paint_check(Canvas& c, const Rect& r, const Window& w, const ButtonState& s, const text::Font* font) {
    look::CheckBoxFace face;
    face.checked = s.check != 0;
    face.pressed = s.pressed;
    face.focused = s.focused;
    face.enabled = w.enabled();
    look::check_box(c, r, w.text, font, face);
}

// A group box draws its frame and text only: what lies inside it is its siblings' and the
// dialog's.
void paint_group(Canvas& c, const Rect& r, const Window& w, const ButtonState&, const text::Font* font) {
    look::group_box(c, r, w.text, font, w.enabled());
}

// The style's low bits pick the paint routine.
// FIXME: radio buttons are drawn as push buttons for now.
struct Painter {
    DWORD style;
    void (*paint)(Canvas&, const Rect&, const Window&, const ButtonState&, const text::Font*);
};
constexpr Painter painters[] = {
    {BS_PUSHBUTTON, paint_push},
    {BS_DEFPUSHBUTTON, paint_push},
    {BS_CHECKBOX, paint_check},
    {BS_AUTOCHECKBOX, paint_check},
    {BS_GROUPBOX, paint_group},
};

void paint(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    ButtonState* s = state(rt, hwnd);
    control::Paint p(rt, hwnd);
    if (!w || !s) return;
    auto paint_fn = paint_push;
    for (const Painter& painter : painters) {
        if (painter.style == kind(*w)) paint_fn = painter.paint;
    }
    paint_fn(p.canvas(), p.client(), *w, *s, control::font_of(rt, hwnd));
}

LRESULT dlg_code(const Window& w) {
    switch (kind(w)) {
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LRESULT mouse(Runtime& rt, HWND hwnd, UINT msg, LPARAM lParam) {
    ButtonState* s = state(rt, hwnd);
    if (!s) return 0;
    RECT rc;
    GetClientRect(hwnd, &rc);
    int x = static_cast<int16_t>(LOWORD(lParam));
    int y = static_cast<int16_t>(HIWORD(lParam));
    bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (!(s = state(rt, hwnd))) return 0;
        SetCapture(hwnd);
        s->tracking = true;
        set_pressed(hwnd, *s, true);
        break;
    case WM_MOUSEMOVE:
        // While held, the button shows pushed only with the cursor on it.
        if (s->tracking) set_pressed(hwnd, *s, inside);
        break;
    case WM_LBUTTONUP:
        if (!s->tracking) break;
        s->tracking = false;
        if (rt.windows().capture() == hwnd) ReleaseCapture();
        set_pressed(hwnd, *s, false);
        if (inside) click(rt, hwnd);
        break;
    }
    return 0;
}

// A group box covers none of the controls drawn inside it.
void made(Window& w, ButtonState&) {
    if (kind(w) == BS_GROUPBOX) w.ex_style |= WS_EX_TRANSPARENT;
}

LRESULT handle(Runtime& rt, Window& w, ButtonState& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCHITTEST:
        // A group box takes no input: the mouse goes to what lies beneath it.
        if (kind(w) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        s.font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam)) control::invalidate(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return dlg_code(w);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(rt, hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return kind(w) == BS_GROUPBOX ? 0 : mouse(rt, hwnd, WM_LBUTTONDOWN, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        return kind(w) == BS_GROUPBOX ? 0 : mouse(rt, hwnd, msg, lParam);
    case WM_KEYDOWN:
        // A disabled button takes no keys, whoever gave it the focus.
        if (wParam == VK_SPACE && !s.tracking && w.enabled()) {
            s.space = true;
            set_pressed(hwnd, s, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && s.space) {
            s.space = false;
            set_pressed(hwnd, s, false);
            click(rt, hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        s.focused = true;
        control::invalidate(hwnd);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        s.space = false;
        if (s.tracking && rt.windows().capture() == hwnd) ReleaseCapture();
        s.tracking = false;
        s.pressed = false;
        control::invalidate(hwnd);
        return 0;
    case WM_ENABLE:
        control::invalidate(hwnd);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        control::invalidate(hwnd);
        return r;
    }
    case BM_SETSTYLE:
        w.style = (w.style & ~DWORD{0x0F}) | (wParam & 0x0Fu);
        if (LOWORD(lParam)) control::invalidate(hwnd);
        return 0;
    case BM_SETSTATE:
        set_pressed(hwnd, s, wParam != 0);
        return 0;
    case BM_GETSTATE:
        return s.check | (s.pressed ? 0x0004 : 0) | (s.focused ? 0x0008 : 0);
    case BM_SETCHECK:
        set_check(rt, hwnd, wParam);
        return 0;
    case BM_GETCHECK:
        return s.check;
    case button_click_message:
        click(rt, hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return control::procedure<ButtonState, handle, made>(hwnd, msg, wParam, lParam);
}

}  // namespace host
