#include "host/user/nonclient.h"

#include "host/gdi/canvas.h"
#include "host/runtime.h"
#include "host/user/look.h"
#include "host/user/metrics.h"
#include "host/user/window_manager.h"

namespace host {

Rect client_within_frame(const Rect& r, DWORD style, DWORD ex_style) {
    // FIXME: only the plain border and the modal dialog frame are known; a sizing frame is
    // taken as a plain border.
    const int s = metric::scale();
    int inset = 0;
    if (ex_style & WS_EX_DLGMODALFRAME)
        inset = metric::modal_frame * s;
    else if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
        inset = metric::border * s;
    int top = inset;
    // The caption shares its top line with the frame.
    if ((style & WS_CAPTION) == WS_CAPTION) top += (metric::caption - metric::border) * s;
    Rect c{r.left + inset, r.top + top, r.right - inset, r.bottom - inset};
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

Rect frame_around_client(const Rect& client, DWORD style, DWORD ex_style) {
    // The insets client_within_frame takes off, measured on a window big enough for them.
    Rect probe{0, 0, 1000, 1000};
    Rect c = client_within_frame(probe, style, ex_style);
    return {client.left - c.left, client.top - c.top, client.right + (probe.right - c.right),
            client.bottom + (probe.bottom - c.bottom)};
}

void paint_nonclient(Runtime& rt, HWND hwnd, bool active) {
    Window* w = rt.windows().get(hwnd);
    if (!w || !w->visible()) return;
    bool modal = (w->ex_style & WS_EX_DLGMODALFRAME) != 0 && !w->is_child();
    bool border = (w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0;
    // A child's border is the plain one, on the control's own rectangle (an edit's frame).
    if (!modal && !border) return;
    HDC hdc = rt.windows().get_dc(hwnd, false);
    if (!hdc) return;
    {
        Canvas c(rt.gdi(), hdc);
        Rect whole{0, 0, w->rect.width(), w->rect.height()};
        if (modal) {
            look::modal_frame(c, whole, active);
            if ((w->style & WS_CAPTION) == WS_CAPTION) {
                // The caption fills the frame's inside down to the client area; its last row
                // is the black line that parts them.
                int inset = w->client.left - w->rect.left;
                Rect bar{inset, inset, whole.right - inset, w->client.top - w->rect.top};
                look::caption(c, bar, w->text, active, (w->style & WS_SYSMENU) != 0);
            }
        } else {
            look::border(c, whole);
        }
    }
    rt.gdi().release_dc(hdc);
}

}  // namespace host
