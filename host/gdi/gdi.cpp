/*
 * Keeps DCs and GDI objects in two handle tables and turns drawing calls into clipped writes to
 * the framebuffer. A DC holds the handles of its brush and pen, not the objects, so they have to
 * be looked up when used. Drawing on a DC fetches the surface, moves the logical rectangle by the
 * DC's origin, lets a Raster cut it to the DC's clip and marks what changed as dirty. Created DCs
 * and objects are counted in the shared Accounting until they are released or deleted; stock
 * objects are made in the constructor and stay out of that count.
 */
#include "host/gdi/gdi.h"

#include "host/gdi/raster.h"
#include "host/text/font.h"

namespace host {

namespace {

Gdi* g_current = nullptr;

struct StockEntry {
    int index;
    GdiObject::Kind kind;
    COLORREF color;
    bool hollow;
};

// The stock brushes and pens of Windows 3.1.
constexpr StockEntry stock_entries[] = {
    {WHITE_BRUSH, GdiObject::Kind::Brush, RGB(255, 255, 255), false},
    {LTGRAY_BRUSH, GdiObject::Kind::Brush, RGB(192, 192, 192), false},
    {GRAY_BRUSH, GdiObject::Kind::Brush, RGB(128, 128, 128), false},
    {DKGRAY_BRUSH, GdiObject::Kind::Brush, RGB(64, 64, 64), false},
    {BLACK_BRUSH, GdiObject::Kind::Brush, RGB(0, 0, 0), false},
    {NULL_BRUSH, GdiObject::Kind::Brush, 0, true},
    {WHITE_PEN, GdiObject::Kind::Pen, RGB(255, 255, 255), false},
    {BLACK_PEN, GdiObject::Kind::Pen, RGB(0, 0, 0), false},
    {NULL_PEN, GdiObject::Kind::Pen, 0, true},
    {SYSTEM_FONT, GdiObject::Kind::Font, 0, false},
};

}  // namespace

// The system font's entry leaves the face empty, which font_of resolves to the system font like
// any other empty face.
Gdi::Gdi(GdiScreen& screen, Accounting& counts) : m_screen(screen), m_counts(counts) {
    for (const StockEntry& e : stock_entries) {
        auto obj = std::make_unique<GdiObject>();
        obj->kind = e.kind;
        obj->pixel = to_pixel(e.color);
        obj->hollow = e.hollow;
        obj->stock = true;
        m_stock[e.index] = m_objects.add(std::move(obj));
    }
}

HGDIOBJ Gdi::stock_object(int index) const {
    // Indexes inside the array that have no stock entry hold 0, so they give the same result as
    // those out of range.
    if (index < 0 || index >= static_cast<int>(std::size(m_stock))) return 0;
    return m_stock[index];
}

HDC Gdi::get_dc(HWND hwnd, Point origin, Region clip) {
    auto dc = std::make_unique<DeviceContext>();
    dc->origin = origin;
    dc->clip = std::move(clip);
    dc->hwnd = hwnd;
    dc->brush = m_stock[WHITE_BRUSH];
    dc->pen = m_stock[BLACK_PEN];
    HDC hdc = m_dcs.add(std::move(dc));
    // A full table gives 0 and the new DC is destroyed with its unique_ptr, so only a DC that got
    // a handle is counted.
    if (hdc) m_counts.device_contexts++;
    return hdc;
}

bool Gdi::release_dc(HDC hdc) {
    // The table hands back ownership and the temporary frees the DC here. A stale handle gives
    // nullptr, so releasing twice does not lower the count twice.
    if (!m_dcs.remove(hdc)) return false;
    m_counts.device_contexts--;
    return true;
}

HBRUSH Gdi::create_brush(COLORREF color) {
    auto obj = std::make_unique<GdiObject>();
    obj->kind = GdiObject::Kind::Brush;
    obj->pixel = to_pixel(color);
    HBRUSH h = m_objects.add(std::move(obj));
    if (h) m_counts.gdi_objects++;
    return h;
}

HPEN Gdi::create_pen(int style, int width, COLORREF color) {
    auto obj = std::make_unique<GdiObject>();
    obj->kind = GdiObject::Kind::Pen;
    obj->pixel = to_pixel(color);
    obj->hollow = style == PS_NULL;
    // Widths below 1 become 1, so a pen asked for with width 0 still draws a one-pixel line.
    obj->width = width < 1 ? 1 : width;
    HPEN h = m_objects.add(std::move(obj));
    if (h) m_counts.gdi_objects++;
    return h;
}

HFONT Gdi::create_font(std::string_view face, int point_size) {
    auto obj = std::make_unique<GdiObject>();
    obj->kind = GdiObject::Kind::Font;
    obj->face = std::string(face);
    obj->point_size = point_size;
    HFONT h = m_objects.add(std::move(obj));
    if (h) m_counts.gdi_objects++;
    return h;
}

const text::Font* Gdi::font_of(HGDIOBJ h) const {
    GdiObject* obj = object(h);
    if (!obj || obj->kind != GdiObject::Kind::Font) return nullptr;
    // The font is kept in the object, so the scale at first use holds for its lifetime. A failed
    // lookup leaves nullptr and is tried again on the next call.
    if (!obj->font) {
        // Rasterised at the size the display's scale makes of it.
        const int scale = m_screen.scale();
        obj->font = obj->face.empty() ? text::system_font(scale) : text::font_for(obj->face, obj->point_size, scale);
    }
    return obj->font;
}

bool Gdi::delete_object(HGDIOBJ h) {
    GdiObject* obj = object(h);
    if (!obj) return false;
    // Stock objects belong to the system; deleting one is ignored.
    if (obj->stock) return true;
    m_objects.remove(h);
    m_counts.gdi_objects--;
    return true;
}

HGDIOBJ Gdi::select(HDC hdc, HGDIOBJ h) {
    DeviceContext* d = dc(hdc);
    GdiObject* obj = object(h);
    // Both handles must be live before anything changes; otherwise the DC keeps its selection and
    // the caller gets 0.
    if (!d || !obj) return 0;
    HGDIOBJ old = 0;
    switch (obj->kind) {
    case GdiObject::Kind::Brush:
        old = d->brush;
        d->brush = h;
        break;
    case GdiObject::Kind::Pen:
        old = d->pen;
        d->pen = h;
        break;
    case GdiObject::Kind::Font:
        // FIXME: a DC keeps no font: the host's controls hand their font to the text calls,
        // and the program draws no text of its own.
        old = m_stock[SYSTEM_FONT];
        break;
    }
    return old;
}

void Gdi::fill(const DeviceContext& d, const Rect& logical, const Paint& paint) {
    const Surface surface = m_screen.surface();
    if (!surface.pixels) return;
    // Each visible piece is shown on its own, so that a window drawn behind another one does
    // not have the one in front shown again.
    Raster(surface, d.clip).fill(logical.offset(d.origin.x, d.origin.y), paint,
                                 [this](const Rect& part) { m_screen.mark_dirty(part); });
}

void Gdi::draw_text(const DeviceContext& d, const text::Font& font, const Rect& logical_box, std::string_view ansi,
                    unsigned flags, const Paint& paint) {
    const Surface surface = m_screen.surface();
    if (!surface.pixels) return;
    const Rect box = logical_box.offset(d.origin.x, d.origin.y);
    // Unlike fill, text is reported as one rectangle around all it drew, and not at all when
    // nothing of it was visible.
    const Rect changed = Raster(surface, d.clip).text(font, box, ansi, flags, paint);
    if (!changed.empty()) m_screen.mark_dirty(changed);
}

void Gdi::fill_screen(const Rect& r, uint32_t pixel) {
    const Surface surface = m_screen.surface();
    if (!surface.pixels) return;
    // Raster keeps a reference to its clip and refuses a temporary, so the region needs a name
    // that lives through the call.
    const Region screen({0, 0, surface.width, surface.height});
    const Rect changed = Raster(surface, screen).fill(r, Paint{pixel});
    if (!changed.empty()) m_screen.mark_dirty(changed);
}

Gdi* current_gdi() { return g_current; }

void set_current_gdi(Gdi* gdi) { g_current = gdi; }

}  // namespace host
