#include "host/draw/surface_fill.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

namespace {

// Eight pixels: one 32-byte store where the processor has AVX2, two 16-byte ones otherwise.
// may_alias: the framebuffer is an array of uint32_t, written through these.
using Octet = uint32_t __attribute__((vector_size(32), may_alias, aligned(4)));

// The framebuffer is written by the host and read by the display (the X server, for SDL),
// never read back here. When it is larger than the caches near the core (a full-HD screen
// is 8 MiB), each frame finds it in memory, and stores that bypass the caches are the fastest:
// they need not fetch every line before writing it, which halves the time of a full-screen
// fill. A smaller screen (the 640 x 480 desktop of setup) stays in the cache, and so do short
// runs (narrow rectangles, row by row), where ordinary stores cost least.
constexpr size_t streaming_surface_bytes = size_t{4} << 20;
constexpr size_t streaming_run = 1024;

// The x86-64 baseline has 16-byte vectors only; the loader picks the AVX2 copy where the
// processor has it, which fills a cached run about a third faster.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void fill_cached(uint32_t* p, size_t count, uint32_t pixel) {
    while (count != 0 && (reinterpret_cast<uintptr_t>(p) & 31) != 0) {
        *p++ = pixel;
        --count;
    }
    const Octet eight = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    Octet* v = reinterpret_cast<Octet*>(p);
    const size_t octets = count / 8;
    for (size_t i = 0; i < octets; ++i) v[i] = eight;
    p += octets * 8;
    for (count %= 8; count != 0; --count) *p++ = pixel;
}

#if defined(__SSE2__)
void fill_streaming(uint32_t* p, size_t count, uint32_t pixel) {
    while ((reinterpret_cast<uintptr_t>(p) & 15) != 0) {
        *p++ = pixel;
        --count;
    }
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    __m128i* v = reinterpret_cast<__m128i*>(p);
    const size_t quads = count / 4;
    size_t i = 0;
    for (; i + 4 <= quads; i += 4) {
        _mm_stream_si128(v + i, four);
        _mm_stream_si128(v + i + 1, four);
        _mm_stream_si128(v + i + 2, four);
        _mm_stream_si128(v + i + 3, four);
    }
    for (; i < quads; ++i) _mm_stream_si128(v + i, four);
    // Streaming stores are not ordered with later ones; the fence makes the run visible to
    // the display before anything that follows, such as the present.
    _mm_sfence();
    p += quads * 4;
    for (count %= 4; count != 0; --count) *p++ = pixel;
}
#endif

}  // namespace

void fill_run(uint32_t* p, size_t count, uint32_t pixel, Stores stores) {
#if defined(__SSE2__)
    if (stores == Stores::Streaming && count >= streaming_run) {
        fill_streaming(p, count, pixel);
        return;
    }
#else
    (void)stores;
#endif
    fill_cached(p, count, pixel);
}

void fill_pixels(const Surface& surface, const Rect& r, uint32_t pixel) {
    const int width = r.width();
    if (width <= 0 || r.height() <= 0 || !surface.pixels) return;
    const size_t surface_bytes = static_cast<size_t>(surface.pitch) * static_cast<size_t>(surface.height) * 4;
    const Stores stores = surface_bytes >= streaming_surface_bytes ? Stores::Streaming : Stores::Cached;
    if (width == surface.pitch) {
        fill_run(surface.row(r.top), static_cast<size_t>(width) * static_cast<size_t>(r.height()), pixel, stores);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y) fill_run(surface.row(y) + r.left, static_cast<size_t>(width), pixel, stores);
}

namespace {

// One pixel as the paint sets it, for the pixels a dither leaves on.
inline void paint_pixel(uint32_t& p, const Paint& paint) {
    p = paint.rop == Rop::Invert ? inverted_pixel(p) : paint.pixel;
}

// The first x of a row at or after `left` that the paint touches; a dither touches every
// second one from there.
inline int first_x(int left, int y, const Paint& paint) {
    if (paint.dither == Dither::None || halftone_on(left, y)) return left;
    return left + 1;
}

}  // namespace

void fill_pixels(const Surface& surface, const Rect& r, const Paint& paint) {
    if (paint.dither == Dither::None && paint.rop == Rop::Copy) {
        fill_pixels(surface, r, paint.pixel);
        return;
    }
    if (r.empty() || !surface.pixels) return;
    const int step = paint.dither == Dither::None ? 1 : 2;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = surface.row(y);
        for (int x = first_x(r.left, y, paint); x < r.right; x += step) paint_pixel(row[x], paint);
    }
}

void blit_mask(const Surface& surface, const Rect& r, const Mask& mask, Point origin, const Paint& paint) {
    if (r.empty() || !surface.pixels || !mask.bits) return;
    const int step = paint.dither == Dither::None ? 1 : 2;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* bits = mask.bits + static_cast<std::ptrdiff_t>(y - origin.y) * mask.stride;
        uint32_t* row = surface.row(y);
        for (int x = first_x(r.left, y, paint); x < r.right; x += step) {
            if (bits[x - origin.x]) paint_pixel(row[x], paint);
        }
    }
}

}  // namespace host
