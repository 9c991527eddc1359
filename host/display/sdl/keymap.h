// Keyboard translation for the SDL display: from SDL's key codes to the Win16 virtual keys
// and ANSI characters that the host's keyboard messages carry.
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

// The character a US keyboard types for `key` under the modifiers `mod`; 0 for none.
char typed_char(SDL_Keycode key, uint16_t mod);

}  // namespace host::sdl
