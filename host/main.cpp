// Process entry: the program the executable holds, the command tail (or a saver framework's
// request, or --help or --version, which the entry answers itself), the host's settings,
// the display, then the program's WinMain. Which runs are
// shown on the real screen, and which tail runs the program as a screen saver, are the
// program's to say; the host's WIN16_SCREEN overrides the former.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/display/quit_signals.h"
#include "host/display/sdl/sdl_display.h"
#include "host/display/wayland/wayland_display.h"
#include "host/display/x11/window_display.h"
#include "host/entry_options.h"
#include "host/framework_request.h"
#include "host/kernel/diag.h"
#include "host/kernel/program.h"
#include "host/kernel/windir.h"
#include "host/runtime.h"

namespace {

struct ScreenSetting {
    host::Presentation presentation;
    host::Size desktop{640, 480};
};

// WIN16_SCREEN: "full" for the real screen, or "WIDTHxHEIGHT" for a desktop in a window.
ScreenSetting screen_setting(const PROGRAM16& program, const std::string& tail) {
    const bool uses_screen = program.lpfnUsesScreen && program.lpfnUsesScreen(tail.c_str());
    ScreenSetting s{uses_screen ? host::Presentation::FullScreen : host::Presentation::Windowed};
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
        if (!why_not.empty()) host::report(why_not + "; the program shows in ordinary windows instead");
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
    const PROGRAM16* program = host::registered_program();
    if (!program) {
        host::report("this executable holds no program to run");
        return 1;
    }
    if (const host::EntryOption option = host::entry_option(args); option != host::EntryOption::None) {
        const std::string run_as = argc > 0 && argv[0] && *argv[0] ? std::filesystem::path(argv[0]).filename().string()
                                                                    : host::module_name();
        const std::string text = option == host::EntryOption::Help
                                     ? host::usage_text(*program, run_as, host::windows_directory().string())
                                     : host::version_text(*program, run_as);
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
            host::report("cannot write to standard output");
            return 1;
        }
        return 0;
    }
    std::string tail;
    for (const std::string& a : args) tail += (tail.empty() ? "" : " ") + a;
    // A framework asks for a screen saver in its window: the program runs with the tail it
    // gives for that, as the Windows desktop starts a screen saver.
    if (framework) {
        if (!program->lpszSaverTail) {
            host::report("this program is no screen saver, so it cannot run in a framework's window");
            return 1;
        }
        tail = program->lpszSaverTail;
    }
    ScreenSetting screen = framework ? ScreenSetting{host::Presentation::InWindow} : screen_setting(*program, tail);
    auto display = framework ? host::make_x11_window_display(framework->window) : make_display(screen.presentation);
    int code;
    {
        host::Runtime runtime(*display, screen.presentation, screen.desktop);
        runtime.set_program(*program);
        code = runtime.run_program(tail);
    }
    display.reset();
    // A program told to end by a signal ends through its usual close path, which gives 0;
    // the exit code says what ended it, as a shell reports a process a signal killed.
    if (const int signal = host::quit_signal()) return 128 + signal;
    return code & 0xFF;
}
