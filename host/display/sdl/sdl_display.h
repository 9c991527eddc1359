// The display people see: the host's screen shown through SDL2 on X11 or Wayland, full screen
// over every monitor, or a desktop of its own in a window. SDL itself stays behind this header, so nothing
// else in the host depends on it.
#pragma once

#include <memory>

#include "host/display/display.h"

namespace host {

// A display that is not open yet; Display::open() starts SDL and makes the window.
std::unique_ptr<Display> make_sdl_display();

}  // namespace host
