#include "host/gdi/surface_fill.h"

#include <algorithm>

namespace host {

void fill_pixels(const Surface& surface, const Rect& r, uint32_t pixel) {
    const int width = r.width();
    if (width <= 0 || r.height() <= 0 || !surface.pixels) return;
    for (int y = r.top; y < r.bottom; ++y) std::fill_n(surface.row(y) + r.left, width, pixel);
}

}  // namespace host
