// The host's fonts as they are installed here: the sizes each request stands for, the
// pixel size picked to fit them, and drawing glyphs through a clip.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/gdi/raster.h"
#include "host/text/ansi.h"
#include "host/text/draw_text.h"
#include "host/text/font.h"
#include "host/text/font_loader.h"
#include "host/text/known_fonts.h"

namespace {

using host::Rect;
using host::Region;
using host::Size;
using namespace host::text;

// Checks which font files the host picks, how big their cells come out and which pixels drawing
// changes, against fonts really installed. The drawing tests take shared Font objects from
// dialog_font and bold_font, draw through draw_line onto a private white Canvas, then compare
// pixels or the returned rectangle. The file tests go a step lower: a request from font_request
// goes to find_font_file, and the file found goes to load_font_file. Tests that change
// FONTCONFIG_FILE put it back, because the variable belongs to the whole process and later lookups
// read it.
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Throws when there is no font, so a machine without one fails the calling test with a message
// before a null pointer is dereferenced. The reference is to the shared font, not a copy, which
// lets tests compare addresses.
const Font& dialog_font() {
    const Font* font = font_for("MS Sans Serif", 8);
    if (!font) throw std::runtime_error("no dialog font installed");
    return *font;
}

const Font& bold_font() {
    const Font* font = system_font();
    if (!font) throw std::runtime_error("no system font installed");
    return *font;
}

// A white surface of its own, to draw into and read back.
struct Canvas {
    // The surface keeps a raw pointer into pixels, so pixels must stay declared before it and must
    // not be resized. The last w is the row length that at() also relies on: with width 40, pixel
    // (3, 2) is element 83.
    Canvas(int w, int h) : pixels(static_cast<size_t>(w) * h, 0xFFFFFF), surface{pixels.data(), w, h, w} {}
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * surface.width + x]; }
    Region all() const { return Region({0, 0, surface.width, surface.height}); }
    std::vector<uint32_t> pixels;
    host::Surface surface;
};

// One line of text with the top-left of its first cell at (x, y), drawn through GDI's raster.
Rect draw_line(const Font& font, const host::Surface& surface, const Region& clip, int x, int y, const char* text) {
    // Rect holds edges, not a size: the box runs from (x, y) to the right and bottom ends of the
    // surface, so long or tall text is not cut early. DrawNoPrefix keeps "&" as a character of its
    // own, and DrawSingleLine keeps line-end bytes from starting a new line; the tests that draw
    // every byte value need both.
    const Rect box{x, y, surface.width, surface.height};
    return host::Raster(surface, clip).text(font, box, text, DrawSingleLine | DrawNoPrefix, host::Paint{0x000000});
}

// The inputs are face and points; bold, cell and base are what font_request must answer for them.
// The row number only labels failures.
struct RequestCase {
    int row;
    const char* face;
    int points;
    bool bold;
    int cell;
    Size base;
};

// "Helv" gives the same answer as "MS Sans Serif", and 0 points the same as 8. An empty face name
// means the bold system font, whose 16-pixel cell does not depend on the points, as rows 4 and 5
// show.
const RequestCase kRequestCases[] = {
    {1, "MS Sans Serif", 8, false, 13, {6, 13}},
    {2, "MS Sans Serif", 10, false, 16, {8, 16}},
    {3, "Helv", 8, false, 13, {6, 13}},
    {4, "", 8, true, 16, {8, 16}},
    {5, "", 12, true, 16, {8, 16}},
    {6, "MS Sans Serif", 0, false, 13, {6, 13}},
};

TEST(TextFont, RequestTable) {
    for (const RequestCase& c : kRequestCases) {
        const FontRequest request = font_request(c.face, c.points);
        EXPECT_EQ(request.bold, c.bold) << "row " << c.row;
        EXPECT_EQ(request.cell_height, c.cell) << "row " << c.row;
        EXPECT_EQ(request.base_units, c.base)
            << "row " << c.row << ": " << request.base_units.width << " x " << request.base_units.height;
    }
}

