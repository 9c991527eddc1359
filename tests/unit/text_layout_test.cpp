// Text layout as the controls draw it: "&" prefixes, word wrapping, and DrawText's
// alignment, underline and clipping, checked pixel by pixel with a hand-made block font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gdi/raster.h"
#include "host/text/draw_text.h"
#include "host/text/mask_font.h"

namespace {

using host::Rect;
using host::Region;
using host::Size;
using namespace host::text;

struct PrefixCase {
    int row;
    const char* in;
    const char* text;
    int underline;
    char mnemonic;
};

const PrefixCase kPrefixCases[] = {
    {1, "&OK", "OK", 0, 'O'},
    {2, "&&x", "&x", -1, '\0'},
    {3, "a&&b&c", "a&bc", 3, 'c'},
    {4, "Cancel&", "Cancel", -1, '\0'},
    {5, "Password:", "Password:", -1, '\0'},
    {6, "", "", -1, '\0'},
    {7, "&", "", -1, '\0'},
    {8, "&&&x", "&x", 1, 'x'},
    {9, "&a&b", "ab", 0, 'a'},
    {10, "Sa&ve && Exit", "Save & Exit", 2, 'v'},
    {11, "&&", "&", -1, '\0'},
};

TEST(TextLayout, PrefixTable) {
    for (const PrefixCase& c : kPrefixCases) {
        const PrefixedText p = strip_prefix(c.in);
        EXPECT_EQ(p.text, c.text) << "row " << c.row;
        EXPECT_EQ(p.underline, c.underline) << "row " << c.row;
        EXPECT_EQ(mnemonic_of(c.in), c.mnemonic) << "row " << c.row;
    }
}

// Every character 6 pixels wide, as a fixed-pitch font would be.
int six_each(std::string_view s) { return static_cast<int>(s.size()) * 6; }

struct WrapCase {
    int row;
    const char* text;
    int width;
    const char* lines;  // the lines joined with '|'
};

const WrapCase kWrapCases[] = {
    {1, "one two three", 100, "one two three"},
    {2, "one two three", 42, "one two|three"},
    {3, "one two three", 41, "one|two|three"},
    {4, "one two three", 18, "one|two|thr|ee"},
    {5, "abcdefghij", 24, "abcd|efgh|ij"},
    {6, "ab cdefghij", 30, "ab|cdefg|hij"},
    {7, "first\nsecond", 100, "first|second"},
    {8, "first\r\nsecond\rthird", 100, "first|second|third"},
    {9, "a\n\nb", 100, "a||b"},
    {10, "a\n", 100, "a"},
    {11, "\n", 100, ""},
    {12, "  indented", 100, "  indented"},
    {13, "  indented text", 60, "  indented|text"},
    {14, "word   next", 30, "word|next"},
    {15, "trail   ", 100, "trail   "},
    {16, "trail   ", 36, "trail"},
    {17, "abc", 5, "a|b|c"},
    {18, "a b", 0, "a|b"},
    {19, "one two\nthree four", 42, "one two|three|four"},
    {20, "      ", 24, "    "},
    {21, "\n\n", 100, "|"},
};

std::string joined(std::string_view text, const std::vector<LineSpan>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '|';
        out += text.substr(lines[i].begin, lines[i].end - lines[i].begin);
    }
    return out;
}

TEST(TextLayout, WrapTable) {
    for (const WrapCase& c : kWrapCases) {
        const std::vector<LineSpan> lines = wrap_lines(c.text, c.width, six_each);
        EXPECT_EQ(joined(c.text, lines), c.lines) << "row " << c.row << ": \"" << c.text << "\" in " << c.width;
        size_t previous_end = 0;
        for (const LineSpan& line : lines) {
            EXPECT_LE(previous_end, line.begin) << "row " << c.row;
            EXPECT_LE(line.begin, line.end) << "row " << c.row;
            previous_end = line.end;
        }
    }
}

TEST(TextLayout, EmptyTextHasNoLines) { EXPECT_TRUE(wrap_lines("", 100, six_each).empty()); }

// A font of solid blocks: every printable character is 4 pixels wide, its ink a 3 x 6 block
// at the top-left of an 8-pixel cell with the baseline at 6; a blank has no ink.
MaskFont block_font() {
    std::array<Glyph, 256> glyphs;
    for (int c = 0; c < 256; ++c) {
        glyphs[c].advance = 4;
        if (c <= ' ') continue;
        glyphs[c].width = 3;
        glyphs[c].height = 6;
        glyphs[c].mask.assign(18, 1);
    }
    return MaskFont({8, 6, {4, 8}}, std::move(glyphs));
}

class TextDraw : public testing::Test {
protected:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 24;
    static constexpr uint32_t kInk = 0x000080;

    TextDraw() : pixels(kWidth * kHeight, 0xFFFFFF), surface{pixels.data(), kWidth, kHeight, kWidth} {}

    Rect draw(const Rect& box, std::string_view text, unsigned flags) {
        const Region all({0, 0, kWidth, kHeight});
        return draw_through(all, box, text, flags);
    }
    Rect draw_through(const Region& clip, const Rect& box, std::string_view text, unsigned flags) {
        return host::Raster(surface, clip).text(font, box, text, flags, host::Paint{kInk});
    }
    bool ink(int x, int y) const { return pixels[y * kWidth + x] == kInk; }

    // The screen as text, '#' for ink and '.' for the background.
    std::string picture() const {
        std::string out;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) out += ink(x, y) ? '#' : '.';
            out += '\n';
        }
        return out;
    }
    // The columns of row `y` that hold ink, as a string of '#' and '.'.
    std::string row(int y) const { return picture().substr(static_cast<size_t>(y) * (kWidth + 1), kWidth); }

    MaskFont font = block_font();
    std::vector<uint32_t> pixels;
    host::Surface surface;
};

