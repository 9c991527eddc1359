// Sizing a top-level window: the window manager's place, the loop of SC_SIZE that drives it
// from the sizing frame or the keyboard, and maximizing, minimizing and restoring.
#include <algorithm>

#include "host/farptr.h"
#include "host/runtime.h"
#include "host/user/metrics.h"
#include "host/user/nonclient.h"
#include "host/user/queue.h"
#include "host/user/system_menu.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

// Our choice for the keyboard, as for moving: each arrow press moves the edge by one
// system-font character cell.
constexpr int key_step = 8;

// The sizes WM_GETMINMAXINFO offers the window, as it may have changed them: maximized,
// the window fills the screen with its sizing frame just off its edges.
MINMAXINFO minmax_info(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    Size screen = rt.screen_size();
    const int edge = w ? frame_layout({w->rect.width(), w->rect.height()}, w->style, w->ex_style, false).edge : 0;
    MINMAXINFO info{};
    info.ptMaxSize = {static_cast<int16_t>(screen.width + 2 * edge), static_cast<int16_t>(screen.height + 2 * edge)};
    info.ptMaxPosition = {static_cast<int16_t>(-edge), static_cast<int16_t>(-edge)};
    info.ptMinTrackSize = {static_cast<int16_t>(metric::scaled(metric::min_width)),
                           static_cast<int16_t>(metric::scaled(metric::min_height))};
    info.ptMaxTrackSize = info.ptMaxSize;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, FARPTR(&info));
    return info;
}

bool edge_left(int hit) { return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT; }
bool edge_right(int hit) { return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT; }
bool edge_top(int hit) { return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT; }
bool edge_bottom(int hit) { return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT; }

// `origin` with the edges `hit` names moved by (dx, dy), kept within the tracking limits;
// the edge that moves is the one that gives way.
Rect sized(const Rect& origin, int hit, int dx, int dy, const MINMAXINFO& limits) {
    Rect r = origin;
    if (edge_left(hit)) r.left += dx;
    if (edge_right(hit)) r.right += dx;
    if (edge_top(hit)) r.top += dy;
    if (edge_bottom(hit)) r.bottom += dy;
    const int min_w = limits.ptMinTrackSize.x, max_w = std::max<int>(min_w, limits.ptMaxTrackSize.x);
    const int min_h = limits.ptMinTrackSize.y, max_h = std::max<int>(min_h, limits.ptMaxTrackSize.y);
    const int w = std::clamp(r.width(), min_w, max_w);
    const int h = std::clamp(r.height(), min_h, max_h);
    if (edge_left(hit)) r.left = r.right - w; else r.right = r.left + w;
    if (edge_top(hit)) r.top = r.bottom - h; else r.bottom = r.top + h;
    return r;
}

}  // namespace