TEST(TextFont, DialogAndSystemFontsHaveTheCellsOf31) {
    const Font& dialog = dialog_font();
    EXPECT_EQ(dialog.metrics().height, 13);
    EXPECT_EQ(dialog.metrics().base_units, (Size{6, 13}));
    const Font& system = bold_font();
    EXPECT_EQ(system.metrics().height, 16);
    EXPECT_EQ(system.metrics().base_units, (Size{8, 16}));
    // With integer halves, the ascent must be 7 to 12 in the 13-pixel cell and 9 to 15 in the
    // 16-pixel one, so there is always room below the baseline.
    for (const Font* font : {&dialog, &system}) {
        EXPECT_GT(font->metrics().ascent, font->metrics().height / 2);
        EXPECT_LT(font->metrics().ascent, font->metrics().height);
    }
    // One font per request, whatever the case of the face name; no face is the system font.
    EXPECT_EQ(font_for("ms sans serif", 8), &dialog);
    EXPECT_EQ(font_for("", 8), &system);
}

TEST(TextFont, AverageLetterFitsTheBaseUnit) {
    for (const Font* font : {&dialog_font(), &bold_font()}) {
        const int sum = font->text_width(kLetters);
        // Rounds the mean width of the 52 letters to the nearest pixel without fractions. A sum of
        // 312 gives 312 / 26 = 12, then 13 / 2 = 6; a sum of 338 gives 13, then 14 / 2 = 7, which
        // is too wide for a base unit of 6.
        const int average = (sum / 26 + 1) / 2;
        const int base = font->metrics().base_units.width;
        EXPECT_LE(average, base) << "52 letters take " << sum << " pixels";
        // The largest size that fits is taken, so the average is not far below.
        EXPECT_GE(average, base - 1) << "52 letters take " << sum << " pixels";
    }
}

TEST(TextFont, BoldSystemFontIsWiderThanTheDialogFont) {
    EXPECT_GT(bold_font().text_width("Password:"), dialog_font().text_width("Password:"));
    EXPECT_GT(bold_font().text_width(kLetters), dialog_font().text_width(kLetters));
}

TEST(TextFont, DrawingWritesOnlyInsideTheClip) {
    const Font& font = dialog_font();
    const int width = font.text_width("Password:");
    Canvas canvas(width + 8, 20);
    // The clip covers the left half of the text and a band that misses it, above.
    const Rect half{0, 0, 4 + width / 2, 20};
    const Region clip(half);
    // The returned rectangle must enclose every pixel that was changed; the loop below holds it to
    // that as well as to the clip.
    const Rect changed = draw_line(font, canvas.surface, clip, 4, 3, "Password:");
    int inside = 0;
    for (int y = 0; y < canvas.surface.height; ++y) {
        for (int x = 0; x < canvas.surface.width; ++x) {
            // Anything not white counts as ink and must then be pure black, so blended edge pixels
            // would fail. The checks are ASSERTs to stop at the first bad pixel instead of
            // reporting hundreds.
            if (canvas.at(x, y) == 0xFFFFFF) continue;
            ASSERT_EQ(canvas.at(x, y), 0x000000u) << "(" << x << ", " << y << ")";
            ASSERT_TRUE(half.contains({x, y})) << "pixel (" << x << ", " << y << ") outside the clip";
            ASSERT_TRUE(changed.contains({x, y})) << "pixel (" << x << ", " << y << ") outside the returned rectangle";
            ASSERT_GE(y, 3) << "ink above the cell";
            ASSERT_LT(y, 3 + font.metrics().height) << "ink below the cell";
            ++inside;
        }
    }
    // Without this the test would pass on a blank canvas, since the loop skips every white pixel.
    EXPECT_GT(inside, 0);
    EXPECT_FALSE(changed.empty());
}

TEST(TextFont, DrawingIsRepeatable) {
    for (const Font* font : {&dialog_font(), &bold_font()}) {
        // The same font object draws twice onto separate surfaces, so anything the first drawing
        // left behind in the font would show up as a difference in the second.
        Canvas first(90, 20), second(90, 20);
        const Rect a = draw_line(*font, first.surface, first.all(), 2, 1, "Password:");
        const Rect b = draw_line(*font, second.surface, second.all(), 2, 1, "Password:");
        EXPECT_EQ(a, b);
        EXPECT_EQ(first.pixels, second.pixels);
        EXPECT_FALSE(a.empty());
    }
}

