// The drawing primitives every GDI call ends in: fill a rectangle, and set the pixels of a
// 1-bit mask. They take rectangles already clipped to the surface (host/gdi/raster.h does
// the clipping), so they can be exercised exhaustively on their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/draw/paint.h"
#include "host/draw/surface.h"
#include "host/geometry.h"

namespace host {

// Fills `r` (inside the surface) with one 0x00RRGGBB value. A rectangle of whole rows of a
// surface whose rows follow on without a gap is filled as one run.
void fill_pixels(const Surface& surface, const Rect& r, uint32_t pixel);
// The same with a dither or a raster operation; a plain copy goes to the fill above.
void fill_pixels(const Surface& surface, const Rect& r, const Paint& paint);

// Paints the pixels of `r` (inside the surface) whose mask byte is ink, the mask's top-left
// pixel lying at `origin`; `r` must lie inside the mask so placed.
void blit_mask(const Surface& surface, const Rect& r, const Mask& mask, Point origin, const Paint& paint);

// How a run of pixels is written: through the caches, or past them for a framebuffer that
// is larger than they are and is only read by the display.
enum class Stores { Cached, Streaming };

// Sets `count` pixels from `p` on to one value with vector stores, written out so that they
// are vectorised at -O2 as well (GCC 12 leaves a plain fill loop scalar there): filling is
// most of what drawing costs. Streaming applies to long runs only.
void fill_run(uint32_t* p, size_t count, uint32_t pixel, Stores stores);

}  // namespace host
