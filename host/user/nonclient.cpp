#include "host/user/nonclient.h"

#include "host/gdi/canvas.h"
#include "host/runtime.h"
#include "host/user/look.h"
#include "host/user/window_manager.h"

namespace host {

void paint_nonclient(Runtime& rt, HWND hwnd, bool active) {
    Window* w = rt.windows().get(hwnd);
    if (!w || !w->visible()) return;
    bool modal = (w->ex_style & WS_EX_DLGMODALFRAME) != 0;
    bool border = (w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0;
    // Child controls draw their own borders inside their client area.
    if (w->is_child() || (!modal && !border)) return;
    HDC hdc = rt.gdi().get_dc(hwnd, false);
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
            c.frame(whole, look::sys(COLOR_WINDOWFRAME));
        }
    }
    rt.gdi().release_dc(hdc);
}

}  // namespace host
