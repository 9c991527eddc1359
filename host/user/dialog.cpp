#include "host/user/dialog.h"

#include <cstring>
#include <memory>

#include "host/gdi/gdi.h"
#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/text/font.h"
#include "host/user/metrics.h"
#include "host/user/queue.h"

namespace host {

const char dialog_class[] = "#32770";

namespace {

int mul_div(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    // Rounded to the nearest, halves away from zero, as MulDiv does.
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

bool same_name(LPCSTR a, LPCSTR b) {
    bool a_id = reinterpret_cast<uintptr_t>(a) <= 0xFFFF;
    bool b_id = reinterpret_cast<uintptr_t>(b) <= 0xFFFF;
    if (a_id || b_id) return a == b;
    // Resource names are kept in upper case, so they match in any case.
    return ansi_equal_nocase(a, b);
}

LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessage(hwnd, msg, wParam, lParam); }

HWND first_tab_stop(Runtime& rt, HWND dlg) { return next_tab_stop(rt, dlg, 0, false); }

}  // namespace

LRESULT default_dialog_message(Runtime& rt, HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowManager& wm = rt.windows();
    DialogState* s = wm.state_of<DialogState>(dlg);
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC hdc = static_cast<HDC>(wParam);
        HBRUSH brush = 0;
        if (s && s->proc) brush = static_cast<HBRUSH>(s->proc(dlg, WM_CTLCOLOR, hdc, MAKELPARAM(dlg, CTLCOLOR_DLG)));
        RECT rc;
        GetClientRect(dlg, &rc);
        // Without a brush of the program's, the window colour: white dialogs, as in 3.1.
        if (!brush || !FillRect(hdc, &rc, brush)) FillRect(hdc, &rc, static_cast<HBRUSH>(COLOR_WINDOW + 1));
        return 1;
    }
    case WM_CLOSE: {
        // Closing a dialog is the same as pressing its Cancel button; the procedure ends it.
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            MessageBeep(0);
        else
            PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target = LOWORD(lParam) ? static_cast<HWND>(wParam) : next_tab_stop(rt, dlg, wm.focus(), wParam != 0);
        if (target) focus_control(target, true);
        return 0;
    }
    case DM_GETDEFID:
        return s && s->default_id ? MAKELONG(s->default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (s) s->default_id = static_cast<WORD>(wParam);
        return TRUE;
    case WM_ACTIVATE:
        if (!s) return 0;
        if (wParam == WA_INACTIVE) {
            // The control that had the focus gets it back when the dialog is active again.
            if (wm.focus() && wm.is_descendant(dlg, wm.focus())) s->saved_focus = wm.focus();
        } else {
            HWND f = s->saved_focus;
            if (!wm.get(f) || !wm.is_descendant(dlg, f)) f = first_tab_stop(rt, dlg);
            SetFocus(f ? f : dlg);
        }
        return 0;
    case WM_SETFOCUS:
        if (s) {
            HWND f = s->saved_focus;
            if (!wm.get(f) || !wm.is_descendant(dlg, f)) f = first_tab_stop(rt, dlg);
            if (f) SetFocus(f);
        }
        return 0;
    default:
        return DefWindowProc(dlg, msg, wParam, lParam);
    }
}

namespace {

LRESULT CALLBACK dialog_window_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    DialogState* s = rt->windows().state_of<DialogState>(dlg);
    if (s && s->proc) {
        BOOL handled = s->proc(dlg, msg, wParam, lParam);
        // The answer to WM_INITDIALOG says whether to set the focus; other messages the
        // procedure handled are done with.
        if (msg == WM_INITDIALOG || handled) return handled;
    }
    return default_dialog_message(*rt, dlg, msg, wParam, lParam);
}

// Where the dialog goes on the screen: its place, framed, moved fully onto the primary
// monitor's part of the screen (the whole screen unless a full-screen display spans several monitors).
// Windows 3.1 knows one monitor; our choice for several is that a dialog placed off the
// primary keeps its offset, taken from the primary's corner instead of the screen's.
Rect place_dialog(Runtime& rt, const DialogLayout& layout, HWND owner, DWORD style, DWORD ex_style) {
    WindowManager& wm = rt.windows();
    const Size screen = rt.screen_size();
    const Display* display = rt.display();
    const Rect area = display ? display->primary_area() : Rect::from_size(0, 0, screen.width, screen.height);
    Rect client = layout.client;
    if (layout.centered) {
        Rect frame = wm.window_from_client(Rect::from_size(0, 0, client.width(), client.height()), style, ex_style);
        // Centred on the 96-dpi grid, so that a scaled box lies where the 96-dpi one would.
        const int s = metric::scale();
        int x = area.left + (area.width() - frame.width()) / s / 2 * s - frame.left;
        int y = area.top + (area.height() - frame.height()) / s / 2 * s - frame.top;
        client = Rect::from_size(x, y, client.width(), client.height());
    } else if (Window* o = wm.get(owner); o && !(layout.style & DS_ABSALIGN)) {
        client = client.offset(o->client.left, o->client.top);
    }
    Rect r = wm.window_from_client(client, style, ex_style);
    if (r.intersect(area) != r) r = r.offset(area.left, area.top);
    int dx = 0;
    int dy = 0;
    if (r.right > area.right) dx = area.right - r.right;
    if (r.left + dx < area.left) dx = area.left - r.left;
    if (r.bottom > area.bottom) dy = area.bottom - r.bottom;
    if (r.top + dy < area.top) dy = area.top - r.top;
    return r.offset(dx, dy);
}

