#include "host/display/sdl/x11_bell.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace host {

bool ring_bell(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // At the user's own bell volume (0 leaves it as set), and sent now: the display may next
    // sleep on the connection without writing to it.
    XBell(info.info.x11.display, 0);
    XFlush(info.info.x11.display);
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace host
