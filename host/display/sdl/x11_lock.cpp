#include "host/display/sdl/x11_lock.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/diag.h"

namespace host::sdl {

namespace {

// A grab another client holds is asked for again about three times a second, for as long as
// it takes, and at once when the X server says a grab has ended. A try comes from 250 ms after
// the last whenever the display is awake anyway, and the display wakes for it alone only at
// 350 ms: a saver that ticks every 100 ms (or faster) then retries on its own ticks, every
// 300 ms, and never wakes for the lock; a slower one is woken every 350 ms.
constexpr uint64_t retry_interval_ms = 350;
constexpr uint64_t retry_early_ms = 250;
// Raises, focus changes and grabs taken again follow one another no closer than this: a program
// that keeps raising itself over the saver is answered at once up to a hundred times a second,
// and two programs that each insist on being on top trade places that often at most, not in
// an endless loop.
constexpr uint64_t repair_gap_ms = 10;

constexpr uint16_t pointer_events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                    XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                    XCB_EVENT_MASK_LEAVE_WINDOW;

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
    : m_x(x), m_windows(std::move(windows)), m_root(DefaultRootWindow(x)), m_pointer_window(m_windows.front()) {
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
    // Both requests go out before either answer is awaited: one round trip to the server,
    // not two, which is most of what a retry costs. owner_events: input over our own windows
    // is reported to them as usual, so SDL sees it as it always does; everything else comes
    // to the grab window. That is the window the pointer is in: a grab elsewhere would move
    // the pointer out of it, and SDL lets the grabs go again on every such crossing.
    xcb_connection_t* c = XGetXCBConnection(m_x);
    const xcb_window_t w = static_cast<xcb_window_t>(m_pointer_window);
    xcb_grab_keyboard_cookie_t keyboard{};
    xcb_grab_pointer_cookie_t pointer{};
    if (!m_keyboard)
        keyboard = xcb_grab_keyboard(c, 1, w, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (!m_pointer)
        pointer = xcb_grab_pointer(c, 1, w, pointer_events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                   XCB_NONE, XCB_CURRENT_TIME);
    if (!m_keyboard) {
        xcb_grab_keyboard_reply_t* r = xcb_grab_keyboard_reply(c, keyboard, nullptr);
        m_keyboard = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
    }
    if (!m_pointer) {
        xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(c, pointer, nullptr);
        m_pointer = r && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
    }
    if (m_keyboard && m_pointer) {
        m_next_try.reset();
        return;
    }
    m_next_try = now_ms + retry_interval_ms;
    if (m_reported) return;
    m_reported = true;
    const char* what = !m_keyboard && !m_pointer ? "the keyboard and the mouse" : !m_keyboard ? "the keyboard" : "the mouse";
    report(std::string("another program holds ") + what + "; asking for " + (!m_keyboard && !m_pointer ? "them" : "it") +
           " again until it lets go");
}

void X11Lock::repair(uint64_t now_ms) {
    if (m_remap)
        for (Window w : m_windows) XMapRaised(m_x, w);
    if (m_regrab) {
        m_keyboard = m_pointer = false;
        grab(now_ms);
    }
    if (m_raise)
        for (Window w : m_windows) XRaiseWindow(m_x, w);
    if (m_focus) XSetInputFocus(m_x, m_windows.front(), RevertToParent, CurrentTime);
    m_raise = m_focus = m_regrab = m_remap = false;
    m_last_repair = now_ms;
    XFlush(m_x);
}

bool X11Lock::handle(const XEvent& e, uint64_t now_ms) {
    switch (e.type) {
    case FocusIn:
    case FocusOut:
        if (!ours(e.xfocus.window)) return false;
        // Another client's keyboard grab has ended: the keyboard is free to take now.
        if (e.xfocus.mode == NotifyUngrab) {
            if (m_keyboard) return false;
            m_next_try = now_ms;
            break;
        }
        // NotifyGrab belongs to a grab, not to a focus change; a focus moving within our own
        // window is no loss either.
        if (e.type == FocusIn || e.xfocus.mode == NotifyGrab || e.xfocus.detail == NotifyInferior) return false;
        m_focus = true;
        break;
    case EnterNotify:
    case LeaveNotify:
        // SDL lets the grabs go, on this connection, whenever the pointer crosses into its
        // window and the keyboard's when it leaves it; and a crossing of mode NotifyUngrab
        // says another client's pointer grab has ended. Either way they are taken again.
        if (!ours(e.xcrossing.window)) return false;
        if (e.type == EnterNotify) m_pointer_window = e.xcrossing.window;
        m_regrab = true;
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
        // Another program took one of our windows off the screen; the X server ended the grabs
        // with it. It goes back, and the grabs are taken again once it is there.
        if (!ours(e.xunmap.window)) return false;
        m_keyboard = m_pointer = false;
        m_remap = true;
        break;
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
    if (m_next_try && now_ms + (retry_interval_ms - retry_early_ms) >= *m_next_try) {
        grab(now_ms);
        talked = true;
    }
    if (repair_due() && (!m_last_repair || now_ms >= *m_last_repair + repair_gap_ms)) {
        repair(now_ms);
        talked = true;
    }
    return talked;
}

std::optional<uint64_t> X11Lock::deadline() const {
    std::optional<uint64_t> at;
    if (m_next_try) at = *m_next_try;
    if (repair_due() && m_last_repair) {
        const uint64_t repair_at = *m_last_repair + repair_gap_ms;
        at = at ? std::min(*at, repair_at) : repair_at;
    }
    return at;
}

}  // namespace host::sdl
