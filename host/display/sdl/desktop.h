// What the desktop behind SDL is: which video driver SDL took and whether a person asked for
// it, the X connection and window manager on X11, and how a window is asked for full screen.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

struct _XDisplay;

namespace host::sdl {

// SDL's stand-in drivers (offscreen, dummy, evdev), which draw nowhere.
bool is_invisible_driver(std::string_view driver);
// True when SDL_VIDEODRIVER (which may list several) names `driver`.
bool driver_requested(std::string_view driver);
// No desktop is named at all: no SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY or WAYLAND_SOCKET.
bool no_desktop_named();
// "no display could be opened", with what to set or SDL's reason.
std::string no_display_reason();
// The X connection SDL draws `window` through, or nullptr on another desktop (Wayland).
_XDisplay* x11_connection(SDL_Window* window);
// The X window behind an SDL window, or 0 on another desktop (Wayland).
unsigned long x11_window(SDL_Window* window);
// True unless the desktop is a bare X server.
bool window_manager_present(SDL_Window* window);
// True when `window` is on Xwayland under a Wayland compositor's window manager (sway's, for
// one), which decides itself where a managed window goes and which X window has the focus.
bool compositor_manages_x11(SDL_Window* window);
// Raises `window` and asks for the keyboard focus: through the window manager where one runs
// (which may refuse), and from the X server itself on a bare one.
void take_focus(SDL_Window* window);
// Asks the window manager to show `window` full screen from the moment it appears.
void ask_for_full_screen(SDL_Window* window);

}  // namespace host::sdl
