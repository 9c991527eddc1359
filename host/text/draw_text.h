// Text layout as DrawText does it for the controls: "&" mnemonics, word wrapping,
// alignment. Layout is pure and works with any width function, so it is tested without
// fonts; drawing hands the glyph masks and underlines it places to a sink (GDI's raster
// clips and paints them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/text/font.h"

namespace host::text {

enum DrawFlags : unsigned {
    DrawLeft = 0,
    DrawCenter = 1,
    DrawRight = 2,
    DrawVCenter = 4,    // with DrawSingleLine: centred vertically in the box
    DrawWordBreak = 8,  // wrap at blanks to the box's width
    DrawSingleLine = 16,
    DrawNoPrefix = 32,  // "&" is an ordinary character
};

// A text with its "&" prefixes taken out: "&&" becomes "&", "&x" becomes x underlined.
struct PrefixedText {
    std::string text;
    int underline = -1;  // index in `text` of the underlined character, -1 for none
};
PrefixedText strip_prefix(std::string_view ansi);
// The row of a line's cell, counted from its top, that a mnemonic's underline lies on: the
// one below the baseline.
int underline_row(const FontMetrics& metrics);
// The mnemonic character of a control text (the one after a single "&"), 0 if none.
char mnemonic_of(std::string_view ansi);

struct LineSpan {
    size_t begin = 0;  // into the text, end exclusive
    size_t end = 0;
};
using WidthFn = std::function<int(std::string_view)>;
// Breaks `text` into lines no wider than `width` at blanks (a word wider than the line is
// broken where it overflows); "\n" ends a line. Blanks at a break are dropped.
std::vector<LineSpan> wrap_lines(std::string_view text, int width, const WidthFn& measure);

// Where laid-out text goes: each glyph's mask with its top-left pixel at `at`, and the
// solid rectangles of underlines, in the coordinates of the box the text was laid out in.
class TextSink {
public:
    virtual void glyph(Point at, const Mask& mask) = 0;
    virtual void rule(const Rect& r) = 0;

protected:
    ~TextSink() = default;
};

// Lays `ansi` out in `box` and hands what is to be drawn to `sink`. Lines that start below
// the box are left out; the sink cuts the rest to the box.
void draw_text(const Font& font, const Rect& box, std::string_view ansi, unsigned flags, TextSink& sink);
// The size the text takes with these flags when wrapped to `width`.
Size measure_text(const Font& font, std::string_view ansi, int width, unsigned flags);

}  // namespace host::text
