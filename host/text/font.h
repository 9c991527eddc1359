// Fonts for the host's controls and dialogs: the Windows 3.1 dialog font ("MS Sans Serif"
// 8 pt) and the bold system font, each drawn in a face the host names (Liberation Sans, found
// where its package puts it or through fontconfig; the nearest sans fontconfig knows where it
// is missing) and rasterised once per glyph without antialiasing, the way 3.1's bitmap fonts
// look. A font only measures and gives glyph masks; GDI draws them (host/gdi/raster.h). Fonts
// are loaded on first use, so a program that never opens a dialog never loads one.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/draw/paint.h"
#include "host/geometry.h"

namespace host::text {

struct FontMetrics {
    int height = 0;  // the cell: one line of text, top to bottom
    int ascent = 0;  // from the top of the cell to the baseline
    Size base_units;  // the dialog base units this font stands for (6 x 13, 8 x 16 at 96 dpi)
};

// One character's ink: a mask whose top-left pixel lies `left` pixels right of the pen and
// `top` rows below the top of the cell. Ink never leaves the cell.
struct GlyphImage {
    int left = 0;
    int top = 0;
    Mask mask;
};

class Font {
public:
    virtual ~Font() = default;
    virtual const FontMetrics& metrics() const = 0;
    // Advance width of one ANSI (Windows-1252) character.
    virtual int char_width(uint8_t ansi) const = 0;
    int text_width(std::string_view ansi) const;
    // The ink of one ANSI character; an empty mask for a blank.
    virtual GlyphImage glyph(uint8_t ansi) const = 0;
};

// The font for a dialog template's face name and point size; an empty face name means the
// system font. `scale` is the display's whole factor over 96 dpi: the font is rasterised at
// that many times the size, cell and base units. nullptr when no font can be found (said
// once on stderr).
const Font* font_for(std::string_view face_name, int point_size, int scale = 1);
const Font* system_font(int scale = 1);

}  // namespace host::text
