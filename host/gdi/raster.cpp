/*
 * Sends fills and glyph masks through one clipping loop, which hands each visible piece to a pixel
 * primitive and gathers the changed area. Text first narrows the clip to its box; the layout code
 * then calls back into a sink that draws through the narrowed raster and unites the results.
 */
#include "host/gdi/raster.h"

#include "host/draw/surface_fill.h"
#include "host/text/draw_text.h"

namespace host {

// The result is a bounding box and can cover untouched pixels: parts {0, 0, 2, 2} and {8, 0, 10,
// 2} give {0, 0, 10, 2}.
template <class Draw>
Rect Raster::clipped(const Rect& shape, Draw draw) const {
    Rect changed;
    if (!m_surface.pixels) return changed;
    // The clip may reach past the framebuffer, and the primitives expect rectangles already inside
    // it.
    const Rect inside = shape.intersect({0, 0, m_surface.width, m_surface.height});
    if (inside.empty()) return changed;
    for (const Rect& c : m_clip.rects()) {
        const Rect part = inside.intersect(c);
        if (part.empty()) continue;
        draw(part);
        changed = changed.unite(part);
    }
    return changed;
}

Rect Raster::fill(const Rect& r, const Paint& paint, const PartFn& each_part) const {
    return clipped(r, [&](const Rect& part) {
        fill_pixels(m_surface, part, paint);
        if (each_part) each_part(part);
    });
}

Rect Raster::mask(Point at, const Mask& m, const Paint& paint) const {
    // `at` goes along uncut, so a partly hidden mask can still be lined up with its visible part.
    return clipped(Rect::from_size(at.x, at.y, m.width, m.height),
                   [&](const Rect& part) { blit_mask(m_surface, part, m, at, paint); });
}

namespace {

// Laid-out text drawn onto a raster already cut to the text's box.
class RasterSink final : public text::TextSink {
public:
    RasterSink(const Raster& raster, const Paint& paint) : m_raster(raster), m_paint(paint) {}
    void glyph(Point at, const Mask& mask) override { m_changed = m_changed.unite(m_raster.mask(at, mask, m_paint)); }
    void rule(const Rect& r) override { m_changed = m_changed.unite(m_raster.fill(r, m_paint)); }
    const Rect& changed() const { return m_changed; }

private:
    // Both are references, so the raster and the paint must outlive the sink, as they do in
    // Raster::text.
    const Raster& m_raster;
    const Paint& m_paint;
    Rect m_changed;
};

}  // namespace

Rect Raster::text(const text::Font& font, const Rect& box, std::string_view ansi, unsigned flags,
                  const Paint& paint) const {
    // A copy is narrowed, leaving the raster's own clip whole; it must stay alive as long as
    // `boxed`, which refers to it.
    Region inside = m_clip;
    inside.intersect(box);
    if (inside.empty() || ansi.empty()) return {};
    const Raster boxed(m_surface, inside);
    RasterSink sink(boxed, paint);
    text::draw_text(font, box, ansi, flags, sink);
    return sink.changed();
}

}  // namespace host