bool is_push_button(const DialogItem& item) {
    return ansi_equal_nocase(item.cls, "BUTTON") && (item.style & 0x0F) == BS_DEFPUSHBUTTON;
}

}  // namespace

const DLGTEMPLATE16* find_dialog_template(const char* name) {
    Runtime* rt = current_runtime();
    if (!rt || !name || !rt->resources()) return nullptr;
    for (const RESOURCE16* r = rt->resources(); r->lpszName; ++r) {
        if (r->lpszType == RT_DIALOG && same_name(r->lpszName, name)) return static_cast<const DLGTEMPLATE16*>(r->lpData);
    }
    return nullptr;
}

Size dialog_base_units(const std::string& face, int point_size) {
    const int scale = metric::scale();
    const text::Font* font = face.empty() ? text::system_font(scale) : text::font_for(face, point_size, scale);
    if (font) return font->metrics().base_units;
    // Without the font the layout still follows the font's nominal size.
    return face.empty() ? Size{8 * scale, 16 * scale} : Size{6 * scale, 13 * scale};
}

Point dialog_units_to_pixels(Point u, Size base) {
    // Through the 96-dpi base units, then times the scale, so that a scaled dialog is exactly
    // the scale times its 96-dpi size, every control in the same place.
    const int scale = metric::scale();
    if (base.width % scale || base.height % scale) return {mul_div(u.x, base.width, 4), mul_div(u.y, base.height, 8)};
    return {mul_div(u.x, base.width / scale, 4) * scale, mul_div(u.y, base.height / scale, 8) * scale};
}

Rect dialog_units_to_pixels(const Rect& u, Size base) {
    // The place and the size are converted each on its own, as the dialog manager does.
    Point at = dialog_units_to_pixels(Point{u.left, u.top}, base);
    Point size = dialog_units_to_pixels(Point{u.width(), u.height()}, base);
    return Rect::from_size(at.x, at.y, size.x, size.y);
}

DialogLayout layout_from_template(const DLGTEMPLATE16& t) {
    DialogLayout layout;
    layout.style = t.style;
    layout.caption = t.lpszCaption ? t.lpszCaption : "";
    if ((t.style & DS_SETFONT) && t.lpszFaceName) {
        layout.face = t.lpszFaceName;
        layout.point_size = t.wPointSize;
    }
    Size base = dialog_base_units(layout.face, layout.point_size);
    layout.client = dialog_units_to_pixels(Rect::from_size(t.x, t.y, t.cx, t.cy), base);
    for (int i = 0; i < t.cItems && t.lpItems; ++i) {
        const DLGITEMTEMPLATE16& it = t.lpItems[i];
        DialogItem item;
        item.id = it.id;
        item.cls = it.lpszClass ? it.lpszClass : "";
        item.text = it.lpszText ? it.lpszText : "";
        item.rect = dialog_units_to_pixels(Rect::from_size(it.x, it.y, it.cx, it.cy), base);
        item.style = it.style;
        layout.items.push_back(std::move(item));
    }
    return layout;
}