// Each ANSI character alone, as pixels.
std::vector<uint32_t> glyph_pixels(const Font& font, uint8_t ansi) {
    // Size and origin are the same for every call, so two results can be compared as whole
    // vectors. A 16-pixel cell starting at row 2 ends at row 18 and still fits.
    Canvas canvas(40, 20);
    const char text[2] = {static_cast<char>(ansi), '\0'};
    draw_line(font, canvas.surface, canvas.all(), 8, 2, text);
    return canvas.pixels;
}

TEST(TextFont, EveryCharacterStaysInItsCell) {
    for (const Font* font : {&dialog_font(), &bold_font()}) {
        const int height = font->metrics().height;
        // Starts at 1 because a zero byte would end the string and draw nothing.
        for (int c = 1; c < 256; ++c) {
            // The canvas goes on well below the cell: with a 16-pixel cell the text ends at row 26
            // of 40, so ink that runs too low is still drawn and shows in the returned rectangle.
            Canvas canvas(60, 40);
            const char text[2] = {static_cast<char>(c), '\0'};
            const Rect changed = draw_line(*font, canvas.surface, canvas.all(), 20, 10, text);
            // A character without ink, such as the blank, returns an empty rectangle whose edges
            // say nothing about the cell.
            if (changed.empty()) continue;
            EXPECT_GE(changed.top, 10) << "character 0x" << std::hex << c;
            EXPECT_LE(changed.bottom, 10 + height) << "character 0x" << std::hex << c;
        }
    }
}

TEST(TextFont, BytesWithoutACharacterShowTheMissingBox) {
    const Font& font = dialog_font();
    // Byte 0x81 has no character in Windows-1252, so its picture serves as the reference box. It
    // must differ from a blank, or the comparisons below would also hold for a font that draws
    // nothing for such bytes.
    const std::vector<uint32_t> box = glyph_pixels(font, 0x81);
    const std::vector<uint32_t> blank = glyph_pixels(font, ' ');
    EXPECT_NE(box, blank);
    for (uint8_t c : {0x01, 0x09, 0x7F, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(glyph_pixels(font, c), box) << "character 0x" << std::hex << int(c);
    }
    // The euro sign and the curly quotes of 0x80..0x9F are real characters, not boxes.
    for (uint8_t c : {0x80, 0x91, 0x93, 0x99}) {
        EXPECT_NE(glyph_pixels(font, c), box) << "character 0x" << std::hex << int(c);
    }
    // The soft hyphen is drawn as an ordinary hyphen, neither hidden nor boxed.
    EXPECT_EQ(glyph_pixels(font, 0xAD), glyph_pixels(font, '-'));
}

TEST(TextFont, AnsiIsWindows1252) {
    // The C library's own table of the code page, byte by byte.
    iconv_t cd = iconv_open("UTF-32LE", "CP1252");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        char in[1] = {static_cast<char>(b)};
        unsigned char out[4] = {};
        char* in_p = in;
        char* out_p = reinterpret_cast<char*>(out);
        size_t in_left = 1, out_left = 4;
        // Puts the converter back in its initial state, so a byte that failed to convert cannot
        // affect the next one. The pointers and counts above are set afresh each time because
        // iconv moves them.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool defined = iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<size_t>(-1);
        // Joins the bytes lowest first: 0x80 converts to AC 20 00 00, which gives 0x20AC. The top
        // byte is widened before its shift so that it cannot overflow a signed int. An undefined
        // byte is expected to give 0.
        const char32_t expected = defined ? (out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24) : 0;
        EXPECT_EQ(unicode_of_ansi(static_cast<uint8_t>(b)), expected) << "byte 0x" << std::hex << b;
    }
    iconv_close(cd);
}

TEST(TextFont, AFileThatCannotBeOpenedGivesNoFont) {
    std::string error;
    EXPECT_EQ(load_font_file({"/nonexistent/vorn-no-such-font.ttf", 0, false, ""}, font_request("MS Sans Serif", 8), error),
              nullptr);
    EXPECT_NE(error.find("vorn-no-such-font.ttf"), std::string::npos) << error;
}

