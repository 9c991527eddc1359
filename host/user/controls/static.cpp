// STATIC: text that labels other controls (word-wrapped, "&" mnemonics underlined) and the
// message box's icon. It takes no input.
#include "host/runtime.h"
#include "host/text/draw_text.h"
#include "host/user/controls/controls.h"
#include "host/user/look.h"

namespace host {

namespace {

struct StaticState : control::State {
    HICON icon = 0;
};

StaticState* state(Runtime& rt, HWND hwnd) { return rt.windows().state_of<StaticState>(hwnd); }

void paint_text(Canvas& c, const Rect& r, const Window& w, const StaticState&, const text::Font* font, unsigned align) {
    unsigned flags = align;
    if (w.style & SS_NOPREFIX) flags |= text::DrawNoPrefix;
    // A disabled label is drawn in the grey text colour, which differs from the white it
    // stands on, so no dithering is needed.
    c.text(font, r, w.text, flags, look::sys(w.enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
}

void paint_icon(Canvas& c, const Rect&, const Window&, const StaticState& s, const text::Font*, unsigned) {
    if (s.icon == exclamation_icon) look::exclamation_icon(c, {0, 0});
}

// The filled kinds take the colours of the window frame, the desktop and the window, as in
// Windows 3.1; a dialog draws a dividing line with a black one a pixel high.
void paint_rect(Canvas& c, const Rect& r, const Window&, const StaticState&, const text::Font*, unsigned colour) {
    c.fill(r, look::sys(static_cast<int>(colour)));
}

// The style's low bits pick the paint routine.
struct Painter {
    DWORD style;
    void (*paint)(Canvas&, const Rect&, const Window&, const StaticState&, const text::Font*, unsigned);
    unsigned align;
};
constexpr Painter painters[] = {
    {SS_LEFT, paint_text, text::DrawLeft | text::DrawWordBreak},
    {SS_CENTER, paint_text, text::DrawCenter | text::DrawWordBreak},
    {SS_RIGHT, paint_text, text::DrawRight | text::DrawWordBreak},
    {SS_ICON, paint_icon, 0},
    {SS_BLACKRECT, paint_rect, COLOR_WINDOWFRAME},
    {SS_GRAYRECT, paint_rect, COLOR_BACKGROUND},
    {SS_WHITERECT, paint_rect, COLOR_WINDOW},
    {SS_SIMPLE, paint_text, text::DrawLeft | text::DrawSingleLine},
    {SS_LEFTNOWORDWRAP, paint_text, text::DrawLeft | text::DrawSingleLine},
};

void paint(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    StaticState* s = state(rt, hwnd);
    control::Paint p(rt, hwnd);
    if (!w || !s) return;
    // The background is the parent's window colour, as WM_CTLCOLOR gives it by default.
    p.canvas().fill(p.client(), look::sys(COLOR_WINDOW));
    DWORD kind = w->style & 0x0F;
    for (const Painter& painter : painters) {
        if (painter.style == kind) {
            painter.paint(p.canvas(), p.client(), *w, *s, control::font_of(rt, hwnd), painter.align);
            return;
        }
    }
}

LRESULT handle(Runtime& rt, Window&, StaticState& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFONT:
        s.font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam)) control::invalidate(hwnd);
        return 0;
    case STM_SETICON: {
        HICON old = s.icon;
        s.icon = static_cast<HICON>(wParam);
        control::invalidate(hwnd);
        return old;
    }
    case STM_GETICON:
        return s.icon;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(rt, hwnd);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        control::invalidate(hwnd);
        return r;
    }
    case WM_ENABLE:
        control::invalidate(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return control::procedure<StaticState, handle>(hwnd, msg, wParam, lParam);
}

}  // namespace host
