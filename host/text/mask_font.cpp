#include "host/text/mask_font.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace host::text {

MaskFont::MaskFont(const FontMetrics& metrics, std::array<Glyph, 256> glyphs)
    : m_metrics(metrics), m_glyphs(std::move(glyphs)) {}

size_t MaskFont::mask_bytes() const {
    size_t total = 0;
    for (const Glyph& g : m_glyphs) total += g.mask.size();
    return total;
}

Rect MaskFont::draw(const Surface& surface, const Region& clip, int x, int y, std::string_view ansi,
                    uint32_t pixel) const {
    if (!surface.pixels || ansi.empty()) return {};
    // Ink never leaves the cell, so a line of text stays inside the rows it was given.
    const Rect limit = Rect{0, 0, surface.width, surface.height}.intersect({INT_MIN, y, INT_MAX, y + m_metrics.height});
    int changed_left = INT_MAX, changed_top = INT_MAX, changed_right = INT_MIN, changed_bottom = INT_MIN;

    int pen = x;
    for (char c : ansi) {
        const Glyph& g = m_glyphs[static_cast<uint8_t>(c)];
        const Rect box = Rect::from_size(pen + g.left, y + g.top, g.width, g.height);
        pen += g.advance;
        if (g.mask.empty()) continue;
        for (const Rect& r : clip.rects()) {
            const Rect part = box.intersect(r).intersect(limit);
            if (part.empty()) continue;
            for (int py = part.top; py < part.bottom; ++py) {
                const uint8_t* mask = g.mask.data() + static_cast<size_t>(py - box.top) * g.width;
                uint32_t* row = surface.row(py);
                for (int px = part.left; px < part.right; ++px) {
                    if (!mask[px - box.left]) continue;
                    row[px] = pixel;
                    changed_left = std::min(changed_left, px);
                    changed_right = std::max(changed_right, px + 1);
                    changed_top = std::min(changed_top, py);
                    changed_bottom = std::max(changed_bottom, py + 1);
                }
            }
        }
    }
    if (changed_left == INT_MAX) return {};
    return {changed_left, changed_top, changed_right, changed_bottom};
}

}  // namespace host::text
