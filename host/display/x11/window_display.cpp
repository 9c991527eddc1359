#include "host/display/x11/window_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "host/display/quit_signals.h"
#include "host/display/x11/shared_screen.h"
#include "host/kernel/diag.h"

namespace host::x11 {

namespace {

// Requests about a window that has just been destroyed fail; the failure is noted here
// instead of ending the process, as Xlib's own handler would. The handler is the process's,
// which holds no other X connection in this mode.
bool g_window_failed = false;

int note_error(::Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) g_window_failed = true;
    return 0;
}

std::string window_name(unsigned long window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(unsigned long window) : m_window(window) {}
    ~WindowDisplay() override {
        m_shared.reset();
        if (m_image) {
            m_image->data = nullptr;
            XDestroyImage(m_image);
        }
        if (m_gc) XFreeGC(m_x, m_gc);
        if (m_x) XCloseDisplay(m_x);
    }

    bool open(Presentation, Size, std::string& error) override {
        m_x = XOpenDisplay(nullptr);
        if (!m_x) {
            error = "no display could be opened (DISPLAY names no X server that answers)";
            return false;
        }
        XSetErrorHandler(note_error);
        g_window_failed = false;
        if (m_window == 0) m_window = DefaultRootWindow(m_x);
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_x, m_window, &a) || g_window_failed) {
            error = "the window " + window_name(m_window) + " does not exist";
            return false;
        }
        if (a.depth != 24 || !a.visual || a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0xFF00 ||
            a.visual->blue_mask != 0xFF) {
            error = "the window " + window_name(m_window) + " is not of a 24-bit true-colour visual";
            return false;
        }
        m_visual = a.visual;
        // Only the window's own changes: its size, and its end. Input stays its owner's.
        XSelectInput(m_x, m_window, StructureNotifyMask);
        m_gc = XCreateGC(m_x, m_window, 0, nullptr);
        XSync(m_x, False);
        if (g_window_failed) {
            error = "the window " + window_name(m_window) + " does not exist";
            return false;
        }
        m_shares = a.visual == DefaultVisual(m_x, DefaultScreen(m_x));
        resize({a.width, a.height});
        catch_quit_signals();
        return true;
    }

    Size screen_size() const override { return m_size; }
    Surface surface() override {
        if (m_shared) return {m_shared->pixels(), m_size.width, m_size.height, m_shared->pitch()};
        return {m_pixels.data(), m_size.width, m_size.height, m_size.width};
    }

    void present(std::span<const Rect> changed) override {
        const Rect screen{0, 0, m_size.width, m_size.height};
        for (const Rect& r : changed) {
            const Rect c = r.intersect(screen);
            if (c.empty()) continue;
            if (m_shared)
                m_shared->put(m_window, c, c.left, c.top);
            else
                XPutImage(m_x, m_window, m_gc, m_image, c.left, c.top, c.left, c.top, static_cast<unsigned>(c.width()),
                          static_cast<unsigned>(c.height()));
        }
        // The host draws again only once the server has read what it showed.
        if (m_shared) m_shared->finish();
        else XSync(m_x, False);
        if (g_window_failed) gone();
    }

    std::optional<InputEvent> wait_event(std::optional<uint64_t> deadline_ms) override {
        for (;;) {
            // The request to quit is made once; the program then closes on its own time.
            if ((quit_signal() || m_lost) && !m_quit_asked) {
                m_quit_asked = true;
                return InputEvent{.kind = InputKind::Quit};
            }
            if (g_window_failed) {
                gone();
                continue;
            }
            std::optional<Size> resized;
            while (XPending(m_x) > 0) {
                XEvent e;
                XNextEvent(m_x, &e);
                if (e.xany.window != m_window) continue;
                if (e.type == DestroyNotify) gone();
                if (e.type == ConfigureNotify) resized = Size{e.xconfigure.width, e.xconfigure.height};
            }
            if (m_lost && !m_quit_asked) continue;
            // Of a run of size changes only the last counts.
            if (resized && (resized->width != m_size.width || resized->height != m_size.height)) {
                resize(*resized);
                return InputEvent{.kind = InputKind::ScreenResized, .x = m_size.width, .y = m_size.height};
            }
            const uint64_t now = m_clock.now_ms();
            if (deadline_ms && *deadline_ms <= now) return std::nullopt;
            const int timeout = deadline_ms ? static_cast<int>(std::min<uint64_t>(*deadline_ms - now, INT_MAX)) : -1;
            pollfd p{ConnectionNumber(m_x), POLLIN, 0};
            // A signal (SIGTERM, SIGINT) ends the sleep too.
            if (poll(&p, 1, timeout) < 0 && errno != EINTR) return InputEvent{.kind = InputKind::Quit};
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                if (!m_lost) report("the X server has gone");
                m_lost = true;
                // Nothing more can come from a connection that is gone.
                if (m_quit_asked) return std::nullopt;
            }
        }
    }

    Point cursor_pos() const override { return {}; }
    void set_cursor_visible(bool) override {}
    void set_input_grab(bool) override {}
    void bell() override {}
    Clock& clock() override { return m_clock; }
    bool lost() const override { return m_lost; }

private:
    void gone() {
        if (m_lost) return;
        m_lost = true;
        report("the window " + window_name(m_window) + " has gone");
    }

    // A black framebuffer of the window's new size: shared with the X server where the window
    // has the screen's own visual, else one of our own sent across on present.
    void resize(Size size) {
        m_size = {std::max(1, size.width), std::max(1, size.height)};
        m_shared.reset();
        if (m_image) {
            m_image->data = nullptr;
            XDestroyImage(m_image);
            m_image = nullptr;
        }
        if (m_shares) m_shared = SharedScreen::create(m_x, m_size);
        if (m_shared) {
            for (int y = 0; y < m_size.height; ++y)
                std::fill_n(m_shared->pixels() + pixel_offset(0, y, m_shared->pitch()), m_size.width, 0u);
            m_pixels.clear();
            return;
        }
        m_pixels.assign(pixel_count(m_size.width, m_size.height), 0u);
        m_image = XCreateImage(m_x, m_visual, 24, ZPixmap, 0, reinterpret_cast<char*>(m_pixels.data()),
                               static_cast<unsigned>(m_size.width), static_cast<unsigned>(m_size.height), 32,
                               m_size.width * 4);
    }

    unsigned long m_window;
    ::Display* m_x = nullptr;
    Visual* m_visual = nullptr;
    GC m_gc = nullptr;
    bool m_shares = false;
    Size m_size;
    std::unique_ptr<SharedScreen> m_shared;
    std::vector<uint32_t> m_pixels;
    XImage* m_image = nullptr;
    RealClock m_clock;
    bool m_lost = false;
    bool m_quit_asked = false;
};

}  // namespace

}  // namespace host::x11

namespace host {

std::unique_ptr<Display> make_x11_window_display(unsigned long window) {
    return std::make_unique<x11::WindowDisplay>(window);
}

}  // namespace host
