#include "host/text/mask_font.h"

#include <algorithm>
#include <utility>

namespace host::text {

namespace {

// Keeps the rows of a glyph that lie inside a cell of `height` rows, so that a line of text
// never reaches into the lines above and below it.
void crop_to_cell(Glyph& g, int height) {
    const int first = std::clamp(-g.top, 0, g.height);
    const int last = std::clamp(height - g.top, first, g.height);
    if (first == 0 && last == g.height) return;
    std::vector<uint8_t> kept(g.mask.begin() + static_cast<std::ptrdiff_t>(first) * g.width,
                              g.mask.begin() + static_cast<std::ptrdiff_t>(last) * g.width);
    g.mask = std::move(kept);
    g.top += first;
    g.height = last - first;
    if (g.height == 0) g.width = 0;
}

}  // namespace

MaskFont::MaskFont(const FontMetrics& metrics, std::array<Glyph, 256> glyphs)
    : m_metrics(metrics), m_glyphs(std::move(glyphs)) {
    for (Glyph& g : m_glyphs) crop_to_cell(g, m_metrics.height);
}

size_t MaskFont::mask_bytes() const {
    size_t total = 0;
    for (const Glyph& g : m_glyphs) total += g.mask.size();
    return total;
}

GlyphImage MaskFont::glyph(uint8_t ansi) const {
    const Glyph& g = m_glyphs[ansi];
    if (g.mask.empty()) return {g.left, g.top, {}};
    return {g.left, g.top, {g.mask.data(), g.width, g.height, g.width}};
}

}  // namespace host::text