bool WindowManager::place(HWND hwnd, const Rect& r, WPARAM size_type) {
    Window* w = get(hwnd);
    if (!w || w->is_child()) return false;
    send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
    if (!(w = get(hwnd))) return false;
    const Rect old = w->rect;
    const Rect old_client = w->client;
    w->rect = r;
    w->client = client_from_window(r, w->style, w->ex_style, w->menu != 0);
    // Children keep their places in the client area.
    const int dx = w->client.left - old_client.left;
    const int dy = w->client.top - old_client.top;
    for (HWND c : w->children) offset_tree(c, dx, dy);
    w->update = {};
    if (w->visible()) {
        Region uncovered(old);
        uncovered.subtract(w->rect);
        for (const Rect& u : uncovered.rects()) expose(u);
        if (!get(hwnd)) return false;
        send(hwnd, WM_NCPAINT, 1, 0);
        invalidate(hwnd, std::nullopt, true);
    }
    if (!(w = get(hwnd))) return false;
    if (dx || dy) send(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    if (!(w = get(hwnd))) return false;
    const Rect c = w->client;
    if (c.width() != old_client.width() || c.height() != old_client.height() || size_type != SIZE_RESTORED)
        send(hwnd, WM_SIZE, size_type, MAKELPARAM(c.width(), c.height()));
    if (get(hwnd)) send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    m_runtime.queue().request_synthetic_move();
    return get(hwnd) != nullptr;
}

bool WindowManager::frame_changed(HWND hwnd) {
    Window* w = get(hwnd);
    return w && place(hwnd, w->rect);
}

// Our choice, as for moving: the window takes its new size as the mouse goes (what later
// versions call full drag) rather than a dotted outline that it jumps to on release.
void track_size(Runtime& rt, HWND hwnd, int hit, Point start) {
    WindowManager& wm = rt.windows();
    Window* w = wm.get(hwnd);
    if (!w || w->is_child() || !w->visible() || !(w->style & WS_THICKFRAME) || (w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
        return;
    const bool by_mouse = hit != 0;
    const Rect origin = w->rect;
    const MINMAXINFO limits = minmax_info(rt, hwnd);
    int dx = 0, dy = 0;
    auto apply = [&] {
        if (hit) wm.place(hwnd, sized(origin, hit, dx, dy, limits));
    };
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
                dx = msg.pt.x - start.x;
                dy = msg.pt.y - start.y;
                apply();
            }
            break;
        case WM_LBUTTONUP:
            if (by_mouse) done = true;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            if (!by_mouse) done = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN: {
                const bool horizontal = msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT;
                const int sign = msg.wParam == VK_LEFT || msg.wParam == VK_UP ? -1 : 1;
                if (!hit) {
                    // The first arrow picks the edge it points to.
                    hit = msg.wParam == VK_LEFT ? HTLEFT : msg.wParam == VK_RIGHT ? HTRIGHT
                                                         : msg.wParam == VK_UP    ? HTTOP
                                                                                  : HTBOTTOM;
                    break;
                }
                // A second edge joins when the arrow runs across the first.
                if (horizontal && !edge_left(hit) && !edge_right(hit))
                    hit = hit == HTTOP ? (sign < 0 ? HTTOPLEFT : HTTOPRIGHT) : (sign < 0 ? HTBOTTOMLEFT : HTBOTTOMRIGHT);
                if (!horizontal && !edge_top(hit) && !edge_bottom(hit))
                    hit = hit == HTLEFT ? (sign < 0 ? HTTOPLEFT : HTBOTTOMLEFT) : (sign < 0 ? HTTOPRIGHT : HTBOTTOMRIGHT);
                (horizontal ? dx : dy) += sign * key_step;
                apply();
                break;
            }
            case VK_RETURN: done = true; break;
            case VK_ESCAPE:
                wm.place(hwnd, origin);
                done = true;
                break;
            default: break;
            }
            break;
        default:
            if (msg.message < WM_KEYFIRST || msg.message > WM_MOUSELAST) DispatchMessage(&msg);
            break;
        }
    }
    if (wm.capture() == hwnd) wm.release_capture();
}

void maximize_window(Runtime& rt, HWND hwnd) {
    WindowManager& wm = rt.windows();
    Window* w = wm.get(hwnd);
    if (!w || w->is_child() || (w->style & WS_MAXIMIZE)) return;
    if (!(w->style & WS_MINIMIZE)) w->normal = w->rect;
    const MINMAXINFO info = minmax_info(rt, hwnd);
    if (!(w = wm.get(hwnd))) return;
    w->style = (w->style & ~static_cast<DWORD>(WS_MINIMIZE)) | WS_MAXIMIZE;
    wm.place(hwnd, Rect::from_size(info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x, info.ptMaxSize.y),
             SIZE_MAXIMIZED);
}

// A departure: Windows 3.1 shows a minimized window as its icon on the desktop. The host
// draws no icons, so the window shrinks to its caption at the desktop's bottom-left corner,
// where its boxes, its system menu and a double click put it back.
void minimize_window(Runtime& rt, HWND hwnd) {
    WindowManager& wm = rt.windows();
    Window* w = wm.get(hwnd);
    if (!w || w->is_child() || (w->style & WS_MINIMIZE)) return;
    if (!(w->style & WS_MAXIMIZE)) w->normal = w->rect;
    w->style = (w->style & ~static_cast<DWORD>(WS_MAXIMIZE)) | WS_MINIMIZE;
    const FrameLayout f = frame_layout({1000, 1000}, w->style, w->ex_style, false);
    const int height = f.caption.bottom + f.edge;
    const int width = metric::scaled(160);
    wm.place(hwnd, Rect::from_size(0, rt.screen_size().height - height, width, height), SIZE_MINIMIZED);
}

void restore_window(Runtime& rt, HWND hwnd) {
    WindowManager& wm = rt.windows();
    Window* w = wm.get(hwnd);
    if (!w || w->is_child() || !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
    // FIXME: a window minimized from maximized goes back to its normal size, not to
    // maximized as in Windows.
    w->style &= ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE);
    wm.place(hwnd, w->normal, SIZE_RESTORED);
}

}  // namespace host
