/*
 * Acts on an X server from outside, as a person at the screen would, and reads back what the
 * server shows. Input is faked through the XTEST extension, without which connect gives no client.
 * Methods that change something end in XSync, so the server has processed the request by the time
 * they return, though other programs may not have reacted yet. Bells and focus changes arrive as
 * events: a watch method selects them and resets its counter, and the matching getter drains the
 * shared queue before it answers.
 */
#include "tests/e2e/x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>

#include <optional>
#include <sstream>
#include <vector>

namespace e2e {

namespace {

// The position of a mask's lowest set bit and its width, to take a colour channel out of a
// pixel value of the root visual.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// Counts the zeros below the mask's lowest set bit, then the ones from there on: 0x00FF00 gives a
// shift of 8 and 8 bits.
Channel channel(unsigned long mask) {
    Channel c;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}

// Scales a channel to 0..255. Wider channels lose their low bits, so 1023 of 10 bits becomes 255;
// narrower ones are stretched so that their maximum still reaches 255, and 16 of 5 bits becomes 16
// * 255 / 31 = 131.
unsigned to8(unsigned long pixel, Channel c) {
    const unsigned long v = (pixel >> c.shift) & ((1ul << c.bits) - 1);
    return c.bits >= 8 ? static_cast<unsigned>(v >> (c.bits - 8)) : static_cast<unsigned>(v * 255 / ((1ul << c.bits) - 1));
}

}  // namespace

// On failure returns null with the reason in error and leaves no connection open. On success the
// client owns the connection and closes it in its destructor.
std::unique_ptr<XClient> XClient::connect(const std::string& display_name, std::string& error) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) {
        error = "cannot connect to X server " + display_name;
        return nullptr;
    }
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
        XCloseDisplay(display);
        error = "the X server " + display_name + " has no XTEST extension";
        return nullptr;
    }
    return std::unique_ptr<XClient>(new XClient(display));
}

XClient::~XClient() {
    if (m_focus_window) XDestroyWindow(m_display, m_focus_window);
    XCloseDisplay(m_display);
}

int XClient::screen_width() const { return DisplayWidth(m_display, DefaultScreen(m_display)); }
int XClient::screen_height() const { return DisplayHeight(m_display, DefaultScreen(m_display)); }

// Reads the root window together with the windows visible on it. If the server gives no image, the
// result still has the full screen size but is all zeros, so callers can index it either way.
Image XClient::capture() const {
    Image image;
    image.width = screen_width();
    image.height = screen_height();
    XImage* x = XGetImage(m_display, DefaultRootWindow(m_display), 0, 0, static_cast<unsigned>(image.width),
                          static_cast<unsigned>(image.height), AllPlanes, ZPixmap);
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    if (!x) return image;
    const Channel r = channel(x->red_mask), g = channel(x->green_mask), b = channel(x->blue_mask);
    for (int y = 0; y < image.height; ++y)
        for (int col = 0; col < image.width; ++col) {
            const unsigned long p = XGetPixel(x, col, y);
            // Pixels are stored row after row: with a width of 640, column 3 of row 2 is at 2 *
            // 640 + 3 = 1283.
            image.pixels[static_cast<size_t>(y) * image.width + col] = rgb(to8(p, r), to8(p, g), to8(p, b));
        }
    XDestroyImage(x);
    return image;
}

void XClient::paint_root(uint32_t colour) {
    // A 24-bit TrueColor root takes the 0x00RRGGBB value as its pixel value.
    const Window root = DefaultRootWindow(m_display);
    // A new background is not drawn by itself; clearing the window makes it visible.
    XSetWindowBackground(m_display, root, colour);
    XClearWindow(m_display, root);
    XSync(m_display, False);
}

void XClient::move_pointer(int x, int y) {
    // The last argument of the XTEST calls is a delay in milliseconds, and CurrentTime is 0, so
    // the event happens at once.
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XSync(m_display, False);
}

void XClient::pointer_position(int& x, int& y) const {
    Window root, child;
    int wx, wy;
    unsigned mask;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &wx, &wy, &mask);
}

