/*
 * Plays a second X client for the tests, on its own connection: it shows one window, tries focus,
 * activation and grabs, and counts the key and button presses that reach it. A connection is
 * opened first, then the window is mapped, and the calls that act on that window need its id from
 * the mapping. Requests that return no answer are followed by a round trip to the server, so their
 * effect or error is in before the test goes on. Input waits in Xlib's queue until one shared
 * routine empties it into two running totals.
 */
#include "tests/e2e/other_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace e2e {

namespace {

// A request refused by the server (a focus given to a window not yet shown) is a fact for
// the test to see, not a reason for Xlib to end the test process.
int report_error(Display* display, XErrorEvent* e) {
    char text[160] = {};
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error in the other client: %s (request %d)\n", text, e->request_code);
    return 0;
}

}  // namespace

std::unique_ptr<OtherClient> OtherClient::connect(const std::string& display_name, std::string& error) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) {
        error = "cannot connect to X server " + display_name;
        return nullptr;
    }
    // Xlib keeps one error handler for the whole process, so this one also receives errors from
    // other connections in the test.
    XSetErrorHandler(report_error);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<OtherClient>(new OtherClient(display));
}

OtherClient::~OtherClient() {
    if (m_window) XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

bool OtherClient::map_window(int x, int y, int width, int height, uint32_t colour) {
    // A 24-bit TrueColor screen takes the 0x00RRGGBB value as its pixel value.
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, colour);
    // Chosen before the window is mapped, so no early event is lost; without the two press masks
    // the counts would miss input sent to the window.
    XSelectInput(m_display, m_window, KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask);
    XStoreName(m_display, m_window, "other client");
    // Shown once the server says it is viewable: a window manager maps its frame first. A
    // window manager that has only just started may drop the request; it is made again.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int tries = 0; std::chrono::steady_clock::now() < give_up; ++tries) {
        // With a 10 ms sleep per try, the request goes out at try 0, 25, 50 and so on, roughly
        // every 250 ms.
        if (tries % 25 == 0) XMapRaised(m_display, m_window);
        XWindowAttributes a;
        if (XGetWindowAttributes(m_display, m_window, &a) && a.map_state == IsViewable) {
            drain();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void OtherClient::resize(int width, int height) {
    XResizeWindow(m_display, m_window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
}

void OtherClient::destroy_window() {
    XDestroyWindow(m_display, m_window);
    XSync(m_display, False);
    // Zero tells the destructor that there is no window left to destroy.
    m_window = 0;
}

void OtherClient::take_focus() {
    // If the window stops being viewable, the focus goes to its parent.
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

void OtherClient::ask_for_activation() {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = m_window;
    e.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // the request comes from a pager, which a window manager obeys
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks because that is where a window manager
    // listens.
    XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(m_display, False);
}

int OtherClient::unmap_windows_of(long pid) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are listed, so a window inside a window manager's frame is
    // not looked at.
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return 0;
    const Atom pid_atom = XInternAtom(m_display, "_NET_WM_PID", False);
    int found = 0;
    for (unsigned i = 0; i < count; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib hands back format 32 items as longs, even where a long has 64 bits, hence the cast
        // to unsigned long.
        if (XGetWindowProperty(m_display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                               &data) == Success &&
            type == XA_CARDINAL && format == 32 && n == 1 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            XUnmapWindow(m_display, children[i]);
            ++found;
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    XSync(m_display, False);
    return found;
}

bool OtherClient::grab_keyboard() {
    // While the grab lasts, key presses come to this client whichever window has the focus, and
    // they count in keys_received().
    const int status = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync,
                                     CurrentTime);
    XSync(m_display, False);
    return status == GrabSuccess;
}

bool OtherClient::grab_pointer() {
    const int status = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    XSync(m_display, False);
    return status == GrabSuccess;
}

void OtherClient::ungrab() {
    XUngrabKeyboard(m_display, CurrentTime);
    XUngrabPointer(m_display, CurrentTime);
    XSync(m_display, False);
}

void OtherClient::drain() {
    // False keeps the queued events; True would discard the presses about to be counted.
    XSync(m_display, False);
    // XNextEvent blocks on an empty queue, so it is called only while something is pending.
    while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
        if (e.type == KeyPress) ++m_keys;
        if (e.type == ButtonPress) ++m_buttons;
    }
}

int OtherClient::keys_received() {
    // The total runs from the start and is not reset by reading, so a test compares two readings
    // to see new presses.
    drain();
    return m_keys;
}

int OtherClient::buttons_received() {
    drain();
    return m_buttons;
}

}  // namespace e2e
