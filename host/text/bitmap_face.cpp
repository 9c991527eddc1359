#include "host/text/bitmap_face.h"

#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace host::text {

namespace {

// The two requests at 96 dpi.
constexpr int kDialogCell = 13;
constexpr int kDialogBase = 6;
constexpr int kSystemCell = 16;
constexpr int kSystemBase = 8;

// Where Debian's xfonts-100dpi puts the 11-pixel Helvetica (its Unicode-indexed file, which
// also has the Windows-1252 quotes and dashes), and where other systems keep the same file.
constexpr const char* kStrikePaths[] = {
    "/usr/share/fonts/X11/100dpi/helvR08.pcf.gz",
    "/usr/share/X11/fonts/100dpi/helvR08.pcf.gz",
};

// The whole factor a request is the font of that cell and base at, or 0 when it is another.
int factor_of(const FontRequest& r, bool bold, int cell, int base) {
    if (r.bold != bold || r.cell_height <= 0 || r.cell_height % cell) return 0;
    const int factor = r.cell_height / cell;
    return r.base_units.width == base * factor && r.base_units.height == r.cell_height ? factor : 0;
}

std::unique_ptr<MaskFont> dialog_from_strike(const FontRequest& request, std::string& error) {
    for (const char* path : kStrikePaths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        const FontRequest at_96_dpi{request.family, false, kDialogCell, Size{kDialogBase, kDialogCell}};
        return load_font_file(FontFile{path, 0, false, request.family}, at_96_dpi, error);
    }
    return nullptr;
}

std::unique_ptr<MaskFont> system_from_drawing(const FontRequest& request, std::string& error) {
    // The characters we do not draw come from the scalable bold face in the same cell. Where
    // that face is missing, the scalable path draws the whole font with its substitute and
    // says so.
    const FontRequest at_96_dpi{request.family, true, kSystemCell, Size{kSystemBase, kSystemCell}};
    const std::optional<FontFile> file = find_font_file(at_96_dpi, error);
    if (!file || file->family != request.family) return nullptr;
    const std::unique_ptr<MaskFont> rest = load_font_file(*file, at_96_dpi, error);
    return rest ? drawn_system_font(*rest) : nullptr;
}

}  // namespace

std::unique_ptr<MaskFont> magnified(const Font& font, int factor) {
    std::array<Glyph, 256> glyphs;
    for (size_t c = 0; c < glyphs.size(); ++c) {
        const auto ansi = static_cast<uint8_t>(c);
        const GlyphImage image = font.glyph(ansi);
        Glyph& g = glyphs[c];
        g.advance = font.char_width(ansi) * factor;
        g.left = image.left * factor;
        g.top = image.top * factor;
        g.width = image.mask.width * factor;
        g.height = image.mask.height * factor;
        g.mask.resize(pixel_count(g.width, g.height));
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* source = image.mask.bits + (y / factor) * image.mask.stride;
            for (int x = 0; x < g.width; ++x) g.mask[pixel_offset(x, y, g.width)] = source[x / factor] ? 1 : 0;
        }
    }
    FontMetrics metrics = font.metrics();
    metrics.height *= factor;
    metrics.ascent *= factor;
    metrics.base_units = Size{metrics.base_units.width * factor, metrics.base_units.height * factor};
    return std::make_unique<MaskFont>(metrics, std::move(glyphs));
}

std::unique_ptr<MaskFont> load_bitmap_face(const FontRequest& request, std::string& error) {
    std::unique_ptr<MaskFont> font;
    int factor = factor_of(request, false, kDialogCell, kDialogBase);
    if (factor) {
        font = dialog_from_strike(request, error);
    } else if ((factor = factor_of(request, true, kSystemCell, kSystemBase))) {
        font = system_from_drawing(request, error);
    }
    if (!font || factor == 1) return font;
    return magnified(*font, factor);
}

}  // namespace host::text
