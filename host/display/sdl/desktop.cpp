#include "host/display/sdl/desktop.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <cstdlib>

namespace host::sdl {

namespace {

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

// SDL's stand-in drivers draw nowhere. SDL falls back to them silently when no desktop can be
// reached, so a full-screen program started without DISPLAY would run invisibly and never end; they count
// as a display only when a person names them in SDL_VIDEODRIVER (which may list several).
bool is_invisible_driver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool driver_requested(std::string_view driver) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (!env) return false;
    std::string_view list = env;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// No desktop is named at all. SDL would then try Wayland's default socket, whose library
// prints a complaint of its own when XDG_RUNTIME_DIR is unset, and end on an invisible driver;
// a person is better served by one line that says what to set.
bool no_desktop_named() {
    return !env_set("SDL_VIDEODRIVER") && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") &&
           !env_set("WAYLAND_SOCKET");
}

std::string no_display_reason() {
    std::string reason = "no display could be opened";
    const char* sdl_error = SDL_GetError();
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
        reason += " (set DISPLAY or WAYLAND_DISPLAY)";
    else if (sdl_error && *sdl_error)
        reason += std::string(" (") + sdl_error + ")";
    return reason;
}

// The X connection SDL draws through, or nullptr on another desktop (Wayland).
::Display* x11_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.display;
#else
    (void)window;
#endif
    return nullptr;
}

unsigned long x11_window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) return info.info.x11.window;
#else
    (void)window;
#endif
    return 0;
}

void take_focus(SDL_Window* window) {
    SDL_RaiseWindow(window);
#if defined(SDL_VIDEO_DRIVER_X11)
    // With no window manager nobody answers SDL's activation request.
    if (::Display* x = x11_connection(window); x && !window_manager_present(window)) {
        XSetInputFocus(x, x11_window(window), RevertToParent, CurrentTime);
        XFlush(x);
    }
#endif
}

// True unless the desktop is a bare X server. A window manager that follows the desktop
// conventions names a window of its own on the root window; without one, nobody answers a
// full-screen request, and SDL waits a tenth of a second for the answer, both when the window
// appears and when it goes.
bool window_manager_present(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (::Display* x = x11_connection(window)) {
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                              &count, &after, &data);
        if (data) XFree(data);
        return status == Success && type == XA_WINDOW && count == 1;
    }
#else
    (void)window;
#endif
    return true;  // a Wayland compositor, or another desktop, manages every window
}

// Xwayland names its outputs XWAYLAND0, XWAYLAND1, ... (and SDL its displays after them, no
// monitor telling it a name of its own); later versions also offer an extension of that name.
// A rootless Xwayland always has its compositor's window manager; a rootful one without any is
// a bare X server like another.
bool compositor_manages_x11(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* x = x11_connection(window);
    if (!x || !window_manager_present(window)) return false;
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(x, "XWAYLAND", &opcode, &event, &error)) return true;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        const char* name = SDL_GetDisplayName(i);
        if (name && std::string_view(name).starts_with("XWAYLAND")) return true;
    }
#else
    (void)window;
#endif
    return false;
}

// Asks the window manager to show a window full screen from the moment it appears, as a
// property set before it is mapped. SDL's own request (SDL_SetWindowFullscreen) is made after
// mapping and waits a tenth of a second for the window to change, both as it appears and as
// it goes, even when the window already covers the screen; a full-screen window must be up and gone
// at once. On desktops other than X11 SDL's request is what there is.
void ask_for_full_screen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Display* x = info.info.x11.display;
        const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
        Atom full_screen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(x, info.info.x11.window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&full_screen), 1);
        return;
    }
#endif
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace host::sdl