TEST(TextFont, ARegularFaceMadeBoldHasMoreInkAndWiderLetters) {
    // A machine with only a regular face draws the bold system font by emboldening it.
    std::string error;
    const FontRequest request = font_request("", 0);
    // The file is looked up with the regular request but loaded below with the bold system
    // request. Both loads thus share one file and one request, and embolden is the only difference
    // between them.
    const std::optional<FontFile> file = find_font_file(font_request("MS Sans Serif", 8), error);
    ASSERT_TRUE(file) << error;
    FontFile bold = *file;
    bold.embolden = true;
    const std::unique_ptr<MaskFont> plain = load_font_file(*file, request, error);
    const std::unique_ptr<MaskFont> made = load_font_file(bold, request, error);
    ASSERT_TRUE(plain && made) << error;
    int plain_ink = 0, made_ink = 0, plain_width = 0, made_width = 0;
    for (const char* c = kLetters; *c; ++c) {
        const uint8_t ansi = static_cast<uint8_t>(*c);
        for (const MaskFont* font : {plain.get(), made.get()}) {
            const host::Mask m = font->glyph(ansi).mask;
            // A reference to the running total of whichever font is being counted, so a single
            // loop serves both.
            int& ink = font == plain.get() ? plain_ink : made_ink;
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) ink += m.bits[y * m.stride + x] != 0;
        }
        plain_width += plain->char_width(ansi);
        made_width += made->char_width(ansi);
    }
    // Demands over a tenth more ink: 1000 plain pixels need at least 1101 emboldened ones, so a
    // few stray pixels are not enough.
    EXPECT_GT(made_ink, plain_ink + plain_ink / 10);
    EXPECT_GE(made_width, plain_width);
    EXPECT_EQ(made->metrics().base_units, plain->metrics().base_units) << "the sizes stay those of the request";
}

// Runs `fn` with fontconfig set up from `conf_text` alone, and gives what it said on stderr.
template <class Fn>
std::string with_fontconfig(const std::string& conf_text, Fn fn) {
    // A file of this process's own: ctest runs the tests side by side.
    const std::filesystem::path conf =
        std::filesystem::path(testing::TempDir()) / ("vorn-test-fonts-" + std::to_string(getpid()) + ".conf");
    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before fn makes fontconfig read it.
    std::ofstream(conf) << conf_text;
    const char* old = std::getenv("FONTCONFIG_FILE");
    // Copied before setenv, which may invalidate the text getenv pointed to. Afterwards old is
    // only tested for null, to tell a variable that was unset from one that was empty.
    const std::string saved = old ? old : "";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    testing::internal::CaptureStderr();
    fn();
    const std::string said = testing::internal::GetCapturedStderr();
    if (old) {
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    } else {
        unsetenv("FONTCONFIG_FILE");
    }
    std::filesystem::remove(conf);
    return said;
}

TEST(TextFont, TheHostsFacesAreTheOnesDrawn) {
    for (const char* face : {"MS Sans Serif", "Helv", ""}) {
        std::string error;
        const std::optional<FontFile> file = find_font_file(font_request(face, 8), error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->family, "Liberation Sans") << "face \"" << face << "\"";
        // An empty face name is the system font and must come from the bold file; the named faces
        // come from the regular one.
        EXPECT_NE(file->path.find(*face ? "LiberationSans-Regular" : "LiberationSans-Bold"), std::string::npos)
            << file->path;
    }
}

