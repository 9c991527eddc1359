// X11: the idle time the X server itself keeps, through its screen-saver extension
// (MIT-SCREEN-SAVER). The service sets the server's own screen-saver delay to the desktop's
// and asks for ScreenSaverNotify events: the server sends "on" when the delay has passed
// without input and "off" at the next input. Unlike the SYNC extension's IDLETIME counter,
// this honours a client that suspends the screen saver (XScreenSaverSuspend, as video
// players and SDL programs do), and `xset s activate` turns the saver on at once. The server
// is told neither to blank nor to tile the screen itself, so until the saver program draws,
// the desktop stays as it was; its power saving (DPMS) keeps its own delays. The server's
// previous screen-saver settings come back when the service ends or the saver is switched off.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>
#include <cstdio>

#include "host/idle/idle_source.h"

namespace host::idle {

namespace {

class X11Idle final : public IdleSource {
public:
    X11Idle(Display* display, int event_base) : m_display(display), m_event_base(event_base) {
        XGetScreenSaver(m_display, &m_saved.timeout, &m_saved.interval, &m_saved.blanking, &m_saved.exposures);
        for (int screen = 0; screen < ScreenCount(m_display); ++screen) {
            XScreenSaverSelectInput(m_display, RootWindow(m_display, screen), ScreenSaverNotifyMask);
        }
        XSync(m_display, False);
    }

    ~X11Idle() override {
        restore();
        XCloseDisplay(m_display);
    }

    int fd() const override { return ConnectionNumber(m_display); }

    bool flush() override {
        XFlush(m_display);
        return true;
    }

    bool dispatch(std::vector<IdleEvent>& events) override {
        // XPending reads what the connection has; a lost server ends the process through
        // the I/O error handler.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != m_event_base + ScreenSaverNotify) continue;
            const auto& notify = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
            if (notify.state == ScreenSaverOn) events.push_back(IdleEvent::Idle);
            if (notify.state == ScreenSaverOff) events.push_back(IdleEvent::Active);
        }
        return true;
    }

    void set_timeout(int seconds) override {
        // No cycling (interval 0), and nothing of the server's own on the screen.
        if (seconds > 0) {
            XSetScreenSaver(m_display, seconds, 0, DontPreferBlanking, DontAllowExposures);
        } else {
            restore();
        }
        XFlush(m_display);
    }

    std::string describe() const override {
        return std::string("the X server's screen saver on ") + DisplayString(m_display);
    }

private:
    void restore() {
        XSetScreenSaver(m_display, m_saved.timeout, m_saved.interval, m_saved.blanking, m_saved.exposures);
    }

    struct Saved {
        int timeout = 0, interval = 0, blanking = DefaultBlanking, exposures = DefaultExposures;
    };
    Display* m_display;
    int m_event_base;
    Saved m_saved;
};

int lost_server(Display*) {
    std::fprintf(stderr, "vorn-idle: lost the connection to the X server\n");
    std::exit(1);
}

}  // namespace

std::unique_ptr<IdleSource> open_x11_idle(std::string& error) {
    XSetIOErrorHandler(lost_server);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = "cannot open the X display " + std::string(XDisplayName(nullptr));
        return nullptr;
    }
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) {
        error = std::string("the X server ") + DisplayString(display) + " has no screen-saver extension";
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11Idle>(display, event_base);
}

}  // namespace host::idle
