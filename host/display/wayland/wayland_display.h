// The display of a wlroots compositor (sway and its kind): the host's screen shown on overlay
// layer surfaces above every window and panel, one per output, and, while the desktop is held,
// all of the seat's input taken through the compositor's session lock or input inhibitor.
// libwayland-client and libxkbcommon stay behind this header.
#pragma once

#include <memory>
#include <string>

#include "host/display/display.h"

namespace host {

// True when the desktop is a Wayland compositor the program is to use directly: WAYLAND_DISPLAY
// is set and SDL_VIDEODRIVER names Wayland first or names nothing, whether or not Xwayland's
// DISPLAY is set too.
bool wayland_desktop();

// A display on the compositor of WAYLAND_DISPLAY for the real screen (Presentation::FullScreen),
// not open yet. nullptr when it cannot serve: with `why_not`, a reason for people, when the
// compositor offers no layer shell or no way to hold its input (no session lock and no input
// inhibitor); with none when the compositor cannot be reached or offers no input seat, which
// SDL's display explains itself.
std::unique_ptr<Display> make_wayland_display(std::string& why_not);

}  // namespace host
