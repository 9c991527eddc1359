// Moving a top-level window: the window manager's move, and the loop of SC_MOVE that drives
// it from the mouse or the keyboard; and the resizing of any window.
#include <algorithm>

#include "host/runtime.h"
#include "host/user/queue.h"
#include "host/user/system_menu.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

// Our choice for the keyboard: each arrow press moves the window by one system-font
// character cell across, or by half a line down.
constexpr int key_step = 8;

}  // namespace

void WindowManager::offset_tree(HWND hwnd, int dx, int dy) {
    Window* w = get(hwnd);
    if (!w) return;
    w->rect = w->rect.offset(dx, dy);
    w->client = w->client.offset(dx, dy);
    if (!w->update.empty()) w->update = w->update.offset(dx, dy);
    for (HWND c : w->children) offset_tree(c, dx, dy);
}

bool WindowManager::move(HWND hwnd, Point top_left) {
    Window* w = get(hwnd);
    if (!w) return false;
    int dx = top_left.x - w->rect.left;
    int dy = top_left.y - w->rect.top;
    if (!dx && !dy) return true;
    send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
    if (!(w = get(hwnd))) return false;
    Rect old = w->rect;
    offset_tree(hwnd, dx, dy);
    if (w->visible()) {
        // What the window uncovered is painted again by what lies beneath; the window itself
        // is drawn whole at its new place.
        Region uncovered(old);
        uncovered.subtract(w->rect);
        for (const Rect& r : uncovered.rects()) expose(r);
        if (!get(hwnd)) return false;
        // A child's border is drawn with its parent's painting, a top-level frame at once.
        if (w->is_child())
            w->frame_pending = true;
        else
            send(hwnd, WM_NCPAINT, 1, 0);
        invalidate(hwnd, std::nullopt, true);
    }
    // WM_MOVE gives the client area's corner in the parent's client coordinates.
    if ((w = get(hwnd))) {
        Point origin{w->client.left, w->client.top};
        if (const Window* parent = w->is_child() ? get(w->parent) : nullptr)
            origin = {origin.x - parent->client.left, origin.y - parent->client.top};
        send(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    if (get(hwnd)) send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    m_runtime.queue().request_synthetic_move();
    return get(hwnd) != nullptr;
}

bool WindowManager::resize(HWND hwnd, Size size) {
    Window* w = get(hwnd);
    if (!w) return false;
    size.width = std::max(0, size.width);
    size.height = std::max(0, size.height);
    if (w->rect.width() == size.width && w->rect.height() == size.height) return true;
    send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
    if (!(w = get(hwnd))) return false;
    Rect old = w->rect;
    w->rect = Rect::from_size(old.left, old.top, size.width, size.height);
    w->client = client_from_window(w->rect, w->style, w->ex_style, w->menu != 0);
    // The update area stays inside the window.
    w->update = w->update.intersect(w->client);
    bool shown = w->visible();
    for (HWND p = w->is_child() ? w->parent : 0; shown && p; p = get(p) && get(p)->is_child() ? get(p)->parent : 0)
        shown = get(p) && get(p)->visible();
    if (shown) {
        expose(old);
        if (!get(hwnd)) return false;
        if (w->is_child())
            w->frame_pending = true;
        else
            send(hwnd, WM_NCPAINT, 1, 0);
        invalidate(hwnd, std::nullopt, true);
    }
    if ((w = get(hwnd))) send(hwnd, WM_SIZE, 0, MAKELPARAM(w->client.width(), w->client.height()));
    if (get(hwnd)) send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    return get(hwnd) != nullptr;
}

// Our choice between the two ways Windows has moved windows: the window follows the mouse
// itself (what later versions call full drag) rather than a dotted outline that it jumps
// to on release. The window is kept wholly on the screen (at its top-left corner when it is
// larger than the screen).
void track_move(Runtime& rt, HWND hwnd, bool by_mouse, Point start) {
    WindowManager& wm = rt.windows();
    Window* w = wm.get(hwnd);
    if (!w || w->is_child() || !w->visible()) return;
    const Point origin{w->rect.left, w->rect.top};
    const Size size{w->rect.width(), w->rect.height()};
    auto place = [&](Point p) {
        Size screen = rt.screen_size();
        p.x = std::max(0, std::min(p.x, screen.width - size.width));
        p.y = std::max(0, std::min(p.y, screen.height - size.height));
        wm.move(hwnd, p);
    };
    Point at = origin;
    wm.set_capture(hwnd);
    MSG msg;
    for (bool done = false; !done;) {
        if (!wm.get(hwnd) || wm.capture() != hwnd) break;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (by_mouse) {
                at = {origin.x + msg.pt.x - start.x, origin.y + msg.pt.y - start.y};
                place(at);
            }
            break;
        case WM_LBUTTONUP:
            if (by_mouse) done = true;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A click ends a move from the keyboard where the window is.
            if (!by_mouse) done = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_LEFT: at.x -= key_step; break;
            case VK_RIGHT: at.x += key_step; break;
            case VK_UP: at.y -= key_step; break;
            case VK_DOWN: at.y += key_step; break;
            case VK_RETURN: done = true; break;
            case VK_ESCAPE:
                at = origin;
                done = true;
                break;
            default: break;
            }
            if (msg.wParam >= VK_LEFT && msg.wParam <= VK_DOWN) {
                place(at);
                if (Window* now = wm.get(hwnd)) at = {now->rect.left, now->rect.top};
            }
            if (msg.wParam == VK_ESCAPE) place(origin);
            break;
        default:
            if (msg.message < WM_KEYFIRST || msg.message > WM_MOUSELAST) DispatchMessage(&msg);
            break;
        }
    }
    if (wm.capture() == hwnd) wm.release_capture();
}

}  // namespace host
