// Regions and invalidation: the part of the screen each window may draw on, the update areas,
// and what is painted again when a part of the screen is uncovered.
#include "host/user/window_manager.h"

#include "host/gdi/gdi.h"
#include "host/runtime.h"

namespace host {

void WindowManager::expose(const Rect& area) {
    Size screen = m_runtime.screen_size();
    Rect a = area.intersect({0, 0, screen.width, screen.height});
    if (a.empty()) return;
    Region desktop(a);
    for (HWND t : m_z_order) {
        Window* tw = get(t);
        if (tw && tw->visible()) desktop.subtract(tw->rect);
    }
    for (const Rect& r : desktop.rects()) m_runtime.gdi().fill_screen(r, desktop_color());
    std::vector<HWND> tops = m_z_order;
    for (HWND t : tops) {
        Window* tw = get(t);
        if (!tw || !tw->visible()) continue;
        Rect i = tw->rect.intersect(a);
        if (i.empty()) continue;
        // The frame is drawn again at once; the client area waits for its WM_PAINT.
        if (i.intersect(tw->client) != i) send(t, WM_NCPAINT, 1, 0);
        if ((tw = get(t))) invalidate(t, i.offset(-tw->client.left, -tw->client.top), true);
    }
}

void WindowManager::repaint_screen() {
    Size screen = m_runtime.screen_size();
    expose({0, 0, screen.width, screen.height});
}

void WindowManager::clip_siblings(const Window& parent, const Window& child, Region& region) const {
    // Siblings above the child cover it. A see-through window (WS_EX_TRANSPARENT; the group
    // box is one) covers nothing, and lies under all its siblings, as it is painted beneath
    // them: it is cut by every one of them.
    bool see_through = (child.ex_style & WS_EX_TRANSPARENT) != 0;
    for (HWND s : parent.children) {
        if (s == child.hwnd) {
            if (!see_through) break;
            continue;
        }
        Window* sw = get(s);
        if (sw && sw->visible() && !(sw->ex_style & WS_EX_TRANSPARENT)) region.subtract(sw->rect);
    }
}

Region WindowManager::visible_region(HWND hwnd, bool client_only) const {
    Window* w = get(hwnd);
    if (!w || !w->visible()) return {};
    Size screen = m_runtime.open_screen_size();
    Region region((client_only ? w->client : w->rect).intersect({0, 0, screen.width, screen.height}));
    for (Window* c = w; c->is_child();) {
        Window* p = get(c->parent);
        if (!p) break;
        if (!p->visible()) return {};
        region.intersect(p->client);
        clip_siblings(*p, *c, region);
        c = p;
    }
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND c : w->children) {
            Window* cw = get(c);
            if (cw && cw->visible()) region.subtract(cw->rect);
        }
    }
    HWND top = top_level_of(hwnd);
    for (HWND t : m_z_order) {
        if (t == top) break;
        Window* tw = get(t);
        if (tw && tw->visible()) region.subtract(tw->rect);
    }
    return region;
}

void WindowManager::invalidate(HWND hwnd, const std::optional<Rect>& client_rect, bool erase) {
    Window* w = get(hwnd);
    if (!w) return;
    Rect r = client_rect ? client_rect->offset(w->client.left, w->client.top) : w->client;
    r = r.intersect(w->client);
    if (r.empty()) return;
    w->update = w->update.unite(r);
    if (erase) w->erase_pending = true;
    // Children inside the invalid area are invalid too, as they sit on top of it; a child's
    // border is drawn again with its next paint. The area is the whole update rectangle, not
    // only the part added now: the parent erases and paints all of it.
    r = w->update;
    for (HWND c : w->children) {
        Window* cw = get(c);
        if (!cw || !cw->visible()) continue;
        Rect whole = cw->rect.intersect(r);
        if (!whole.empty() && whole.intersect(cw->client) != whole) cw->frame_pending = true;
        Rect i = cw->client.intersect(r);
        if (!i.empty()) invalidate(c, i.offset(-cw->client.left, -cw->client.top), erase);
    }
}

void WindowManager::validate(HWND hwnd, const std::optional<Rect>& client_rect) {
    Window* w = get(hwnd);
    if (!w) return;
    if (!client_rect) {
        w->update = {};
        w->erase_pending = false;
        return;
    }
    // The update area is kept as one rectangle; it is cleared only when the validated part
    // covers it.
    Rect r = client_rect->offset(w->client.left, w->client.top);
    if (r.intersect(w->update) == w->update) {
        w->update = {};
        w->erase_pending = false;
    }
}

void WindowManager::erase_if_pending(HWND hwnd) {
    Window* w = get(hwnd);
    if (w && w->frame_pending) {
        w->frame_pending = false;
        if (w->visible()) send(hwnd, WM_NCPAINT, 1, 0);
        w = get(hwnd);
    }
    if (!w || !w->erase_pending) return;
    w->erase_pending = false;
    if (!w->visible()) return;
    HDC hdc = get_dc(hwnd, true, w->update);
    if (!hdc) return;
    send(hwnd, WM_ERASEBKGND, hdc, 0);
    m_runtime.gdi().release_dc(hdc);
}

HDC WindowManager::get_dc(HWND hwnd, bool client, std::optional<Rect> screen_clip) {
    Point origin;
    Region clip;
    if (hwnd) {
        const Window* w = get(hwnd);
        if (!w) return 0;
        const Rect& area = client ? w->client : w->rect;
        origin = {area.left, area.top};
        clip = visible_region(hwnd, client);
    } else {
        const Size s = m_runtime.screen_size();
        clip = Region({0, 0, s.width, s.height});
    }
    if (screen_clip) clip.intersect(*screen_clip);
    return m_runtime.gdi().get_dc(hwnd, origin, std::move(clip));
}

uint32_t WindowManager::desktop_color() const {
    return Gdi::to_pixel(m_runtime.desktop_is_screen() ? RGB(0, 0, 0) : GetSysColor(COLOR_BACKGROUND));
}

}  // namespace host
