#include "host/display/sdl/x11_lock.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <string>

#include "host/diag.h"

namespace host::sdl {

namespace {

// A grab another client holds is asked for again five times a second, for as long as it
// takes. A try may come early, from 150 ms on, when the display is awake anyway: a saver
// that ticks every 100 ms then retries on its own ticks and never wakes for the lock alone.
constexpr uint64_t retry_interval_ms = 200;
constexpr uint64_t retry_early_ms = 150;
// Raises and focus changes follow one another no closer than this, so that two programs that
// each insist on being on top trade places twenty times a second at most, not endlessly.
constexpr uint64_t repair_gap_ms = 50;

constexpr unsigned pointer_events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                    LeaveWindowMask;

long selected_events(::Display* x, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(x, w, &a) ? a.your_event_mask : 0;
}

}  // namespace

void X11Lock::prepare_window(_XDisplay* x, unsigned long window) {
    XSetWindowAttributes a;
    a.override_redirect = True;
    XChangeWindowAttributes(x, window, CWOverrideRedirect, &a);
}

X11Lock::X11Lock(_XDisplay* x, std::vector<unsigned long> windows, uint64_t now_ms)
    : m_x(x), m_windows(std::move(windows)), m_root(DefaultRootWindow(x)) {
    // Our windows report being covered and losing the focus; the root window reports every
    // window that appears or moves in the stack above them.
    for (Window w : m_windows) XSelectInput(m_x, w, selected_events(m_x, w) | VisibilityChangeMask | FocusChangeMask);
    m_root_mask = selected_events(m_x, m_root);
    XSelectInput(m_x, m_root, m_root_mask | SubstructureNotifyMask);
    m_raise = m_focus = true;
    repair(now_ms);
    grab(now_ms);
}

X11Lock::~X11Lock() {
    if (m_keyboard) XUngrabKeyboard(m_x, CurrentTime);
    if (m_pointer) XUngrabPointer(m_x, CurrentTime);
    XSelectInput(m_x, m_root, m_root_mask);
    XFlush(m_x);
}

bool X11Lock::ours(unsigned long window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

void X11Lock::grab(uint64_t now_ms) {
    const Window w = m_windows.front();
    // owner_events: input over our own windows is reported to them as usual, so SDL sees it
    // as it always does; everything else comes to the first window.
    if (!m_keyboard) m_keyboard = XGrabKeyboard(m_x, w, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!m_pointer)
        m_pointer = XGrabPointer(m_x, w, True, pointer_events, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
                    GrabSuccess;
    if (m_keyboard && m_pointer) {
        m_last_try.reset();
        return;
    }
    m_last_try = now_ms;
    if (m_reported) return;
    m_reported = true;
    const char* what = !m_keyboard && !m_pointer ? "the keyboard and the mouse" : !m_keyboard ? "the keyboard" : "the mouse";
    report(std::string("another program holds ") + what + "; asking for " + (!m_keyboard && !m_pointer ? "them" : "it") +
           " again until it lets go");
}

void X11Lock::repair(uint64_t now_ms) {
    if (m_raise)
        for (Window w : m_windows) XRaiseWindow(m_x, w);
    if (m_focus) XSetInputFocus(m_x, m_windows.front(), RevertToParent, CurrentTime);
    m_raise = m_focus = false;
    m_last_repair = now_ms;
    XFlush(m_x);
}

bool X11Lock::handle(const XEvent& e, uint64_t now_ms) {
    switch (e.type) {
    case FocusOut:
        // NotifyGrab and NotifyUngrab belong to grabs, not to focus changes; a focus moving
        // within our own window is no loss either.
        if (!ours(e.xfocus.window) || e.xfocus.detail == NotifyInferior) return false;
        if (e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab) break;
        m_focus = true;
        break;
    case VisibilityNotify:
        if (!ours(e.xvisibility.window) || e.xvisibility.state == VisibilityUnobscured) return false;
        m_raise = true;
        break;
    case MapNotify:
        // A window appeared; if it is one of ours, any grab it lost when it went is taken again.
        if (ours(e.xmap.window)) {
            m_keyboard = m_pointer = false;
            m_raise = m_focus = true;
            grab(now_ms);
            break;
        }
        if (e.xmap.event != m_root) return false;
        m_raise = true;
        break;
    case UnmapNotify:
        // The X server ends a grab whose window is no longer viewable.
        if (ours(e.xunmap.window)) m_keyboard = m_pointer = false;
        return false;
    case ConfigureNotify:
        // Another window moved in the stack (or merely moved): ours go back on top.
        if (e.xconfigure.event != m_root || ours(e.xconfigure.window)) return false;
        m_raise = true;
        break;
    case CirculateNotify:
        if (e.xcirculate.event != m_root) return false;
        m_raise = true;
        break;
    default: return false;
    }
    return run(now_ms);
}

void X11Lock::grabs_dropped(uint64_t now_ms) {
    m_keyboard = m_pointer = false;
    grab(now_ms);
}

bool X11Lock::run(uint64_t now_ms) {
    bool talked = false;
    if (m_last_try && now_ms >= *m_last_try + retry_early_ms) {
        grab(now_ms);
        talked = true;
    }
    if ((m_raise || m_focus) && (!m_last_repair || now_ms >= *m_last_repair + repair_gap_ms)) {
        repair(now_ms);
        talked = true;
    }
    return talked;
}

std::optional<uint64_t> X11Lock::deadline() const {
    std::optional<uint64_t> at;
    if (m_last_try) at = *m_last_try + retry_interval_ms;
    if ((m_raise || m_focus) && m_last_repair) {
        const uint64_t repair_at = *m_last_repair + repair_gap_ms;
        at = at ? std::min(*at, repair_at) : repair_at;
    }
    return at;
}

}  // namespace host::sdl
