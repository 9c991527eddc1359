// Hit-testing and stacking: the window under a point, what part of a window a point is in,
// and the relations between windows it needs.
#include "host/user/window_manager.h"

#include <algorithm>

#include "host/runtime.h"
#include "host/user/nonclient.h"

namespace host {

// Walks up the parent links while the window is a child. If the handle or a parent on the way no
// longer resolves, the result is 0, not the last handle reached.
HWND WindowManager::top_level_of(HWND hwnd) const {
    Window* w = get(hwnd);
    while (w && w->is_child()) {
        hwnd = w->parent;
        w = get(hwnd);
    }
    return w ? hwnd : 0;
}

// Strict: a window is not its own descendant. The climb stops at the first window that is not a
// child, so ownership does not count here.
bool WindowManager::is_descendant(HWND ancestor, HWND hwnd) const {
    Window* w = get(hwnd);
    while (w && w->is_child()) {
        if (w->parent == ancestor) return true;
        w = get(w->parent);
    }
    return false;
}

// Follows the whole owner chain, so a dialog owned by a dialog of `owner` counts too.
bool WindowManager::is_owned_by(HWND hwnd, HWND owner) const {
    for (const Window* w = get(hwnd); w && w->owner; w = get(w->owner))
        if (w->owner == owner) return true;
    return false;
}

// Moves every window owned by `owner`, directly or through others, to the front, keeping their
// order among themselves. With B as owner of O1 and O2, the order A, B, O1, C, O2 becomes O1, O2,
// A, B, C.
void WindowManager::lift_owned(HWND owner) {
    std::vector<HWND> owned;
    for (HWND t : m_z_order)
        if (t != owner && is_owned_by(t, owner)) owned.push_back(t);
    if (owned.empty()) return;
    auto is_lifted = [&](HWND t) { return std::find(owned.begin(), owned.end(), t) != owned.end(); };
    // The old order is kept because the repainting below needs to know which windows stood above
    // each owned one.
    const std::vector<HWND> before = m_z_order;
    std::vector<HWND> order = owned;
    for (HWND t : before)
        if (!is_lifted(t)) order.push_back(t);
    m_z_order = order;
    // What the windows an owned one went above covered of it is painted again.
    for (HWND o : owned) {
        for (HWND t : before) {
            if (t == o) break;
            const Window* w = get(o);
            const Window* above = get(t);
            if (!w || !w->visible() || is_lifted(t) || !above || !above->visible()) continue;
            Rect r = above->rect.intersect(w->rect);
            if (r.empty()) continue;
            // A covered part that reaches outside the client area needs the frame painted as well;
            // invalidate takes care of the client area alone.
            if (r.intersect(w->client) != r) send(o, WM_NCPAINT, 1, 0);
            // WM_NCPAINT runs the window's own code, so the window is looked up again. The offset
            // turns screen into client coordinates: with the client at (4, 24), a left top of (10,
            // 30) becomes (6, 6).
            if (Window* now = get(o)) invalidate(o, r.offset(-now->client.left, -now->client.top), true);
        }
    }
}

std::vector<Rect> WindowManager::covered_from_above(HWND hwnd) const {
    std::vector<Rect> covered;
    Window* w = get(hwnd);
    if (!w) return covered;
    for (HWND t : m_z_order) {
        if (t == hwnd) break;
        Window* above = get(t);
        if (above && above->visible()) covered.push_back(above->rect.intersect(w->rect));
    }
    return covered;
}

void WindowManager::raise(HWND hwnd) {
    Window* w = get(hwnd);
    // Children are not in m_z_order, and a window already in front has nothing to uncover.
    if (!w || w->is_child() || m_z_order.empty() || m_z_order.front() == hwnd) return;
    // What the windows above it covered is painted again, frame and all.
    const std::vector<Rect> covered = covered_from_above(hwnd);
    // The covered parts had to be collected before this: once the window is in front,
    // covered_from_above finds nothing.
    std::erase(m_z_order, hwnd);
    m_z_order.insert(m_z_order.begin(), hwnd);
    // Owned windows stay above their owner, so they go up after it.
    lift_owned(hwnd);
    if (!w->visible()) return;
    for (const Rect& r : covered) {
        if (r.empty()) continue;
        if (r.intersect(w->client) != r) send(hwnd, WM_NCPAINT, 1, 0);
        if (Window* now = get(hwnd)) invalidate(hwnd, r.offset(-now->client.left, -now->client.top), true);
    }
}

// Goes by geometry alone: it sends no message and finds disabled windows too. A child is looked
// for only where its parent's client area holds the point.
HWND WindowManager::window_from_point(Point p) const {
    for (HWND t : m_z_order) {
        Window* w = get(t);
        if (!w || !w->visible() || !w->rect.contains(p)) continue;
        HWND found = t;
        for (bool descended = true; descended;) {
            descended = false;
            Window* f = get(found);
            if (!f->client.contains(p)) break;
            for (HWND c : f->children) {
                Window* cw = get(c);
                if (cw && cw->visible() && cw->rect.contains(p)) {
                    found = c;
                    descended = true;
                    break;
                }
            }
        }
        return found;
    }
    return 0;
}

HWND WindowManager::route_among(const std::vector<HWND>& stack, Point p, int& hit) {
    // A copy, since the window procedures called below may create, destroy or restack windows.
    std::vector<HWND> windows = stack;
    for (HWND h : windows) {
        Window* w = get(h);
        if (!w || !w->visible() || !w->rect.contains(p)) continue;
        // A disabled window ends the search: the input is its, and it is dropped.
        if (!w->enabled()) {
            hit = HTERROR;
            return h;
        }
        if (w->client.contains(p)) {
            std::vector<HWND> kids = w->children;
            // Children are asked first. If each lets the point through, this window is asked
            // itself.
            if (HWND inner = route_among(kids, p, hit)) return inner;
        }
        if (!(w = get(h))) continue;
        LRESULT answer = m_runtime.call_window_proc(w->proc, h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        if (!get(h)) continue;
        // HTTRANSPARENT passes the point to the next window in the stack; any other answer, even
        // HTNOWHERE, ends the search.
        if (static_cast<int>(answer) != HTTRANSPARENT) {
            hit = static_cast<int>(answer);
            return h;
        }
    }
    return 0;
}

HWND WindowManager::route_mouse(Point p, int& hit) {
    // Stays the answer when no window takes the point, as route_among sets `hit` only when it
    // returns a window.
    hit = HTNOWHERE;
    std::vector<HWND> tops = m_z_order;
    return route_among(tops, p, hit);
}

int WindowManager::hit_test(HWND hwnd, Point p) const {
    Window* w = get(hwnd);
    return w ? nonclient_hit(*w, p) : HTNOWHERE;
}

}  // namespace host
