// Keyboard translation for the Wayland display: from the keysyms of the user's layout
// (libxkbcommon) to the Win16 virtual keys, and from the characters they type to the ANSI
// set (Windows-1252) that the host's keyboard messages carry.
#pragma once

#include <cstdint>

namespace host::wayland {

// The Win16 virtual key of a key whose unshifted keysym is `keysym`; 0xFF for a key Windows
// 3.1 has no code for, so that the key still reaches the program. `keypad_digit` is the digit
// a keypad key types with Num Lock on (0..9), -1 for any other key: the keypad's virtual keys
// do not change with Num Lock.
uint8_t virtual_key(uint32_t keysym, int keypad_digit);

// The Windows-1252 character for a Unicode code point; 0 for one the set lacks.
char ansi_char(uint32_t code_point);

}  // namespace host::wayland
