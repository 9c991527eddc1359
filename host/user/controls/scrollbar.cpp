// SCROLLBAR, the control (SBS_HORZ or SBS_VERT): a range and a position, drawn by look.cpp.
// It never moves its own thumb: every click, drag and key becomes WM_HSCROLL or WM_VSCROLL to
// the parent, whose handler sets the new position. An arrow or the shaft held down repeats
// on a timer, first after 200 ms and then every 50 ms; a drag tracks the thumb and reports
// its place, and every press ends with SB_ENDSCROLL.
#include <algorithm>

#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/controls/controls.h"
#include "host/user/look.h"
#include "host/user/metrics.h"

namespace host {

namespace {

using look::ScrollPart;

constexpr UINT repeat_timer = 0x5C;
constexpr UINT first_repeat_ms = 200;
constexpr UINT next_repeat_ms = 50;
constexpr UINT caret_timer = 0x5D;

struct ScrollBarState : control::State {
    int min = 0;
    int max = 0;
    int pos = 0;
    ScrollPart held = ScrollPart::None;  // the part the left button went down on
    bool over_held = false;              // the cursor is on that part now
    bool repeating = false;              // the first repeat has come
    // A thumb drag: where the cursor was along the bar from the thumb's start, the place
    // the thumb is drawn at, the position it stands for, and the position before the drag.
    int grab = 0;
    int drag_at = 0;
    int drag_pos = 0;
    int start_pos = 0;
    bool focused = false;
    bool caret_on = false;
    UINT key = 0;  // the key whose release ends the scroll
};

ScrollBarState* state(Runtime& rt, HWND hwnd) { return rt.windows().state_of<ScrollBarState>(hwnd); }

bool is_vertical(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    return w && (w->style & SBS_VERT);
}

int mul_div(int a, int b, int c) {
    if (c == 0) return 0;
    long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// The bar's geometry along its length: square arrow boxes at the ends and a square thumb
// between them, each sharing a border pixel with its neighbour.
struct Geometry {
    int length = 0;
    int across = 0;
    int arrow = 0;
    int thumb = 0;
    int track = 0;  // from the first arrow's inner edge to the second's, edges included
    int edge = 1;   // the shared border, a pixel times the display's scale

    // Where the thumb starts for a position.
    int thumb_at(int pos, int min, int max) const {
        if (max <= min) return -1;
        return arrow - edge + mul_div(track - thumb, pos - min, max - min);
    }
    // The position the thumb stands for when it starts at `at`.
    int pos_at(int at, int min, int max) const {
        if (track <= thumb || max <= min) return min;
        int offset = std::clamp(at - (arrow - edge), 0, track - thumb);
        return min + mul_div(offset, max - min, track - thumb);
    }
};

Geometry geometry(Runtime& rt, HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    Geometry g;
    bool vertical = is_vertical(rt, hwnd);
    g.length = vertical ? rc.bottom : rc.right;
    g.across = vertical ? rc.right : rc.bottom;
    g.edge = metric::scale();
    g.arrow = std::min(g.across, g.length / 2);
    g.track = g.length - 2 * g.arrow + 2 * g.edge;
    g.thumb = g.track >= g.across + 2 * g.edge ? g.across : 0;
    return g;
}

// Where the thumb is drawn: at its place during a drag, else at the position.
int shown_thumb_at(const Geometry& g, const ScrollBarState& s) {
    if (g.thumb == 0) return -1;
    if (s.held == ScrollPart::Thumb) return s.max > s.min ? s.drag_at : -1;
    return g.thumb_at(s.pos, s.min, s.max);
}

int along(Runtime& rt, HWND hwnd, POINT p) { return is_vertical(rt, hwnd) ? p.y : p.x; }

POINT client_point(LPARAM lParam) {
    return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

POINT cursor_in(HWND hwnd) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    return p;
}

ScrollPart part_at(Runtime& rt, HWND hwnd, const ScrollBarState& s, POINT p) {
    Geometry g = geometry(rt, hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (p.x < 0 || p.y < 0 || p.x >= rc.right || p.y >= rc.bottom) return ScrollPart::None;
    int a = along(rt, hwnd, p);
    if (a < g.arrow) return ScrollPart::LineUp;
    if (a >= g.length - g.arrow) return ScrollPart::LineDown;
    int at = g.thumb_at(s.pos, s.min, s.max);
    if (g.thumb == 0 || at < 0) return ScrollPart::None;
    if (a < at) return ScrollPart::PageUp;
    if (a >= at + g.thumb) return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}

// A drag goes on while the cursor stays near the bar: within two bar widths of it across,
// and within one bar width beyond its ends. Further away the thumb snaps back.
bool near_bar(Runtime& rt, HWND hwnd, POINT p) {
    Geometry g = geometry(rt, hwnd);
    int a = along(rt, hwnd, p);
    int b = is_vertical(rt, hwnd) ? p.x : p.y;
    return a >= -g.across && a < g.length + g.across && b >= -2 * g.across && b < 3 * g.across;
}

// WM_HSCROLL or WM_VSCROLL to the parent: the code, and for the thumb codes the position in
// the low word; the bar's handle in the high word.
void tell(Runtime& rt, HWND hwnd, WORD code, int pos = 0) {
    Window* w = rt.windows().get(hwnd);
    if (!w) return;
    HWND to = w->is_child() ? w->parent : w->owner;
    if (!to) return;
    UINT msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(to, msg, code, MAKELPARAM(static_cast<WORD>(pos), hwnd));
}

WORD code_of(ScrollPart part) {
    switch (part) {
    case ScrollPart::LineUp:
        return SB_LINEUP;
    case ScrollPart::LineDown:
        return SB_LINEDOWN;
    case ScrollPart::PageUp:
        return SB_PAGEUP;
    default:
        return SB_PAGEDOWN;
    }
}

void redraw(HWND hwnd) { control::invalidate(hwnd); }

void set_over(HWND hwnd, ScrollBarState& s, bool over) {
    if (s.over_held == over) return;
    s.over_held = over;
    redraw(hwnd);
}

void press(Runtime& rt, HWND hwnd, POINT p) {
    ScrollBarState* s = state(rt, hwnd);
    Window* w = rt.windows().get(hwnd);
    if (!s || !w) return;
    // Only a bar the dialog lets the keyboard reach takes the focus when clicked.
    if (w->style & WS_TABSTOP) {
        SetFocus(hwnd);
        if (!(s = state(rt, hwnd))) return;
    }
    ScrollPart part = part_at(rt, hwnd, *s, p);
    if (part == ScrollPart::None) return;
    SetCapture(hwnd);
    s->held = part;
    s->over_held = true;
    s->repeating = false;
    if (part == ScrollPart::Thumb) {
        Geometry g = geometry(rt, hwnd);
        s->start_pos = s->drag_pos = s->pos;
        s->drag_at = g.thumb_at(s->pos, s->min, s->max);
        s->grab = along(rt, hwnd, p) - s->drag_at;
        redraw(hwnd);
        return;
    }
    redraw(hwnd);
    SetTimer(hwnd, repeat_timer, first_repeat_ms, nullptr);
    tell(rt, hwnd, code_of(part));
}

void drag(Runtime& rt, HWND hwnd, ScrollBarState& s, POINT p) {
    Geometry g = geometry(rt, hwnd);
    int at;
    int pos;
    if (near_bar(rt, hwnd, p)) {
        // The thumb's travel, as thumb_at places it: from the first arrow's shared edge on.
        const int first = g.arrow - g.edge;
        at = std::clamp(along(rt, hwnd, p) - s.grab, first, first + g.track - g.thumb);
        pos = g.pos_at(at, s.min, s.max);
    } else {
        at = g.thumb_at(s.start_pos, s.min, s.max);
        pos = s.start_pos;
    }
    if (at != s.drag_at) {
        s.drag_at = at;
        redraw(hwnd);
    }
    s.drag_pos = pos;
    tell(rt, hwnd, SB_THUMBTRACK, pos);
}

void release(Runtime& rt, HWND hwnd) {
    ScrollBarState* s = state(rt, hwnd);
    if (!s || s->held == ScrollPart::None) return;
    ScrollPart part = s->held;
    int final_pos = s->drag_pos;
    s->held = ScrollPart::None;
    s->over_held = false;
    KillTimer(hwnd, repeat_timer);
    if (rt.windows().capture() == hwnd) ReleaseCapture();
    redraw(hwnd);
    if (part == ScrollPart::Thumb) {
        tell(rt, hwnd, SB_THUMBPOSITION, final_pos);
        if (!state(rt, hwnd)) return;
    }
    tell(rt, hwnd, SB_ENDSCROLL);
}

// The repeat while an arrow or the shaft is held: only with the cursor still on the part,
// and for the shaft only until the thumb has come under the cursor.
void repeat(Runtime& rt, HWND hwnd, ScrollBarState& s) {
    if (s.held == ScrollPart::None || s.held == ScrollPart::Thumb) {
        KillTimer(hwnd, repeat_timer);
        return;
    }
    // The capture went elsewhere (the desktop took the focus away): the press is over.
    if (rt.windows().capture() != hwnd) {
        release(rt, hwnd);
        return;
    }
    if (!s.repeating) {
        s.repeating = true;
        SetTimer(hwnd, repeat_timer, next_repeat_ms, nullptr);
    }
    bool over = part_at(rt, hwnd, s, cursor_in(hwnd)) == s.held;
    set_over(hwnd, s, over);
    if (over) tell(rt, hwnd, code_of(s.held));
}

void mouse_move(Runtime& rt, HWND hwnd, ScrollBarState& s, POINT p) {
    if (s.held == ScrollPart::None) return;
    if (s.held == ScrollPart::Thumb) {
        drag(rt, hwnd, s, p);
        return;
    }
    set_over(hwnd, s, part_at(rt, hwnd, s, p) == s.held);
}

WORD key_code(WPARAM vk, bool& known) {
    known = true;
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN:
        return SB_LINEDOWN;
    case VK_PRIOR:
        return SB_PAGEUP;
    case VK_NEXT:
        return SB_PAGEDOWN;
    case VK_HOME:
        return SB_TOP;
    case VK_END:
        return SB_BOTTOM;
    default:
        known = false;
        return 0;
    }
}

void key_down(Runtime& rt, HWND hwnd, ScrollBarState& s, WPARAM vk) {
    bool known = false;
    WORD code = key_code(vk, known);
    if (!known || s.held != ScrollPart::None) return;
    s.key = static_cast<UINT>(vk);
    tell(rt, hwnd, code);
}

void key_up(Runtime& rt, HWND hwnd, ScrollBarState& s, WPARAM vk) {
    if (s.key == 0 || s.key != vk) return;
    s.key = 0;
    tell(rt, hwnd, SB_ENDSCROLL);
}

void focus(Runtime& rt, HWND hwnd, ScrollBarState& s, bool gained) {
    s.focused = gained;
    s.caret_on = gained;
    if (gained)
        control::start_caret_blink(rt, hwnd, caret_timer);
    else
        KillTimer(hwnd, caret_timer);
    redraw(hwnd);
}

void paint(Runtime& rt, HWND hwnd) {
    ScrollBarState* s = state(rt, hwnd);
    Window* w = rt.windows().get(hwnd);
    control::Paint p(rt, hwnd);
    Geometry g = geometry(rt, hwnd);
    look::ScrollBarFace face;
    face.vertical = is_vertical(rt, hwnd);
    face.arrow = g.arrow;
    face.thumb = g.thumb;
    face.enabled = w->enabled();
    face.thumb_at = face.enabled ? shown_thumb_at(g, *s) : -1;
    bool arrow_or_page = s->held != ScrollPart::Thumb;
    face.pressed = s->over_held && arrow_or_page ? s->held : ScrollPart::None;
    face.caret = s->focused && s->caret_on;
    look::scroll_bar(p.canvas(), p.client(), face);
}

// Sets the range, keeping the position inside it; the range may span at most 32767.
void set_range(HWND hwnd, ScrollBarState& s, int min, int max, bool redraw_now) {
    if (min > max) std::swap(min, max);
    if (max - min > 32767) max = min + 32767;
    s.min = min;
    s.max = max;
    s.pos = std::clamp(s.pos, min, max);
    if (redraw_now) redraw(hwnd);
}

int set_pos(HWND hwnd, ScrollBarState& s, int pos, bool redraw_now) {
    int old = s.pos;
    s.pos = std::clamp(pos, s.min, s.max);
    // Nothing to draw again when the thumb stays where it was.
    if (redraw_now && s.pos != old) redraw(hwnd);
    return old;
}

void end_tracking(Runtime& rt, HWND hwnd, ScrollBarState& s) {
    if (s.held == ScrollPart::None) return;
    // The press ends as a release would, so the parent still hears SB_ENDSCROLL.
    release(rt, hwnd);
    if (ScrollBarState* now = state(rt, hwnd)) now->key = 0;
}

LRESULT handle(Runtime& rt, Window& w, ScrollBarState& bar, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ScrollBarState* s = &bar;
    switch (msg) {
    case WM_SETFONT:
        s->font = static_cast<HFONT>(wParam);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(rt, hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        press(rt, hwnd, client_point(lParam));
        return 0;
    case WM_MOUSEMOVE:
        mouse_move(rt, hwnd, *s, client_point(lParam));
        return 0;
    case WM_LBUTTONUP:
        release(rt, hwnd);
        return 0;
    case WM_TIMER:
        if (wParam == repeat_timer) repeat(rt, hwnd, *s);
        if (wParam == caret_timer) {
            s->caret_on = !s->caret_on;
            redraw(hwnd);
        }
        return 0;
    case WM_KEYDOWN:
        // A disabled bar takes no keys, whoever gave it the focus.
        if (w.enabled()) key_down(rt, hwnd, *s, wParam);
        return 0;
    case WM_KEYUP:
        key_up(rt, hwnd, *s, wParam);
        return 0;
    case WM_SETFOCUS:
        focus(rt, hwnd, *s, true);
        return 0;
    case WM_KILLFOCUS:
        focus(rt, hwnd, *s, false);
        if ((s = state(rt, hwnd)) && s->key) key_up(rt, hwnd, *s, s->key);
        return 0;
    case WM_ENABLE:
        if (!wParam) end_tracking(rt, hwnd, *s);
        redraw(hwnd);
        return 0;
    case SBM_SETPOS:
        return set_pos(hwnd, *s, static_cast<int16_t>(wParam), lParam != 0);
    case SBM_GETPOS:
        return s->pos;
    case SBM_SETRANGE:
        set_range(hwnd, *s, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)), wParam != 0);
        return 0;
    case SBM_GETRANGE:
        return MAKELONG(static_cast<WORD>(s->min), static_cast<WORD>(s->max));
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK scrollbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return control::procedure<ScrollBarState, handle>(hwnd, msg, wParam, lParam);
}

}  // namespace host

// The scroll-position calls. A scroll-bar control (SB_CTL) keeps its own range and position.
// FIXME: the host draws no standard scroll bars on windows (WS_HSCROLL, WS_VSCROLL), so
// SB_HORZ and SB_VERT have nothing to act on and answer 0.
namespace {

host::ScrollBarState* control_state(HWND hwnd, int bar) {
    host::Runtime* rt = host::current_runtime();
    if (!rt || bar != SB_CTL) return nullptr;
    return rt->windows().state_of<host::ScrollBarState>(hwnd);
}

}  // namespace

int WINAPI SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRedraw) try {
    host::ScrollBarState* s = control_state(hwnd, fnBar);
    return s ? host::set_pos(hwnd, *s, nPos, fRedraw != FALSE) : 0;
} WIN16_FAILS(0)

int WINAPI GetScrollPos(HWND hwnd, int fnBar) try {
    host::ScrollBarState* s = control_state(hwnd, fnBar);
    return s ? s->pos : 0;
} WIN16_FAILS(0)

void WINAPI SetScrollRange(HWND hwnd, int fnBar, int nMinPos, int nMaxPos, BOOL fRedraw) try {
    if (host::ScrollBarState* s = control_state(hwnd, fnBar)) host::set_range(hwnd, *s, nMinPos, nMaxPos, fRedraw != FALSE);
} WIN16_FAILS()

void WINAPI GetScrollRange(HWND hwnd, int fnBar, int FAR* lpnMinPos, int FAR* lpnMaxPos) try {
    host::ScrollBarState* s = control_state(hwnd, fnBar);
    if (lpnMinPos) *lpnMinPos = s ? s->min : 0;
    if (lpnMaxPos) *lpnMaxPos = s ? s->max : 0;
} WIN16_FAILS()
