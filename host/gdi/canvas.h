// Drawing for the host's own controls and frames: solid fills, lines, dots and text through
// one DC, in its logical coordinates and clipped to its visible region, like every GDI call.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/gdi/gdi.h"
#include "host/draw/paint.h"
#include "host/geometry.h"
#include "host/text/font.h"

namespace host {

class Canvas {
public:
    Canvas(Gdi& gdi, HDC hdc);
    bool valid() const { return m_dc != nullptr; }

    void fill(const Rect& r, uint32_t pixel) { paint(r, Paint{pixel}); }
    void paint(const Rect& r, const Paint& paint);
    void hline(int x0, int x1, int y, uint32_t pixel) { fill({x0, y, x1, y + 1}, pixel); }
    void vline(int x, int y0, int y1, uint32_t pixel) { fill({x, y0, x + 1, y1}, pixel); }
    void dot(int x, int y, uint32_t pixel) { fill({x, y, x + 1, y + 1}, pixel); }
    // A one-pixel outline just inside `r`.
    void frame(const Rect& r, uint32_t pixel);
    // Text laid out in `box` as draw_text does it (host/text/draw_text.h flags); nothing
    // when there is no font.
    void text(const text::Font* font, const Rect& box, std::string_view ansi, unsigned flags, uint32_t pixel) {
        text(font, box, ansi, flags, Paint{pixel});
    }
    // Dither::Halftone gives the grey of disabled text on a grey face.
    void text(const text::Font* font, const Rect& box, std::string_view ansi, unsigned flags, const Paint& paint);
    void dithered_text(const text::Font* font, const Rect& box, std::string_view ansi, unsigned flags,
                       uint32_t pixel) {
        text(font, box, ansi, flags, Paint{pixel, Dither::Halftone});
    }

private:
    Gdi& m_gdi;
    DeviceContext* m_dc;
};

}  // namespace host
