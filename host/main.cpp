// Process entry: the command tail, the host's settings, the display, then WinMain.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/display/quit_signals.h"
#include "host/display/sdl/sdl_display.h"
#include "host/display/wayland/wayland_display.h"
#include "host/display/x11/window_display.h"
#include "host/framework_request.h"
#include "host/kernel/diag.h"
#include "host/runtime.h"

namespace {

// The desktop starts a screen saver with "s" (after "/" or "-") in its tail: that run gets
// the real screen. Any other run gets a desktop of its own in a window.
bool tail_asks_for_saver(const std::string& tail) {
    size_t i = 0;
    if (!tail.empty() && (tail[0] == '/' || tail[0] == '-')) i = 1;
    return i < tail.size() && (tail[i] == 's' || tail[i] == 'S');
}

struct ScreenSetting {
    host::Presentation presentation;
    host::Size desktop{640, 480};
};

// WIN16_SCREEN: "full" for the real screen, or "WIDTHxHEIGHT" for a desktop in a window.
ScreenSetting screen_setting(const std::string& tail) {
    ScreenSetting s{tail_asks_for_saver(tail) ? host::Presentation::FullScreen : host::Presentation::Windowed};
    const char* value = std::getenv("WIN16_SCREEN");
    if (!value || !*value) return s;
    std::string v = value;
    if (v == "full") {
        s.presentation = host::Presentation::FullScreen;
        return s;
    }
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w >= 64 && h >= 64 &&
        w <= 8192 && h <= 8192) {
        s.presentation = host::Presentation::Windowed;
        s.desktop = {w, h};
    } else {
        host::report("WIN16_SCREEN must be \"full\" or WIDTHxHEIGHT (64..8192); ignoring \"" + v + "\"");
    }
    return s;
}

// The real screen of a Wayland desktop is shown through the compositor's layer shell, which
// covers every window and panel and can hold all input; a compositor without it gets SDL's
// ordinary windows, which cannot. Setup's window is always SDL's.
std::unique_ptr<host::Display> make_display(host::Presentation presentation) {
    if (presentation == host::Presentation::FullScreen && host::wayland_desktop()) {
        std::string why_not;
        if (auto display = host::make_wayland_display(why_not)) return display;
        if (!why_not.empty()) host::report(why_not + "; the saver shows in ordinary windows instead");
    }
    return host::make_sdl_display();
}

}  // namespace

int main(int argc, char** argv) {
    // A saver ends on SIGTERM and SIGINT however it was started.
    host::restore_quit_signals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto framework = host::framework_request(args, std::getenv("XSCREENSAVER_WINDOW"), error);
    if (!error.empty()) {
        host::report(error);
        return 1;
    }
    std::string tail;
    for (const std::string& a : args) tail += (tail.empty() ? "" : " ") + a;
    // A framework's saver runs as the Windows desktop starts a screen saver, in its window.
    if (framework) tail = "/s";
    ScreenSetting screen = framework ? ScreenSetting{host::Presentation::InWindow} : screen_setting(tail);
    auto display = framework ? host::make_x11_window_display(framework->window) : make_display(screen.presentation);
    int code;
    {
        host::Runtime runtime(*display, screen.presentation, screen.desktop);
        code = runtime.run_program(tail);
    }
    display.reset();
    // A program told to end by a signal ends through its usual close path, which gives 0;
    // the exit code says what ended it, as a shell reports a process a signal killed.
    if (const int signal = host::quit_signal()) return 128 + signal;
    return code & 0xFF;
}
