// The desktop's bell for the SDL display. On X11 it is the X server's bell, rung on SDL's own
// connection; SDL has no bell of its own.
#pragma once

struct SDL_Window;

namespace host {

// Rings the bell of the desktop `window` is on, once; false where there is none to ring.
bool ring_bell(SDL_Window* window);

}  // namespace host
