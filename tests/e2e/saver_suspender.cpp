/*
 * Keeps one X connection open for the object's lifetime, since the server ties the suspension to
 * it.
 */
#include "tests/e2e/saver_suspender.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace e2e {

std::unique_ptr<SaverSuspender> SaverSuspender::start(const std::string& display_name, std::string& error) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) {
        error = "cannot connect to " + display_name;
        return nullptr;
    }
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) {
        error = "the X server has no screen-saver extension";
        XCloseDisplay(display);
        return nullptr;
    }
    XScreenSaverSuspend(display, True);
    // Xlib buffers requests; this round trip has the server process the suspension before start
    // returns.
    XSync(display, False);
    return std::unique_ptr<SaverSuspender>(new SaverSuspender(display));
}

// Never null here: start builds an object only once connected.
SaverSuspender::~SaverSuspender() { XCloseDisplay(m_display); }

}  // namespace e2e
