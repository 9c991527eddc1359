// The drawing primitives every GDI call ends in. They take rectangles already clipped to
// the surface, so they can be exercised exhaustively on their own.
#pragma once

#include <cstdint>

#include "host/display/display.h"
#include "host/geometry.h"

namespace host {

// Fills `r` (inside the surface) with one 0x00RRGGBB value.
void fill_pixels(const Surface& surface, const Rect& r, uint32_t pixel);

}  // namespace host
