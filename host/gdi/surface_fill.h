// The drawing primitives every GDI call ends in. They take rectangles already clipped to
// the surface, so they can be exercised exhaustively on their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/display/display.h"
#include "host/geometry.h"

namespace host {

// Fills `r` (inside the surface) with one 0x00RRGGBB value. A rectangle of whole rows of a
// surface whose rows follow on without a gap is filled as one run.
void fill_pixels(const Surface& surface, const Rect& r, uint32_t pixel);

// Sets `count` pixels from `p` on to one value, with the widest vector stores the processor
// has: filling is most of what drawing costs, and a plain loop is not vectorised at -O2.
void fill_run(uint32_t* p, size_t count, uint32_t pixel);

}  // namespace host
