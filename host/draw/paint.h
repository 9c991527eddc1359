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
    Invert,  // the pixel is inverted (see inverted_pixel); the colour is not used
};

// An inverted pixel as Windows 3.1 showed it. Its screen had the 16 standard colours, and
// inverting flipped the bits of the palette index: index i became 15 - i, so light grey
// (192,192,192) became dark grey (128,128,128) and each dark colour its bright opposite.
// A pixel of any other colour has its colour bits flipped.
constexpr uint32_t inverted_pixel(uint32_t p) {
    constexpr uint32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    p &= 0x00FFFFFFu;
    for (int i = 0; i < 16; ++i)
        if (palette[i] == p) return palette[15 - i];
    return p ^ 0x00FFFFFFu;
}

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
