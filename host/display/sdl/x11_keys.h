// A key event of the X server as the host's input: the virtual key, the scan code and the
// character, by the layout and the group the X server has for the keyboard at that moment.
// The lock's connection and SDL's both read keys through it.
#pragma once

#include "host/display/display.h"
#include "host/display/xkb/keys.h"

struct _XDisplay;
union _XEvent;

namespace host::sdl {

// `event` is a KeyPress or a KeyRelease. `refused` is set when the key typed a character
// the ANSI set does not have (its KeyDown then carries none).
InputEvent x11_key_event(_XEvent& event, xkb::Composer& composer, bool& refused);

}  // namespace host::sdl
