// The Windows 3.1 look, drawn in one place: the modal frame and caption, push buttons with
// their bevels and the default button's heavy border, group boxes, the focus rectangle,
// borders, and the exclamation icon. Every control and frame calls these, so the look can be
// tested alone and changed here.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/gdi/canvas.h"
#include "host/geometry.h"
#include "host/text/font.h"

namespace host::look {

// The colour of a system colour index as a framebuffer value.
uint32_t sys(int color_index);

// A dialog's non-client area: the black edge, the four-pixel band and, for a window with
// a caption, the caption bar with its title and the system-menu box. `window` is the whole
// window in the canvas's coordinates. The caption and the sizing frame of an overlapped
// window are look_frame.h's.
void modal_frame(Canvas& c, const Rect& window, bool active);

struct ButtonFace {
    bool is_default = false;  // the heavy black border
    bool pressed = false;
    bool focused = false;
    bool enabled = true;
};
void push_button(Canvas& c, const Rect& r, std::string_view text, const text::Font* font, const ButtonFace& face);

// The dotted focus rectangle: every other pixel of a one-pixel outline, inverted, as
// DrawFocusRect draws it; drawing it twice takes it away.
void focus_rect(Canvas& c, const Rect& r);
// Where the focus rectangle goes around a text's extent (its cells): one row above and
// below the cells, so that no underline of a mnemonic lies on it, and two columns either side.
Rect focus_around(const Rect& text);

// The plain one-pixel black border (WS_BORDER), on the outside of `r`.
void border(Canvas& c, const Rect& r);

// A group box: the frame, its top line at the middle of the text's height, and the text
// near its left end on the background, cutting the line.
void group_box(Canvas& c, const Rect& r, std::string_view text, const text::Font* font, bool enabled);

// A scroll bar: the grey shaft in its black outline, a square arrow box at each end and the
// square raised thumb, all sharing their border pixel with the outline. Lengths run along
// the bar (x for a horizontal bar, y for a vertical one), from its top-left end.
enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
struct ScrollBarFace {
    bool vertical = false;
    int arrow = 0;          // the length of each arrow box, outline included
    int thumb_at = -1;      // where the thumb starts; -1: no thumb (an empty range)
    int thumb = 0;          // the thumb's length
    ScrollPart pressed = ScrollPart::None;  // drawn pushed in (an arrow) or inverted (a page area)
    bool enabled = true;
    bool caret = false;     // the focused bar's caret, an inverted block over the thumb
};
void scroll_bar(Canvas& c, const Rect& r, const ScrollBarFace& face);
// The raised face of a scroll-bar arrow box, its thumb or a combo box's button, inside its
// black outline: a pixel of highlight on the top and left, two of shadow on the bottom and
// right. Pressed, one pixel of shadow on the top and left and a flat face.
void raised_box(Canvas& c, const Rect& inside, bool pressed);

// A check box: the 13 x 13 box (with its "X" when checked) and the label after it, the
// focus rectangle around the label, the label in grey when disabled.
struct CheckBoxFace {
    bool checked = false;
    bool pressed = false;  // the box's border drawn heavy while the button is held
    bool focused = false;
    bool enabled = true;
};
void check_box(Canvas& c, const Rect& r, std::string_view label, const text::Font* font, const CheckBoxFace& face);

// The 32 x 32 exclamation icon: a yellow disc outlined in black with a black "!".
void exclamation_icon(Canvas& c, Point top_left);

}  // namespace host::look
