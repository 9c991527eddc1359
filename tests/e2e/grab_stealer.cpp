/*
 * Competes for the X keyboard and pointer from a background thread, releasing each grab as soon as
 * it is won and counting wins and rounds. The connection is opened before the thread starts, so a
 * failure reaches the caller of start.
 */
#include "tests/e2e/grab_stealer.h"

#include <X11/Xlib.h>

#include <chrono>

namespace e2e {

std::unique_ptr<GrabStealer> GrabStealer::start(const std::string& display_name, std::string& error) {
    // The connection belongs to the polling thread alone, so Xlib needs no locking.
    ::Display* display = XOpenDisplay(display_name.c_str());
    if (!display) {
        error = "the stealer cannot connect to X server " + display_name;
        return nullptr;
    }
    std::unique_ptr<GrabStealer> stealer(new GrabStealer);
    // The thread uses the raw pointer, which stays valid because the destructor joins before the
    // members go.
    stealer->m_thread = std::thread([s = stealer.get(), display] { s->poll(display); });
    return stealer;
}

GrabStealer::~GrabStealer() {
    // Must be set before the join, or poll would never leave its loop.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void GrabStealer::poll(void* opaque) {
    ::Display* display = static_cast<::Display*>(opaque);
    const Window root = DefaultRootWindow(display);
    while (!m_stop) {
        // Succeeds only while no other client holds the keyboard.
        if (XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
            ++m_keyboard_wins;
            XUngrabKeyboard(display, CurrentTime);
        }
        if (XGrabPointer(display, root, False, ButtonPressMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                         None, None, CurrentTime) == GrabSuccess) {
            ++m_pointer_wins;
            XUngrabPointer(display, CurrentTime);
        }
        XSync(display, True);  // events it was sent while it held a grab are dropped
        // One try covers both the keyboard and the pointer attempt.
        ++m_tries;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XCloseDisplay(display);
}

}  // namespace e2e
