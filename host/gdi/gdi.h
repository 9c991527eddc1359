// Device contexts and GDI objects. A DC draws straight onto the screen framebuffer,
// clipped once per call to the region USER gave it when the DC was made: the visible part of
// its window (host/gdi/raster.h); every change is recorded so the display shows just the
// rectangles that changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/accounting.h"
#include "host/draw/paint.h"
#include "host/gdi/screen.h"
#include "host/geometry.h"
#include "host/handles.h"
#include "host/win16.h"

namespace host {

namespace text {
class Font;
}

struct GdiObject {
    enum class Kind { Brush, Pen, Font };
    Kind kind = Kind::Brush;
    uint32_t pixel = 0;   // the colour as a framebuffer value
    bool hollow = false;  // NULL_BRUSH, NULL_PEN
    int width = 1;        // pens
    bool stock = false;
    // Fonts: the face and size asked for, resolved to a font on first use.
    std::string face;
    int point_size = 0;
    mutable const text::Font* font = nullptr;
};

struct DeviceContext {
    HWND hwnd = 0;
    Point origin;  // screen position of logical (0, 0)
    Region clip;   // screen coordinates
    HBRUSH brush = 0;
    HPEN pen = 0;
};

class Gdi {
public:
    // `screen` and `counts` must outlive GDI; `counts` keeps the DCs and objects made.
    Gdi(GdiScreen& screen, Accounting& counts);

    static uint32_t to_pixel(COLORREF color) {
        return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
    }

    // A DC for `hwnd` (0 for the screen) whose logical (0, 0) lies at `origin` and which draws
    // only inside `clip`, both in screen coordinates: USER works them out from the window.
    HDC get_dc(HWND hwnd, Point origin, Region clip);
    bool release_dc(HDC hdc);
    DeviceContext* dc(HDC hdc) const { return m_dcs.get(hdc); }

    HGDIOBJ stock_object(int index) const;
    GdiObject* object(HGDIOBJ h) const { return m_objects.get(h); }
    HBRUSH create_brush(COLORREF color);
    HPEN create_pen(int style, int width, COLORREF color);
    // A font for a dialog's face and point size; an empty face is the system font.
    HFONT create_font(std::string_view face, int point_size);
    // The font an object stands for, loading it on first use; nullptr for other objects or
    // when no font is installed.
    const text::Font* font_of(HGDIOBJ h) const;
    bool delete_object(HGDIOBJ h);
    HGDIOBJ select(HDC hdc, HGDIOBJ h);

    // Fills a rectangle given in the DC's logical coordinates.
    void fill(const DeviceContext& dc, const Rect& logical, uint32_t pixel) { fill(dc, logical, Paint{pixel}); }
    void fill(const DeviceContext& dc, const Rect& logical, const Paint& paint);
    // Draws text into a logical box (host/text/draw_text.h flags).
    void draw_text(const DeviceContext& dc, const text::Font& font, const Rect& logical_box, std::string_view ansi,
                   unsigned flags, const Paint& paint);
    // Fills a rectangle of the screen regardless of windows (the desktop behind them).
    void fill_screen(const Rect& r, uint32_t pixel);

private:
    GdiScreen& m_screen;
    Accounting& m_counts;
    HandleTable<GdiObject> m_objects;
    HandleTable<DeviceContext> m_dcs;
    HGDIOBJ m_stock[17] = {};
};

// The GDI of the running runtime, which the GDI calls of win16.h draw with; nullptr outside a
// run. The runtime names it while it runs.
Gdi* current_gdi();
void set_current_gdi(Gdi* gdi);

}  // namespace host
