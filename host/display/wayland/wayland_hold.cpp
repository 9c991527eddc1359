// Holding the desktop on Wayland (Display::set_input_grab): through the compositor's session
// lock where it offers one, else through the input inhibitor beside the overlay surfaces; and
// giving it back without the desktop showing in between.
#include "host/display/wayland/wayland_display_impl.h"

#include "host/kernel/diag.h"

namespace host::wayland {

namespace {

const ext_session_lock_v1_listener session_lock_listener = {
    .locked = [](void* data, ext_session_lock_v1*) { static_cast<WaylandDisplay*>(data)->lock_answered(true); },
    .finished = [](void* data, ext_session_lock_v1*) { static_cast<WaylandDisplay*>(data)->lock_answered(false); },
};

}  // namespace

void WaylandDisplay::set_input_grab(bool grab) {
    if (grab == m_grab) return;
    m_grab = grab;
    if (!m_open) return;
    if (grab)
        hold_desktop();
    else
        release_desktop();
    wl_display_flush(m_display);
}

// The session lock, where the compositor offers it, shows only the lock's own surfaces and
// gives them all input; otherwise the input inhibitor sends all input to this client alone
// and stops the compositor's own key bindings, while the overlay surfaces keep every window
// and panel covered.
// FIXME: under the inhibitor, an overlay surface another client made before ours stays above
// ours (sway 1.7 draws that layer oldest on top); it gets no input, but it shows.
void WaylandDisplay::hold_desktop() {
    if (m_lock_manager) {
        m_session_locked = false;
        m_session_lock = ext_session_lock_manager_v1_lock(m_lock_manager);
        ext_session_lock_v1_add_listener(m_session_lock, &session_lock_listener, this);
        if (m_open) {
            // The lock comes first, so that the desktop does not show while the layer
            // surfaces make way for the lock's.
            for (auto& o : m_outputs) {
                uncover(*o);
                cover(*o);
            }
            wait_until_configured();
        }
        return;
    }
    if (m_inhibit_manager && !m_inhibitor) m_inhibitor = zwlr_input_inhibit_manager_v1_get_inhibitor(m_inhibit_manager);
}

void WaylandDisplay::release_desktop() {
    if (m_inhibitor) {
        zwlr_input_inhibitor_v1_destroy(m_inhibitor);
        m_inhibitor = nullptr;
    }
    if (!m_session_lock) return;
    // Layer surfaces take the place of the lock's before the lock goes, so that the desktop
    // does not show in between.
    ext_session_lock_v1* lock = m_session_lock;
    const bool locked = m_session_locked;
    for (auto& o : m_outputs) uncover(*o);
    m_session_lock = nullptr;
    m_session_locked = false;
    for (auto& o : m_outputs) cover(*o);
    wait_until_configured();
    if (locked)
        ext_session_lock_v1_unlock_and_destroy(lock);
    else
        ext_session_lock_v1_destroy(lock);
}

void WaylandDisplay::lock_answered(bool locked) {
    if (locked) {
        m_session_locked = true;
        return;
    }
    // The compositor refused the lock (another one holds the session) or ended it: the
    // desktop is held through the input inhibitor where there is one.
    report("the Wayland compositor refused the session lock");
    if (m_session_locked)
        ext_session_lock_v1_unlock_and_destroy(m_session_lock);
    else
        ext_session_lock_v1_destroy(m_session_lock);
    m_session_locked = false;
    m_session_lock = nullptr;
    for (auto& o : m_outputs) uncover(*o);
    if (m_inhibit_manager && !m_inhibitor) m_inhibitor = zwlr_input_inhibit_manager_v1_get_inhibitor(m_inhibit_manager);
    if (m_open)
        for (auto& o : m_outputs) cover(*o);
}

}  // namespace host::wayland
