// Activation, the keyboard focus, mouse capture and the system-modal window.
#include "host/user/window_manager.h"

#include <algorithm>

#include "host/runtime.h"

namespace host {

// Prefers the owner of the leaving window, so a closing dialog gives activation back to the window
// it belongs to. Failing that, it takes the first usable window in m_z_order, which runs from
// front to back. A result of 0 passed on to activate() deactivates the whole application.
HWND WindowManager::next_to_activate(HWND leaving) const {
    Window* w = get(leaving);
    if (w && w->owner) {
        Window* o = get(w->owner);
        if (o && o->visible() && o->enabled() && !o->destroying) return w->owner;
    }
    for (HWND t : m_z_order) {
        if (t == leaving) continue;
        Window* tw = get(t);
        if (tw && tw->visible() && tw->enabled() && !tw->destroying && !tw->no_activate) return t;
    }
    return 0;
}

HWND WindowManager::set_system_modal(HWND hwnd) {
    HWND old = m_system_modal;
    m_system_modal = get(hwnd) ? hwnd : 0;
    return old;
}

bool WindowManager::takes_input(HWND hwnd) const {
    if (!m_system_modal) return true;
    // The system-modal window, its children, and windows it owns (its message boxes).
    for (HWND top = top_level_of(hwnd); top; top = get(top) ? get(top)->owner : 0) {
        if (top == m_system_modal) return true;
    }
    return false;
}

bool WindowManager::takes_mouse(HWND hwnd) const {
    Window* w = get(hwnd);
    Window* top = get(top_level_of(hwnd));
    return w && top && w->enabled() && top->enabled() && takes_input(hwnd);
}

// A refused activation returns 0, the same value as when no window was active before, so the
// result alone does not tell success.
HWND WindowManager::activate(HWND hwnd) {
    HWND old = m_active;
    if (hwnd == old) return old;
    if (hwnd) {
        Window* w = get(hwnd);
        if (!w || w->is_child() || w->no_activate || !takes_input(hwnd)) return 0;
    }
    if (old && get(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    // Set between the two groups of messages, so that a WM_ACTIVATE handler calling set_focus
    // finds its window active already and does not activate it again.
    m_active = hwnd;
    if (!hwnd) {
        if (m_app_active) {
            m_app_active = false;
            // Iterates over a copy, because a handler may create or destroy windows and so change
            // m_z_order; send() skips handles that have gone.
            std::vector<HWND> tops = m_z_order;
            for (HWND t : tops) send(t, WM_ACTIVATEAPP, FALSE, 0);
        }
        if (m_focus) set_focus(0);
        return old;
    }
    // Brought to the front: what the windows above it covered is painted again (its frame
    // with WM_NCACTIVATE below).
    std::vector<Rect> covered;
    // Taken before the reorder, while the covering windows still stand in front of this one.
    if (Window* w = get(hwnd); w && w->visible()) covered = covered_from_above(hwnd);
    std::erase(m_z_order, hwnd);
    m_z_order.insert(m_z_order.begin(), hwnd);
    for (const Rect& r : covered) {
        Window* w = get(hwnd);
        if (w && !r.empty()) invalidate(hwnd, r.offset(-w->client.left, -w->client.top), true);
    }
    lift_owned(hwnd);
    if (!m_app_active) {
        m_app_active = true;
        std::vector<HWND> tops = m_z_order;
        for (HWND t : tops) send(t, WM_ACTIVATEAPP, TRUE, 0);
    }
    send(hwnd, WM_NCACTIVATE, TRUE, 0);
    send(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, 0));
    return old;
}

void WindowManager::app_deactivated() {
    if (!m_active) return;
    m_last_active = m_active;
    activate(0);
}

void WindowManager::app_reactivated() {
    if (m_active || !m_last_active) return;
    Window* w = get(m_last_active);
    if (w && w->visible() && !w->destroying) activate(m_last_active);
}

HWND WindowManager::set_focus(HWND hwnd) {
    HWND old = m_focus;
    if (hwnd) {
        Window* w = get(hwnd);
        if (!w || w->destroying) return 0;
        HWND top = top_level_of(hwnd);
        if (Window* t = get(top); !t || t->no_activate) return 0;
        if (!takes_input(top)) return 0;
        if (top != m_active) {
            activate(top);
            // The activation handlers may have moved the focus themselves. If it is on hwnd the
            // work is done; if not, whichever window holds it now is the one to get WM_KILLFOCUS.
            if (m_focus == hwnd) return old;
            old = m_focus;
        }
    }
    if (hwnd == old) return old;
    m_focus = hwnd;
    if (old && get(old)) send(old, WM_KILLFOCUS, hwnd, 0);
    // A WM_KILLFOCUS handler may move the focus again; the nested call has then sent its own
    // messages, and a WM_SETFOCUS from here would be stale.
    if (hwnd && m_focus == hwnd) send(hwnd, WM_SETFOCUS, old, 0);
    if (m_focus_observer && m_focus == hwnd) m_focus_observer(hwnd);
    return old;
}

HWND WindowManager::set_capture(HWND hwnd) {
    HWND old = m_capture;
    if (hwnd && !get(hwnd)) return old;
    m_capture = hwnd;
    return old;
}

void WindowManager::release_capture() { m_capture = 0; }

}  // namespace host
