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

// How a run of pixels is written: through the caches, or past them for a framebuffer that
// is larger than they are and is only read by the display.
enum class Stores { Cached, Streaming };

// Sets `count` pixels from `p` on to one value with vector stores, written out so that they
// are vectorised at -O2 as well (GCC 12 leaves a plain fill loop scalar there): filling is
// most of what drawing costs. Streaming applies to long runs only.
void fill_run(uint32_t* p, size_t count, uint32_t pixel, Stores stores);

}  // namespace host
