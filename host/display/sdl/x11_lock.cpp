#include "host/display/sdl/x11_lock.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/display/sdl/x11_keys.h"
#include "host/kernel/diag.h"

namespace host::sdl {

namespace {

// A grab another client holds is asked for again about three times a second, for as long as
// it takes, and at once when the X server says a grab has ended. A try comes from 250 ms after
// the last whenever the display is awake anyway, and the display wakes for it alone only at
// 350 ms: a program that ticks every 100 ms (or faster) then retries on its own ticks, every
// 300 ms, and never wakes for the lock; a slower one is woken every 350 ms.
constexpr uint64_t retry_interval_ms = 350;
constexpr uint64_t retry_early_ms = 250;
// Raises and focus changes follow one another no closer than this: a program that keeps
// raising itself over the held desktop is answered at once up to a hundred times a second, and two
// programs that each insist on being on top trade places that often at most, not in an endless
// loop.
constexpr uint64_t repair_gap_ms = 10;

constexpr uint16_t pointer_events =
    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;

// Requests that may meet a window in the wrong state (focus given to a window that is being
// mapped again) answer with an error; the lock checks them itself, so that no error reaches
// Xlib's handler, which would end the process. All go out before the first answer is read.
void check_all(xcb_connection_t* c, const std::vector<xcb_void_cookie_t>& cookies) {
    for (xcb_void_cookie_t cookie : cookies) std::free(xcb_request_check(c, cookie));
}

}  // namespace

void X11Lock::prepare_window(_XDisplay* x, unsigned long window) {
    XSetWindowAttributes a;
    a.override_redirect = True;
    XChangeWindowAttributes(x, window, CWOverrideRedirect, &a);
}

std::unique_ptr<X11Lock> X11Lock::take(_XDisplay* shown_on, std::vector<unsigned long> windows, Point origin,
                                       uint64_t now_ms, FocusOwner focus) {
    ::Display* x = XOpenDisplay(DisplayString(shown_on));
    if (!x) return nullptr;
    std::unique_ptr<X11Lock> lock(new X11Lock(x, std::move(windows), origin, focus));
    lock->grab(now_ms);
    return lock;
}

X11Lock::X11Lock(_XDisplay* x, std::vector<unsigned long> windows, Point origin, FocusOwner focus)
    : m_x(x),
      m_windows(std::move(windows)),
      m_root(DefaultRootWindow(x)),
      m_origin(origin),
      m_takes_focus(focus == FocusOwner::Lock) {
    // A held key repeats as presses alone, as Windows repeats WM_KEYDOWN.
    XkbSetDetectableAutoRepeat(m_x, True, nullptr);
    // Our windows report being covered, losing the focus and the end of another client's
    // grab; the root window reports every window that appears, goes or moves in the stack.
    // These selections are the lock connection's own, beside SDL's.
    for (Window w : m_windows)
        XSelectInput(m_x, w, VisibilityChangeMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask);
    XSelectInput(m_x, m_root, SubstructureNotifyMask);
    m_raise = true;
    m_focus = m_takes_focus;
}

X11Lock::~X11Lock() {
    if (m_keyboard) XUngrabKeyboard(m_x, CurrentTime);
    if (m_pointer) XUngrabPointer(m_x, CurrentTime);
    XCloseDisplay(m_x);
}

int X11Lock::socket() const { return ConnectionNumber(m_x); }

bool X11Lock::ours(unsigned long window) const {
    return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

void X11Lock::grab(uint64_t now_ms) {
    m_drained = false;
    // Both requests go out before either answer is awaited: one round trip to the server,
    // not two, which is most of what a retry costs. On the root window, which is always
    // viewable, the grabs outlast anything done to our own windows; owner_events off, so all
    // input comes to this connection as events of the root window.
    xcb_connection_t* c = XGetXCBConnection(m_x);
    const xcb_window_t root = static_cast<xcb_window_t>(m_root);
    xcb_grab_keyboard_cookie_t keyboard{};
    xcb_grab_pointer_cookie_t pointer{};
    if (!m_keyboard) keyboard = xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (!m_pointer)
        pointer = xcb_grab_pointer(c, 0, root, pointer_events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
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
    m_drained = false;
    xcb_connection_t* c = XGetXCBConnection(m_x);
    std::vector<xcb_void_cookie_t> cookies;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    if (m_remap)
        for (Window w : m_windows) cookies.push_back(xcb_map_window_checked(c, static_cast<xcb_window_t>(w)));
    if (m_raise || m_remap)
        for (Window w : m_windows)
            cookies.push_back(
                xcb_configure_window_checked(c, static_cast<xcb_window_t>(w), XCB_CONFIG_WINDOW_STACK_MODE, &above));
    if (m_focus)
        cookies.push_back(xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT,
                                                      static_cast<xcb_window_t>(m_windows.front()), XCB_CURRENT_TIME));
    // A window mapped again takes the focus once the server has shown it (its MapNotify).
    m_raise = m_focus = m_remap = false;
    m_last_repair = now_ms;
    check_all(c, cookies);
}

bool X11Lock::handle(const XEvent& e, uint64_t now_ms) {
    switch (e.type) {
    case FocusIn:
    case FocusOut:
        if (!ours(e.xfocus.window)) return true;
        // Another client's keyboard grab has ended: the keyboard is free to take now.
        if (e.xfocus.mode == NotifyUngrab) {
            if (!m_keyboard) m_next_try = now_ms;
            return true;
        }
        // NotifyGrab belongs to a grab, not to a focus change; a focus moving within our own
        // window is no loss either.
        if (e.type == FocusIn || e.xfocus.mode == NotifyGrab || e.xfocus.detail == NotifyInferior) return true;
        m_focus = m_takes_focus;
        return true;
    case EnterNotify:
    case LeaveNotify:
        // A crossing of mode NotifyUngrab says another client's pointer grab has ended.
        if (ours(e.xcrossing.window) && e.xcrossing.mode == NotifyUngrab && !m_pointer) m_next_try = now_ms;
        return true;
    case VisibilityNotify:
        if (ours(e.xvisibility.window) && e.xvisibility.state != VisibilityUnobscured) m_raise = true;
        return true;
    case MapNotify:
        // A window appeared above ours, or one of ours came back and takes the focus again.
        if (ours(e.xmap.window)) m_focus = m_takes_focus;
        m_raise = true;
        return true;
    case UnmapNotify:
        // Another program took one of our windows off the screen; it goes back.
        if (ours(e.xunmap.window)) m_remap = true;
        return true;
    case ConfigureNotify:
        // Another window moved in the stack (or merely moved): ours go back on top.
        if (!ours(e.xconfigure.window)) m_raise = true;
        return true;
    case CirculateNotify: m_raise = true; return true;
    case MappingNotify: XRefreshKeyboardMapping(const_cast<XMappingEvent*>(&e.xmapping)); return true;
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify: return false;
    default: return true;
    }
}

std::optional<InputEvent> X11Lock::input(XEvent& e, xkb::Composer& composer, bool& refused) {
    switch (e.type) {
    case KeyPress:
    case KeyRelease: return x11_key_event(e, composer, refused);
    case ButtonPress:
    case ButtonRelease: {
        MouseButton button;
        switch (e.xbutton.button) {
        case Button1: button = MouseButton::Left; break;
        case Button2: button = MouseButton::Middle; break;
        case Button3: button = MouseButton::Right; break;
        default: return std::nullopt;  // the wheel; a Windows 3.1 mouse has three buttons at most
        }
        return InputEvent{.kind = e.type == ButtonPress ? InputKind::ButtonDown : InputKind::ButtonUp,
                          .x = e.xbutton.x_root - m_origin.x,
                          .y = e.xbutton.y_root - m_origin.y,
                          .button = button};
    }
    case MotionNotify:
        return InputEvent{.kind = InputKind::MouseMove, .x = e.xmotion.x_root - m_origin.x, .y = e.xmotion.y_root - m_origin.y};
    default: return std::nullopt;
    }
}

std::optional<InputEvent> X11Lock::next_input(uint64_t now_ms, xkb::Composer& composer, bool& refused) {
    refused = false;
    run(now_ms);
    // The loop asks here several times a tick; when Xlib's queue was left empty, no request
    // has been answered since and nothing waits on the connection, there is nothing to read,
    // and XPending would still read to find that.
    if (m_drained) {
        pollfd p{ConnectionNumber(m_x), POLLIN, 0};
        if (poll(&p, 1, 0) == 0) return std::nullopt;
    }
    m_drained = false;
    // XPending reads what has arrived without waiting; once it says none, nothing waits unseen
    // in Xlib's queue.
    while (XPending(m_x) > 0) {
        XEvent e;
        XNextEvent(m_x, &e);
        if (handle(e, now_ms)) {
            run(now_ms);
            continue;
        }
        if (auto event = input(e, composer, refused)) return event;
    }
    m_drained = true;
    return std::nullopt;
}

bool X11Lock::grab_ready(uint64_t now_ms) const {
    return m_next_try && now_ms + (retry_interval_ms - retry_early_ms) >= *m_next_try;
}

bool X11Lock::repair_ready(uint64_t now_ms) const {
    return repair_due() && (!m_last_repair || now_ms >= *m_last_repair + repair_gap_ms);
}

void X11Lock::run(uint64_t now_ms) {
    if (grab_ready(now_ms)) grab(now_ms);
    if (repair_ready(now_ms)) repair(now_ms);
}

std::optional<uint64_t> X11Lock::deadline() const {
    std::optional<uint64_t> at;
    if (m_next_try) at = *m_next_try;
    if (repair_due()) {
        const uint64_t repair_at = m_last_repair ? *m_last_repair + repair_gap_ms : 0;
        at = at ? std::min(*at, repair_at) : repair_at;
    }
    return at;
}

}  // namespace host::sdl
