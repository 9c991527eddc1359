// Keyboard translation for the SDL display: from SDL's key codes to the Win16 virtual keys
// and the control characters that the host's keyboard messages carry (the others come as
// text from SDL, by the user's layout).
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

namespace host::sdl {

// The Win16 virtual key for `key`; 0xFF for a key Windows 3.1 has no code for, so that the
// key still reaches the program (a program may wait for any key at all).
uint8_t virtual_key(SDL_Keycode key);

// The virtual key of the key at `scancode` by its place on a US keyboard, for the letters and
// the digits (a Cyrillic layout still has VK_A..VK_Z, on the same keys); 0xFF otherwise.
uint8_t virtual_key_at(SDL_Scancode scancode);

// The control character a key types (Backspace, Tab, Enter, Esc), for which SDL sends no
// text; 0 for any other key, or with Ctrl held.
char control_char(SDL_Keycode key, uint16_t mod);

}  // namespace host::sdl
