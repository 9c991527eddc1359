#include "host/text/bitmap_face.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

namespace host::text {

namespace {

// The dialog font's request at 96 dpi.
constexpr int kDialogCell = 13;
constexpr int kDialogBase = 6;

// Where Debian's xfonts-100dpi puts the 11-pixel Helvetica (its Unicode-indexed file, which
// also has the Windows-1252 quotes and dashes), and where other systems keep the same file.
constexpr const char* kStrikePaths[] = {
    "/usr/share/fonts/X11/100dpi/helvR08.pcf.gz",
    "/usr/share/X11/fonts/100dpi/helvR08.pcf.gz",
};

// The whole factor a request is the dialog font at, or 0 when it is another request.
int dialog_factor(const FontRequest& r) {
    if (r.bold || r.cell_height <= 0 || r.cell_height % kDialogCell) return 0;
    const int factor = r.cell_height / kDialogCell;
    return r.base_units.width == kDialogBase * factor && r.base_units.height == r.cell_height ? factor : 0;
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
    const int factor = dialog_factor(request);
    if (!factor) return nullptr;
    for (const char* path : kStrikePaths) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        const FontRequest at_96_dpi{request.family, false, kDialogCell, Size{kDialogBase, kDialogCell}};
        std::unique_ptr<MaskFont> font = load_font_file(FontFile{path, 0, false, request.family}, at_96_dpi, error);
        if (!font || factor == 1) return font;
        return magnified(*font, factor);
    }
    return nullptr;
}

}  // namespace host::text
