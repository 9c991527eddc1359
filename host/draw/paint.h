// How a primitive sets the pixels it covers, and the 1-bit masks it can be given: the
// vocabulary shared by the drawing primitives, the clipped raster on top of them and the
// text module, whose glyphs are masks.
#pragma once

#include <cstdint>

namespace host {

// The grey of disabled text on a grey face: a 50 % checkerboard, fixed to the screen so
// that two pieces drawn side by side continue one pattern.
enum class Dither {
    None,
    Halftone,  // only the pixels where x + y is even
};

enum class Rop {
    Copy,    // the pixel becomes the colour
    Invert,  // the pixel is inverted (every colour bit flipped); the colour is not used
};

struct Paint {
    uint32_t pixel = 0;  // 0x00RRGGBB
    Dither dither = Dither::None;
    Rop rop = Rop::Copy;
};

constexpr bool halftone_on(int x, int y) { return ((x + y) & 1) == 0; }

// A 1-bit image, one byte per pixel (nonzero is ink), row y at bits + y * stride.
struct Mask {
    const uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

}  // namespace host