TEST(TextFont, WithoutTheHostsFaceTheNearestSansIsUsedAndSaidOnce) {
    const char* dejavu = "/usr/share/fonts/truetype/dejavu";
    if (!std::filesystem::exists(std::string(dejavu) + "/DejaVuSans.ttf")) GTEST_SKIP() << "DejaVu Sans is not installed";
    const Font* first = nullptr;
    const Font* second = nullptr;
    // The machine's own rules (which family "sans-serif" means) over a font folder without
    // the host's face.
    const std::string conf = std::string("<?xml version=\"1.0\"?>\n<fontconfig><dir>") + dejavu +
                             "</dir><include ignore_missing=\"yes\">/etc/fonts/conf.d</include></fontconfig>\n";
    // The two sizes are separate requests, so the second needs a font of its own, yet the notice
    // about the replaced face must appear only once. The face name is used by no other test here,
    // so no earlier request can have answered it.
    const std::string said = with_fontconfig(conf, [&] {
            first = font_for("Vorn Fallback Face", 10);
            second = font_for("Vorn Fallback Face", 12);
        });
    ASSERT_NE(first, nullptr) << said;
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(first->metrics().base_units, (Size{8, 16})) << "the sizes stay those of the request";
    EXPECT_NE(said.find("Liberation Sans"), std::string::npos) << said;
    EXPECT_NE(said.find("DejaVu Sans"), std::string::npos) << said;
    // Counting line ends is what proves a single notice; the searches above would also succeed on
    // a repeated one.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(TextFont, NoInstalledFontGivesNullAndOneLine) {
    // A fontconfig set-up that knows no font directory, as on a machine without fonts.
    const Font* first = nullptr;
    const Font* second = nullptr;
    // The same request is made twice: both calls must give null, but only the first may report it.
    const std::string said = with_fontconfig("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", [&] {
        first = font_for("Vorn Test Face", 9);
        second = font_for("Vorn Test Face", 9);
    });
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(said.find("Vorn Test Face"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace

TEST(TextFont, TheHostsFacesAreLookedForInTheKnownFoldersFirst) {
    // Folders of a machine: one without the faces, one where a folder has the regular
    // face's name, one with both files.
    const std::filesystem::path root =
        std::filesystem::path(testing::TempDir()) / ("vorn-known-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "empty");
    std::filesystem::create_directories(root / "odd" / "LiberationSans-Regular.ttf");
    std::filesystem::create_directories(root / "both");
    // The contents are not font data; the lookup is expected to go by folder, name and kind of
    // file alone.
    std::ofstream(root / "both" / "LiberationSans-Regular.ttf") << "regular";
    std::ofstream(root / "both" / "LiberationSans-Bold.ttf") << "bold";
    const std::string empty = (root / "empty").string(), odd = (root / "odd").string(), both = (root / "both").string();
    // The folder with the real files comes last, so the search has to pass both an empty folder
    // and a directory bearing the file's name. These arrays point into the strings above, and the
    // spans in cases point into the arrays, so all of them must outlive the loop.
    const char* all[] = {empty.c_str(), odd.c_str(), both.c_str()};
    const char* none[] = {empty.c_str(), odd.c_str()};
    struct Case {
        const char* family;
        bool bold;
        std::span<const char* const> folders;
        std::optional<std::string> expected;
    } cases[] = {
        {"Liberation Sans", false, all, both + "/LiberationSans-Regular.ttf"},
        {"Liberation Sans", true, all, both + "/LiberationSans-Bold.ttf"},
        {"Liberation Sans", false, none, std::nullopt},  // a folder of that name is no file
        {"Liberation Sans", true, {}, std::nullopt},
        {"DejaVu Sans", false, all, std::nullopt},  // a family whose file the host does not know
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(known_font_file(cases[i].family, cases[i].bold, cases[i].folders), cases[i].expected) << "row " << i;
    }
    std::filesystem::remove_all(root);
}

TEST(TextFont, AFontconfigSetUpTheEnvironmentNamesIsAskedInstead) {
    // The tests run under a set-up of their own (FONTCONFIG_FILE): fontconfig is asked.
    ASSERT_TRUE(fontconfig_named());
    std::string error;
    const std::optional<FontFile> asked = find_font_file(font_request("MS Sans Serif", 8), error);
    ASSERT_TRUE(asked) << error;
    // The known flag tells the two routes apart: false when fontconfig answered, true when the
    // file came from the known folders.
    EXPECT_FALSE(asked->known);
    // Without one, the known folders, where the project's set-up installs the faces, give the
    // same file fontconfig gives.
    const std::string saved = std::getenv("FONTCONFIG_FILE");
    unsetenv("FONTCONFIG_FILE");
    // The same request as before the variable was removed, so an answer remembered from the first
    // lookup would fail the check of the flag below.
    const std::optional<FontFile> known = find_font_file(font_request("MS Sans Serif", 8), error);
    const std::optional<FontFile> bold = find_font_file(font_request("", 0), error);
    // Restored before the next ASSERT, which leaves the test at once on failure and would
    // otherwise let later tests run without their set-up.
    setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    ASSERT_TRUE(known && bold) << error;
    EXPECT_TRUE(known->known);
    EXPECT_EQ(known->path, asked->path);
    EXPECT_EQ(known->family, "Liberation Sans");
    EXPECT_NE(bold->path.find("LiberationSans-Bold.ttf"), std::string::npos) << bold->path;
}
