// The screen taking a new size, as a display in another program's window does when that
// window is resized. Windows 3.1 never changed its screen under a running program; here the
// windows that covered the whole old screen (a saver's, a desktop's) are stretched over the
// new one, as if they had been made for it, maximized windows fill it, and the whole screen
// is painted again.
#include "host/runtime.h"
#include "host/user/system_menu.h"
#include "host/user/window_manager.h"

namespace host {

void WindowManager::screen_resized(Size from, Size to) {
    const Rect old_screen{0, 0, from.width, from.height};
    const Rect new_screen{0, 0, to.width, to.height};
    const std::vector<HWND> tops = top_level();
    for (HWND hwnd : tops) {
        Window* w = get(hwnd);
        if (!w || old_screen == new_screen) continue;
        // A maximized window fills the new screen as it filled the old one.
        if (w->style & WS_MAXIMIZE) {
            w->style &= ~static_cast<DWORD>(WS_MAXIMIZE);
            const Rect normal = w->normal;
            maximize_window(m_runtime, hwnd);
            if ((w = get(hwnd))) w->normal = normal;
            continue;
        }
        if (w->rect != old_screen) continue;
        send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
        if (!(w = get(hwnd))) continue;
        w->rect = new_screen;
        w->client = client_from_window(w->rect, w->style, w->ex_style, w->menu != 0);
        if (!w->update.empty()) w->update = w->update.intersect(w->client);
        const Rect c = w->client;
        send(hwnd, WM_SIZE, 0, MAKELPARAM(c.width(), c.height()));
        if (get(hwnd)) send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    }
    repaint_screen();
}

}  // namespace host
