// The 8-point dialog font and the bold system font drawn from bitmaps (host/text/bitmap_face.h):
// which requests they serve, their 3.1 metrics, and their magnification on a high-DPI desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/text/bitmap_face.h"
#include "host/text/font.h"
#include "host/text/font_loader.h"
#include "host/text/mask_font.h"

namespace {

using host::Size;
using namespace host::text;

struct FaceCase {
    int row;
    const char* face;
    int points;
    int scale;
    bool bitmap;
};

const FaceCase kFaceCases[] = {
    {1, "MS Sans Serif", 8, 1, true},
    {2, "MS Sans Serif", 8, 2, true},
    {3, "Helv", 8, 1, true},
    {4, "MS Sans Serif", 8, 3, true},
    {5, "MS Sans Serif", 10, 1, false},
    {6, "MS Sans Serif", 16, 1, false},  // a 26-pixel cell, but not twice the 8-point font
    {7, "", 0, 1, true},                 // the bold system font
    {8, "", 0, 2, true},
    {9, "", 12, 3, true},
};

TEST(TextBitmapFace, OnlyTheEightPointDialogFontAndTheSystemFontAreDrawnFromBitmaps) {
    for (const FaceCase& c : kFaceCases) {
        std::string error;
        const std::unique_ptr<MaskFont> font = load_bitmap_face(font_request(c.face, c.points, c.scale), error);
        EXPECT_EQ(font != nullptr, c.bitmap) << "row " << c.row << ": " << error;
        if (!font) continue;
        const FontRequest request = font_request(c.face, c.points, c.scale);
        EXPECT_EQ(font->metrics().height, request.cell_height) << "row " << c.row;
        EXPECT_EQ(font->metrics().base_units, request.base_units) << "row " << c.row;
    }
}

TEST(TextBitmapFace, TheDialogFontHasTheAscentAndAverageOf31) {
    const Font* font = font_for("MS Sans Serif", 8);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->metrics().ascent, 11);
    const int letters = font->text_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ((letters / 26 + 1) / 2, 6) << letters;
    // Stems of one pixel, as a bitmap made for 96 dpi has them.
    for (char stem : {'l', 'i', 'I', '|'}) EXPECT_EQ(font->glyph(static_cast<uint8_t>(stem)).mask.width, 1) << stem;
}

// Every pixel of the magnified glyph is the pixel of the source it covers.
void expect_magnified(const Font& source, const Font& big, int factor, int c) {
    const auto ansi = static_cast<uint8_t>(c);
    const GlyphImage s = source.glyph(ansi);
    const GlyphImage b = big.glyph(ansi);
    ASSERT_EQ(big.char_width(ansi), source.char_width(ansi) * factor) << "character " << c;
    ASSERT_EQ(b.left, s.left * factor) << "character " << c;
    ASSERT_EQ(b.top, s.top * factor) << "character " << c;
    ASSERT_EQ(b.mask.width, s.mask.width * factor) << "character " << c;
    ASSERT_EQ(b.mask.height, s.mask.height * factor) << "character " << c;
    for (int y = 0; y < b.mask.height; ++y)
        for (int x = 0; x < b.mask.width; ++x)
            ASSERT_EQ(b.mask.bits[y * b.mask.stride + x] != 0,
                      s.mask.bits[(y / factor) * s.mask.stride + x / factor] != 0)
                << "character " << c << " at (" << x << ", " << y << ")";
}

TEST(TextBitmapFace, MagnifyingRepeatsEveryPixel) {
    // A glyph with a pixel in each of its corners but one, offset from the pen.
    std::array<Glyph, 256> glyphs;
    glyphs['a'] = Glyph{4, -1, 2, 2, 3, {1, 0, 0, 1, 1, 0}};
    glyphs[' '] = Glyph{3, 0, 0, 0, 0, {}};
    const MaskFont small(FontMetrics{8, 6, Size{3, 8}}, std::move(glyphs));
    const std::unique_ptr<MaskFont> big = magnified(small, 3);
    EXPECT_EQ(big->metrics().height, 24);
    EXPECT_EQ(big->metrics().ascent, 18);
    EXPECT_EQ(big->metrics().base_units, (Size{9, 24}));
    for (int c : {'a', ' ', 'b'}) expect_magnified(small, *big, 3, c);
}

