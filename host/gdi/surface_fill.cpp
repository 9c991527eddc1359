#include "host/gdi/surface_fill.h"

#include <cstdint>

namespace host {

namespace {

// Eight pixels, stored with one instruction where the processor has 32-byte vectors and with
// two otherwise. may_alias: the framebuffer is an array of uint32_t, written through these.
using Octet = uint32_t __attribute__((vector_size(32), may_alias, aligned(4)));

}  // namespace

// The x86-64 baseline has 16-byte vectors only; the clones let the loader pick the AVX2 copy
// where the processor has it, which fills a screen as fast as memset does.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void fill_run(uint32_t* p, size_t count, uint32_t pixel) {
    // The head up to a 32-byte boundary, so the vector stores never straddle cache lines.
    while (count != 0 && (reinterpret_cast<uintptr_t>(p) & 31) != 0) {
        *p++ = pixel;
        --count;
    }
    const Octet eight = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    Octet* v = reinterpret_cast<Octet*>(p);
    const size_t octets = count / 8;
    size_t i = 0;
    for (; i + 2 <= octets; i += 2) {
        v[i] = eight;
        v[i + 1] = eight;
    }
    if (i < octets) v[i] = eight;
    p += octets * 8;
    for (count %= 8; count != 0; --count) *p++ = pixel;
}

void fill_pixels(const Surface& surface, const Rect& r, uint32_t pixel) {
    const int width = r.width();
    if (width <= 0 || r.height() <= 0 || !surface.pixels) return;
    if (width == surface.pitch) {
        fill_run(surface.row(r.top), static_cast<size_t>(width) * static_cast<size_t>(r.height()), pixel);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) fill_run(surface.row(y) + r.left, static_cast<size_t>(width), pixel);
}

}  // namespace host
