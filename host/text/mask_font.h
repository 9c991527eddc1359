// A font as the host draws it: one ready-made 1-bit glyph mask per ANSI character, like
// the bitmap fonts of Windows 3.1. The loader fills it from a TrueType file; tests can
// build one by hand to check layout pixel by pixel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/text/font.h"

namespace host::text {

struct Glyph {
    int advance = 0;  // how far the pen moves after this character
    int left = 0;     // the mask's offset from the pen position (may be negative)
    int top = 0;      // the mask's offset from the top of the cell
    int width = 0;
    int height = 0;
    std::vector<uint8_t> mask;  // width * height bytes, row by row; nonzero is ink
};

class MaskFont final : public Font {
public:
    // Ink outside the cell (rows 0 to metrics.height) is cut away.
    MaskFont(const FontMetrics& metrics, std::array<Glyph, 256> glyphs);

    const FontMetrics& metrics() const override { return m_metrics; }
    int char_width(uint8_t ansi) const override { return m_glyphs[ansi].advance; }
    GlyphImage glyph(uint8_t ansi) const override;

    // The memory the glyph masks take, for anyone keeping an eye on it.
    size_t mask_bytes() const;

private:
    FontMetrics m_metrics;
    std::array<Glyph, 256> m_glyphs;
};

}  // namespace host::text