HWND create_dialog(Runtime& rt, const DialogLayout& layout, HWND owner, DLGPROC proc, LPARAM init_param) {
    WindowManager& wm = rt.windows();
    Gdi& gdi = rt.gdi();
    if (owner && !wm.get(owner)) return 0;
    if (!rt.display()) return 0;
    owner = owner ? wm.top_level_of(owner) : 0;

    DWORD style = layout.style & ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD);
    style = layout.overlapped ? style & ~static_cast<DWORD>(WS_POPUP) : style | WS_POPUP;
    DWORD ex_style = (layout.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    Rect r = place_dialog(rt, layout, owner, style, ex_style);
    HWND dlg = wm.create(ex_style, dialog_class, layout.caption.c_str(), style, r.left, r.top, r.width(), r.height(),
                         owner, 0, rt.instance(), nullptr);
    if (!dlg) return 0;
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->own_font = !layout.face.empty();
    state->font = state->own_font ? gdi.create_font(layout.face, layout.point_size) : gdi.stock_object(SYSTEM_FONT);
    state->base_units = dialog_base_units(layout.face, layout.point_size);
    HFONT font = state->font;
    Window* dw = wm.get(dlg);
    if (!dw) {
        if (state->own_font) gdi.delete_object(font);
        return 0;
    }
    dw->state = std::move(state);
    auto fail = [&] {
        if (wm.get(dlg)) wm.destroy(dlg);
        return HWND{0};
    };

    if (layout.style & DS_SETFONT) send(dlg, WM_SETFONT, font, 0);
    WORD default_id = 0;
    for (const DialogItem& item : layout.items) {
        DWORD item_style = (item.style | WS_CHILD) & ~static_cast<DWORD>(WS_POPUP);
        HWND c = wm.create(WS_EX_NOPARENTNOTIFY, item.cls.c_str(), item.text.c_str(), item_style, item.rect.left,
                           item.rect.top, item.rect.width(), item.rect.height(), dlg,
                           static_cast<HMENU>(static_cast<WORD>(item.id)), rt.instance(), nullptr);
        if (!c) return fail();
        send(c, WM_SETFONT, font, 0);
        if (layout.icon && ansi_equal_nocase(item.cls, "STATIC") && (item.style & 0x0F) == SS_ICON)
            send(c, STM_SETICON, layout.icon, 0);
        // With several default buttons the last one is the default.
        if (is_push_button(item)) default_id = static_cast<WORD>(item.id);
    }
    if (DialogState* s = wm.state_of<DialogState>(dlg)) s->default_id = default_id;

    HWND first = first_tab_stop(rt, dlg);
    LRESULT wants_focus = send(dlg, WM_INITDIALOG, first, init_param);
    if (!wm.get(dlg)) return 0;
    // The procedure may have enabled, disabled or hidden controls: the focus goes to the
    // first tab stop as the dialog is now, while wParam named the one found before.
    if (wants_focus)
        if (HWND now_first = first_tab_stop(rt, dlg); now_first && wm.get(now_first)) focus_control(now_first, true);
    return dlg;
}

DialogState::~DialogState() {
    // The font the template named lives as long as its dialog.
    if (own_font && font)
        if (Runtime* rt = current_runtime()) rt->gdi().delete_object(font);
}

int run_modal_dialog(Runtime& rt, const DialogLayout& layout, HWND owner, DLGPROC proc, LPARAM init_param) {
    WindowManager& wm = rt.windows();
    HWND dlg = create_dialog(rt, layout, owner, proc, init_param);
    if (!dlg) return -1;
    owner = owner ? wm.top_level_of(owner) : 0;

    DialogState* s = wm.state_of<DialogState>(dlg);
    int result = s ? s->result : 0;
    if (s && !s->ended) {
        bool system_modal = (layout.style & DS_SYSMODAL) != 0;
        HWND previous_modal = system_modal ? wm.set_system_modal(dlg) : 0;
        if (owner) {
            // An owner that is a dialog gets its focus back when it is active again; the
            // focus is noted now, as disabling the owner takes it away.
            DialogState* os = wm.state_of<DialogState>(owner);
            if (os && wm.focus() && wm.is_descendant(owner, wm.focus())) os->saved_focus = wm.focus();
            wm.enable(owner, false);
        }
        wm.show(dlg, true);
        MSG msg;
        for (;;) {
            s = wm.state_of<DialogState>(dlg);
            if (!s || s->ended) break;
            if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE) && owner && !(layout.style & DS_NOIDLEMSG))
                send(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, MAKELPARAM(dlg, 0));
            s = wm.state_of<DialogState>(dlg);
            if (!s || s->ended) break;
            if (!GetMessage(&msg, 0, 0, 0)) {
                // The quit message belongs to the program's own loop: it is put back, and
                // the dialog ends.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!is_dialog_message(rt, dlg, msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            if ((s = wm.state_of<DialogState>(dlg))) result = s->result;
        }
        if ((s = wm.state_of<DialogState>(dlg))) result = s->result;
        if (system_modal && wm.system_modal() == dlg) wm.set_system_modal(previous_modal);
        // The owner is enabled before the dialog is hidden, so the activation can go back
        // to it.
        if (owner && wm.get(owner)) wm.enable(owner, true);
        if (wm.get(dlg)) wm.show(dlg, false);
    }
    if (wm.get(dlg)) wm.destroy(dlg);
    return result;
}

void register_dialog_class(WindowManager& wm) {
    WNDCLASS wc{};
    wc.lpfnWndProc = dialog_window_proc;
    wc.lpszClassName = dialog_class;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wm.register_class(wc);
}

}  // namespace host
