// A display in a window another program made and owns, given by its X window id: a screen
// saver framework's window, or a preview. The host's screen is the window's contents at the
// window's size, following it when it is resized. Nothing else is done to the window: no
// input is taken from it, nothing is grabbed, mapped, raised or focused, and the cursor is
// left as its owner set it. When the window goes away, the display says so once and asks the
// program to quit, and the run is a failure (Display::lost).
#pragma once

#include <memory>

#include "host/display/display.h"

namespace host {

// `window` 0 is the root window of the X server DISPLAY names.
std::unique_ptr<Display> make_x11_window_display(unsigned long window);

}  // namespace host
