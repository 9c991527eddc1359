// The display people see: the host's screen shown through SDL2 on X11 or Wayland, full screen
// for the saver and in a window for setup. SDL itself stays behind this header, so nothing
// else in the host depends on it.
#pragma once

#include <memory>

#include "host/display/display.h"

namespace host {

// A display that is not open yet; Display::open() starts SDL and makes the window.
std::unique_ptr<Display> make_sdl_display();

}  // namespace host