// A name that X does not know, or a key that the current layout lacks, does nothing and is not
// reported; tap_key checks for this beforehand.
void XClient::key_event(const std::string& keysym, bool down) {
    const KeySym sym = XStringToKeysym(keysym.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
    if (code == 0) return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    XSync(m_display, False);
}

// Takes raw keycodes, so the layout plays no part. With held {a, b} the order is a down, b down,
// code down, code up, b up, a up.
void XClient::tap_keycode(int code, const std::vector<int>& held) {
    const auto fake = [&](int c, bool down) { XTestFakeKeyEvent(m_display, static_cast<unsigned>(c), down, CurrentTime); };
    for (int h : held) fake(h, true);
    fake(code, true);
    fake(code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) fake(*it, false);
    XSync(m_display, False);
}

void XClient::press_key(const std::string& keysym) { key_event(keysym, true); }
void XClient::release_key(const std::string& keysym) { key_event(keysym, false); }

bool XClient::tap_key(const std::string& keysym, const std::string& modifiers) {
    const KeySym sym = XStringToKeysym(keysym.c_str());
    // Checked before any modifier goes down, so a false return leaves no key pressed. The
    // modifiers, names separated by spaces, are not checked: an unknown one is left out by
    // key_event and the result is still true.
    if (sym == NoSymbol || XKeysymToKeycode(m_display, sym) == 0) return false;
    std::vector<std::string> held;
    std::istringstream words(modifiers);
    for (std::string m; words >> m;) held.push_back(m);
    for (const std::string& m : held) press_key(m);
    press_key(keysym);
    release_key(keysym);
    for (auto it = held.rbegin(); it != held.rend(); ++it) release_key(*it);
    return true;
}

void XClient::press_button(Button button) {
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    XSync(m_display, False);
}

void XClient::release_button(Button button) {
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    XSync(m_display, False);
}

void XClient::click(Button button) {
    press_button(button);
    release_button(button);
}

bool XClient::watch_bells() {
    // The version numbers go in as those this code was built with and come back as the server's,
    // so they must be set before the call.
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(m_display, &opcode, &event, &error, &major, &minor)) return false;
    if (!XkbSelectEvents(m_display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) return false;
    XSync(m_display, False);
    // All XKB events share this one event type; count_events compares against it and then looks at
    // the subtype.
    m_xkb_event = event;
    m_bells = 0;
    return true;
}

int XClient::bells() {
    count_events();
    return m_bells;
}

void XClient::watch_focus() {
    XSelectInput(m_display, DefaultRootWindow(m_display), FocusChangeMask);
    XSync(m_display, False);
    m_focus_changes = 0;
}

// Counts events since watch_focus, not moves: a FocusOut and a FocusIn add one each. Reading does
// not reset the counter.
int XClient::focus_changes() {
    count_events();
    return m_focus_changes;
}

// The sync brings in every event the server has sent so far, and XPending keeps XNextEvent from
// blocking. Both counters are updated in one pass because an event taken off the queue is gone;
// events of other kinds are dropped.
void XClient::count_events() {
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (m_xkb_event >= 0 && e.type == m_xkb_event && reinterpret_cast<XkbEvent*>(&e)->any.xkb_type == XkbBellNotify)
            ++m_bells;
        else if (e.type == FocusIn || e.type == FocusOut)
            ++m_focus_changes;
    }
}

void XClient::steal_focus() {
    // A small mapped window off in a corner; only mapped windows can take the focus.
    if (!m_focus_window) {
        m_focus_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XMapRaised(m_display, m_focus_window);
        XSync(m_display, False);
    }
    XSetInputFocus(m_display, m_focus_window, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

// Asks each top-level window that supports it to close, with the message a window manager sends,
// and returns how many were asked, not how many have closed. Only direct children of the root are
// looked at, so a window inside a window manager's frame is not reached.
int XClient::close_windows() {
    const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return 0;
    int asked = 0;
    for (unsigned i = 0; i < count; ++i) {
        Atom* supported = nullptr;
        int n = 0;
        if (!XGetWMProtocols(m_display, children[i], &supported, &n)) continue;
        bool takes_delete = false;
        for (int j = 0; j < n; ++j) takes_delete = takes_delete || supported[j] == delete_window;
        XFree(supported);
        if (!takes_delete) continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = children[i];
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(delete_window);
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the event goes to the client that created the window, whatever
        // events it has selected.
        XSendEvent(m_display, children[i], False, NoEventMask, &e);
        ++asked;
    }
    if (children) XFree(children);
    XSync(m_display, False);
    return asked;
}

void XClient::set_screen_saver_timeout(int seconds) {
    // The 0 after the timeout is the interval, which turns off periodic changes of the saver's
    // picture; a timeout of 0 seconds turns the saver itself off.
    XSetScreenSaver(m_display, seconds, 0, DontPreferBlanking, AllowExposures);
    XSync(m_display, False);
}

namespace {

XScreenSaverInfo screen_saver_info(Display* display) {
    // Zeroed first, so if the query fails the idle time reads as 0 and the saver as off.
    XScreenSaverInfo info{};
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info);
    return info;
}

}  // namespace

unsigned long XClient::idle_ms() const { return screen_saver_info(m_display).idle; }

bool XClient::screen_saver_on() const { return screen_saver_info(m_display).state == ScreenSaverOn; }

}  // namespace e2e

namespace e2e {

namespace {

// The first 32-bit value of a property of type `type`, or nullopt.
std::optional<unsigned long> property(Display* d, Window w, const char* name, Atom type) {
    // Looks the name up without creating it: if no client has ever used it, no window can have the
    // property.
    const Atom atom = XInternAtom(d, name, True);
    if (atom == None) return std::nullopt;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    if (XGetWindowProperty(d, w, atom, 0, 1, False, type, &actual, &format, &count, &after, &data) == Success &&
        actual == type && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return value;
}

}  // namespace

long XClient::focus_pid() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // Up to the window's top-level: a window manager's frame holds the client window, whose
    // own property names the process.
    const Window root = DefaultRootWindow(m_display);
    // None and PointerRoot are special answers, not windows, and must not be queried. Without a
    // process id on the way up to the root, the result is 0.
    for (Window w = focus; w != None && w != PointerRoot && w != root;) {
        if (auto pid = property(m_display, w, "_NET_WM_PID", XA_CARDINAL)) return static_cast<long>(*pid);
        Window r = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, w, &r, &parent, &children, &count)) break;
        if (children) XFree(children);
        w = parent;
    }
    return 0;
}

bool XClient::window_manager_running() const {
    // A window manager names itself first and lists the windows it manages once it is ready
    // for them; a window mapped in between may never be shown.
    const Window root = DefaultRootWindow(m_display);
    if (!property(m_display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)) return false;
    const Atom list = XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", True);
    if (list == None) return false;
    int count = 0;
    Atom* names = XListProperties(m_display, root, &count);
    bool ready = false;
    // Only the presence of the list counts, not its content, so a window manager with no windows
    // yet is ready too.
    for (int i = 0; i < count; ++i) ready = ready || names[i] == list;
    if (names) XFree(names);
    return ready;
}

}  // namespace e2e