TEST(TextBitmapFace, TheSystemFontHasTheAscentAndAverageOf31AndTwoPixelStems) {
    const Font* font = system_font();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->metrics().ascent, 13);
    const int letters = font->text_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ((letters / 26 + 1) / 2, 8) << letters;
    for (char stem : {'l', 'i', 'I', '!'}) EXPECT_EQ(font->glyph(static_cast<uint8_t>(stem)).mask.width, 2) << stem;
    // Capitals 10 pixels high, standing on the baseline.
    const GlyphImage h = font->glyph('H');
    EXPECT_EQ(h.mask.height, 10);
    EXPECT_EQ(h.top + h.mask.height, 13);
}

TEST(TextBitmapFace, TheCharactersNotDrawnComeFromTheScalableBoldFace) {
    const FontRequest request = font_request("", 0);
    std::string error;
    const std::optional<FontFile> file = find_font_file(request, error);
    ASSERT_TRUE(file) << error;
    const std::unique_ptr<MaskFont> scalable = load_font_file(*file, request, error);
    ASSERT_NE(scalable, nullptr) << error;
    const Font* font = system_font();
    ASSERT_NE(font, nullptr);
    for (int c : {0xA9, 0x40, 0x80, 0xDF, 0xC6}) expect_magnified(*scalable, *font, 1, c);
}

// A character's ink as rows of the cell, from four pixels left of the pen.
std::vector<std::string> cell_of(const Font& font, int c) {
    const GlyphImage g = font.glyph(static_cast<uint8_t>(c));
    std::vector<std::string> rows(static_cast<size_t>(font.metrics().height), std::string(24, '.'));
    for (int y = 0; y < g.mask.height; ++y)
        for (int x = 0; x < g.mask.width; ++x)
            if (g.mask.bits[y * g.mask.stride + x]) rows[static_cast<size_t>(g.top + y)][static_cast<size_t>(g.left + x + 4)] = '#';
    return rows;
}

struct AccentCase {
    int row;
    int accented;
    char base;
    int first, last;  // the cell rows where the two are the same
};

const AccentCase kAccentCases[] = {
    {1, 0xC4, 'A', 3, 15},  // a mark above a capital, in the internal leading
    {2, 0xE9, 'e', 6, 15},  // above a small letter
    {3, 0xE7, 'c', 0, 12},  // below the baseline
    {4, 0xED, 'i', 6, 15},
    {5, 0x8A, 'S', 3, 15},
};

TEST(TextBitmapFace, AccentedLettersAreTheDrawnLetterAndAMark) {
    const Font* font = system_font();
    ASSERT_NE(font, nullptr);
    for (const AccentCase& c : kAccentCases) {
        const std::vector<std::string> accented = cell_of(*font, c.accented);
        const std::vector<std::string> base = cell_of(*font, c.base);
        EXPECT_EQ(font->char_width(static_cast<uint8_t>(c.accented)), font->char_width(static_cast<uint8_t>(c.base)))
            << "row " << c.row;
        bool mark = false;
        for (size_t y = 0; y < accented.size(); ++y) {
            const bool same_rows = static_cast<int>(y) >= c.first && static_cast<int>(y) <= c.last;
            if (same_rows) {
                EXPECT_EQ(accented[y], base[y]) << "row " << c.row << ", cell row " << y;
            } else if (accented[y].find('#') != std::string::npos) {
                mark = true;
            }
        }
        EXPECT_TRUE(mark) << "row " << c.row << ": no mark";
    }
    // The small i loses its dot under a mark: the two dots of its diaeresis stand apart.
    const std::string dots = cell_of(*font, 0xEF)[4];
    EXPECT_EQ(std::count(dots.begin(), dots.end(), '#'), 4) << dots;
}

TEST(TextBitmapFace, A16PixelRegularFontIsNotTheBoldSystemFont) {
    // MS Sans Serif 10 has the system font's cell and base units, but is regular.
    const Font* regular = font_for("MS Sans Serif", 10);
    ASSERT_NE(regular, nullptr);
    EXPECT_NE(regular, system_font());
    EXPECT_EQ(regular->glyph('l').mask.width, 1);
}

TEST(TextBitmapFace, AtScaleTwoBothFontsAreTheirDoublesEverywhere) {
    const Font* dialog_one = font_for("MS Sans Serif", 8, 1);
    const Font* dialog_two = font_for("MS Sans Serif", 8, 2);
    const Font* system_one = system_font(1);
    const Font* system_two = system_font(2);
    for (auto [one, two] : {std::pair{dialog_one, dialog_two}, std::pair{system_one, system_two}}) {
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(two->metrics().ascent, 2 * one->metrics().ascent);
        for (int c = 0; c < 256; ++c) expect_magnified(*one, *two, 2, c);
    }
}

}  // namespace
