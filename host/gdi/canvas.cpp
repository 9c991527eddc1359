/*
 * Passes drawing on to Gdi through a DC looked up once, at construction; for a handle that is not
 * live the DC is null and nothing is drawn.
 */
#include "host/gdi/canvas.h"

namespace host {

Canvas::Canvas(Gdi& gdi, HDC hdc) : m_gdi(gdi), m_dc(gdi.dc(hdc)) {}

void Canvas::paint(const Rect& r, const Paint& paint) {
    if (m_dc) m_gdi.fill(*m_dc, r, paint);
}

void Canvas::frame(const Rect& r, uint32_t pixel) {
    if (r.empty()) return;
    // The rows take the corners, so the columns skip them: for {0, 0, 4, 3} the columns cover only
    // y = 1.
    hline(r.left, r.right, r.top, pixel);
    hline(r.left, r.right, r.bottom - 1, pixel);
    vline(r.left, r.top + 1, r.bottom - 1, pixel);
    vline(r.right - 1, r.top + 1, r.bottom - 1, pixel);
}

void Canvas::text(const text::Font* font, const Rect& box, std::string_view ansi, unsigned flags, const Paint& paint) {
    if (!m_dc || !font) return;
    m_gdi.draw_text(*m_dc, *font, box, ansi, flags, paint);
}

}  // namespace host