struct AlignCase {
    int row;
    unsigned flags;
    const char* first_row;  // row 2 of the picture: the ink of "ab" in a box from x 2 to 30
};

const AlignCase kAlignCases[] = {
    {1, DrawLeft, "..###.###......................."},
    {2, DrawCenter, "............###.###............."},
    {3, DrawRight, "......................###.###..."},
};

TEST_F(TextDraw, AlignmentTable) {
    for (const AlignCase& c : kAlignCases) {
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFF);
        const Rect changed = draw({2, 2, 30, 20}, "ab", c.flags);
        EXPECT_EQ(row(2), c.first_row) << "row " << c.row << "\n" << picture();
        EXPECT_EQ(changed.height(), 6) << "row " << c.row;
        EXPECT_EQ(changed.width(), 7) << "row " << c.row;
    }
}

TEST_F(TextDraw, SingleLineCentresVertically) {
    const Rect changed = draw({0, 2, kWidth, 22}, "ab", DrawSingleLine | DrawVCenter | DrawCenter);
    // The 8-pixel cell centred in 20 rows starts at 2 + 6; its ink takes rows 8..13.
    EXPECT_EQ(changed, (Rect{12, 8, 19, 14})) << picture();
    EXPECT_FALSE(ink(12, 7));
    EXPECT_TRUE(ink(12, 8));
    // Without DrawSingleLine the text stays at the top.
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFF);
    EXPECT_EQ(draw({0, 2, kWidth, 22}, "ab", DrawVCenter).top, 2);
}

TEST_F(TextDraw, PrefixUnderlinesOneCharacterBelowTheBaseline) {
    const Rect changed = draw({0, 0, kWidth, kHeight}, "a&bc", DrawLeft);
    // The underline is the row after the baseline (ascent 6), under "b" only: x 4..7.
    EXPECT_EQ(row(7), "....####........................") << picture();
    EXPECT_EQ(row(6), std::string(kWidth, '.'));
    EXPECT_EQ(changed, (Rect{0, 0, 11, 8}));
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFF);
    draw({0, 0, kWidth, kHeight}, "a&bc", DrawNoPrefix);
    EXPECT_EQ(row(0), "###.###.###.###.................") << picture();
    EXPECT_EQ(row(7), std::string(kWidth, '.'));
}

TEST_F(TextDraw, WrappedLinesPastTheBottomAreClipped) {
    // Three lines of 8 rows each in a box of 12 rows: the second is cut after 4 rows, the
    // third is not drawn at all.
    const Rect changed = draw({0, 0, 16, 12}, "ab cd ef", DrawWordBreak);
    const std::string expected =
        "###.###.........\n"
        "###.###.........\n"
        "###.###.........\n"
        "###.###.........\n"
        "###.###.........\n"
        "###.###.........\n"
        "................\n"
        "................\n"
        "###.###.........\n"
        "###.###.........\n"
        "###.###.........\n"
        "###.###.........\n";
    std::string actual;
    for (int y = 0; y < 12; ++y) actual += row(y).substr(0, 16) + '\n';
    EXPECT_EQ(actual, expected);
    for (int y = 12; y < kHeight; ++y) EXPECT_EQ(row(y), std::string(kWidth, '.')) << "row " << y << "\n" << picture();
    EXPECT_EQ(changed, (Rect{0, 0, 7, 12}));
}

TEST_F(TextDraw, DrawsOnlyInsideTheClipAndTheBox) {
    // A clip with a hole over part of "b" and "c", and a box that cuts "c" on the right.
    Region clip({0, 0, kWidth, kHeight});
    clip.subtract({5, 2, 9, 4});
    const Rect changed = draw_through(clip, {0, 0, 10, 20}, "abc", DrawLeft);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool block = y < 6 && x < 12 && x % 4 < 3;
            const bool in_hole = x >= 5 && x < 9 && y >= 2 && y < 4;
            const bool expected = block && x < 10 && !in_hole;
            ASSERT_EQ(ink(x, y), expected) << "pixel (" << x << ", " << y << ")\n" << picture();
        }
    }
    EXPECT_EQ(changed, (Rect{0, 0, 10, 6}));
    // Nothing is drawn when the clip and the box do not meet.
    const Region apart({20, 0, kWidth, kHeight});
    EXPECT_TRUE(draw_through(apart, {0, 0, 10, 20}, "abc", DrawLeft).empty());
}

struct MeasureCase {
    int row;
    const char* text;
    int width;
    unsigned flags;
    Size size;
};

const MeasureCase kMeasureCases[] = {
    {1, "&OK", 100, DrawLeft, {8, 8}},
    {2, "&OK", 100, DrawNoPrefix, {12, 8}},
    {3, "ab cd ef", 19, DrawWordBreak, {8, 24}},
    {4, "ab cd ef", 20, DrawWordBreak, {20, 16}},
    {5, "ab cd ef", 20, DrawLeft, {32, 8}},
    {6, "ab\ncdef", 100, DrawLeft, {16, 16}},
    {7, "ab\ncdef", 100, DrawSingleLine, {28, 8}},
    {8, "", 100, DrawLeft, {0, 0}},
};

TEST(TextLayout, MeasureTable) {
    const MaskFont font = block_font();
    for (const MeasureCase& c : kMeasureCases) {
        const Size size = measure_text(font, c.text, c.width, c.flags);
        EXPECT_EQ(size.width, c.size.width) << "row " << c.row;
        EXPECT_EQ(size.height, c.size.height) << "row " << c.row;
    }
}

}  // namespace
