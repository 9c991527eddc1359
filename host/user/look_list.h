// The Windows 3.1 look of list boxes and combo boxes: the items on white with the selected
// one in the highlight colours and the focus rectangle, and a drop-down list's field with
// its button (a down-pointing triangle over a short bar).
#pragma once

#include <string_view>
#include <vector>

#include "host/gdi/canvas.h"
#include "host/geometry.h"
#include "host/text/font.h"

namespace host::look {

struct ListFace {
    std::vector<std::string_view> lines;  // the items shown, from the top of the area
    int item_height = 0;
    int selected = -1;  // among `lines`; -1: none shown
    int focused = -1;   // the line with the focus rectangle; -1: none
    bool enabled = true;
};
// The items of a list in `area` (the client area less any scroll bar), on white.
void list_items(Canvas& c, const Rect& area, const text::Font* font, const ListFace& face);
// Where an item's text begins, from the left of its line.
int list_text_indent();

struct ComboFace {
    bool focused = false;  // the text in the highlight colours, in the focus rectangle
    bool enabled = true;
    bool pressed = false;  // the button held down
};
// A drop-down list's closed field: the black border, the chosen text and the button at the
// right, `button` pixels wide with the line it shares with the text.
void combo_field(Canvas& c, const Rect& r, int button, std::string_view text, const text::Font* font,
                 const ComboFace& face);

}  // namespace host::look
