// Keys as the desktop names them (XKB keysyms, the same numbers on X11 and Wayland) turned
// into what a Windows 3.1 program sees: a virtual key for WM_KEYDOWN, and for WM_CHAR the
// character in the ANSI set (Windows-1252) that the user's layout typed, dead keys and
// compose sequences included.
#pragma once

#include <cstdint>
#include <memory>

struct xkb_compose_state;

namespace host::xkb {

// The Win16 virtual key of a key: `keysym` is what the key gives at the layout's first level
// (no Shift), `keycode` the evdev key code (X key code minus 8). Letters follow the layout, as
// Windows' VK_A.. do; the digit row and the punctuation keys are named by their place, as on a
// US keyboard; 0xFF when the key has no virtual key.
uint8_t virtual_key(uint32_t keysym, uint32_t keycode);

// What one key press types.
struct Typed {
    enum Kind {
        Nothing,  // no character: a modifier, a function key, or a dead key waiting for the next
        Char,     // `ansi`, the character in the ANSI set
        Refused,  // a character the ANSI set does not have; the user hears the bell
    } kind = Nothing;
    uint8_t ansi = 0;
};

// Turns the keysyms of key presses into characters, through the compose table of the user's
// locale: a dead key or a compose sequence types one character once it is complete.
class Composer {
public:
    Composer();
    ~Composer();
    Composer(const Composer&) = delete;
    Composer& operator=(const Composer&) = delete;

    // `keysym` is what the key gives with the modifiers held (Shift, the layout's level
    // keys); `ctrl` is whether Ctrl is held: such a key is an accelerator and types nothing.
    Typed press(uint32_t keysym, bool ctrl);

private:
    struct Table;
    std::unique_ptr<Table> m_table;
};

}  // namespace host::xkb
