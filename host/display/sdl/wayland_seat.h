// A look at a Wayland compositor before SDL starts on it. SDL 2.26's Wayland driver crashes
// in SDL_Init on a compositor that offers no input seat (weston's headless back end, for
// one), so the display asks the compositor's registry first and can refuse with a reason.
#pragma once

#include <string>

namespace host::sdl {

// True when SDL's video start-up will try Wayland before anything else: SDL_VIDEODRIVER
// names it first, or names nothing and no X display is set (SDL 2.26 prefers X11).
bool wayland_comes_first();

// "" when the compositor SDL would reach has an input seat, or cannot be reached (SDL then
// says why itself); otherwise the reason, for people.
std::string wayland_seat_missing();

}  // namespace host::sdl
