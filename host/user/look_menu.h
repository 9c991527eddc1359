// The Windows 3.1 look of a popup menu: a white box in a black outline, black item text with
// underlined mnemonics, accelerator text at the right, the highlighted item in the selection
// colours, greyed items in grey, a check mark at the left of a checked item and separators
// as a black line. Part of the look module; kept apart from look.h only so that
// the two can change without touching each other.
#pragma once

#include <string>
#include <vector>

#include "host/gdi/canvas.h"
#include "host/geometry.h"
#include "host/text/font.h"

namespace host::look {

struct MenuLine {
    std::string text;   // with "&" before the mnemonic
    std::string accel;  // shown right-aligned ("Alt+F4"); may be empty
    bool enabled = true;  // false: drawn grey
    bool separator = false;
    bool checked = false;
};

// Where each line of a menu lies in a popup whose top-left corner is (0, 0), and the size of
// the popup around them.
struct MenuLayout {
    std::vector<Rect> lines;
    Size size;
};
MenuLayout menu_layout(const text::Font& font, const std::vector<MenuLine>& lines);

// Draws the popup into `whole` (its own rectangle, at the canvas origin) with `highlight`
// (-1: none) in the selection colours.
void popup_menu(Canvas& c, const Rect& whole, const text::Font& font, const std::vector<MenuLine>& lines,
                int highlight);

}  // namespace host::look
