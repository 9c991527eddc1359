// The framebuffer drawing goes into. Displays own one and show it; the primitives below GDI
// and the text module draw into it without knowing where it is shown.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// A 32-bit framebuffer, one 0x00RRGGBB value per pixel; row y starts at pixels + y * pitch.
struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels

    uint32_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

}  // namespace host
