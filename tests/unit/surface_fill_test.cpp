// The drawing primitives every GDI call ends in and the raster that clips for them: each
// store kind, every start alignment and length around the vector widths, rectangles inside
// a surface with a gap between rows, every paint, and masks at every placement through a
// clip. Only the pixels asked for change.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/gdi/raster.h"
#include "host/draw/surface_fill.h"

namespace {

constexpr uint32_t kOld = 0x00ABCDEF;
constexpr uint32_t kNew = 0x00123456;

TEST(SurfaceFill, RunsOfEveryOffsetAndLength) {
    for (host::Stores stores : {host::Stores::Cached, host::Stores::Streaming}) {
        for (size_t offset = 0; offset < 17; ++offset) {
            for (size_t count : {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 200, 1027, 70001}) {
                std::vector<uint32_t> buffer(offset + count + 20, kOld);
                host::fill_run(buffer.data() + offset, count, kNew, stores);
                for (size_t i = 0; i < buffer.size(); ++i) {
                    bool inside = i >= offset && i < offset + count;
                    ASSERT_EQ(buffer[i], inside ? kNew : kOld)
                        << (stores == host::Stores::Cached ? "cached" : "streaming") << " offset " << offset
                        << " count " << count << " pixel " << i;
                }
            }
        }
    }
}

TEST(SurfaceFill, RectanglesTouchOnlyTheirPixels) {
    struct Row {
        const char* name;
        int width, height, pitch;
        host::Rect r;
    };
    const Row rows[] = {
        {"whole rows of a packed surface, filled as one run", 40, 10, 40, {0, 2, 40, 7}},
        {"the whole surface", 40, 10, 40, {0, 0, 40, 10}},
        {"whole rows with a gap after each row", 40, 10, 48, {0, 2, 40, 7}},
        {"part of each row", 40, 10, 40, {3, 1, 29, 9}},
        {"one pixel", 40, 10, 40, {39, 9, 40, 10}},
        {"one column", 40, 10, 44, {5, 0, 6, 10}},
        {"an empty rectangle", 40, 10, 40, {5, 5, 5, 9}},
        {"a large packed surface, past the cache size", 1920, 1080, 1920, {0, 100, 1920, 900}},
        {"a large surface, part of each row", 1920, 1080, 1920, {1, 3, 1917, 1077}},
    };
    int n = 0;
    for (const Row& row : rows) {
        ++n;
        std::vector<uint32_t> pixels(static_cast<size_t>(row.pitch) * row.height, kOld);
        host::Surface s{pixels.data(), row.width, row.height, row.pitch};
        host::fill_pixels(s, row.r, kNew);
        int wrong = 0;
        for (int y = 0; y < row.height; ++y)
            for (int x = 0; x < row.pitch; ++x) {
                bool inside = x < row.width && row.r.contains({x, y});
                wrong += pixels[static_cast<size_t>(y) * row.pitch + x] != (inside ? kNew : kOld);
            }
        EXPECT_EQ(wrong, 0) << "row " << n << ": " << row.name;
    }
}

}  // namespace

// The paint options and the mask blit, against a pixel-by-pixel reference: every paint, at
// every placement of a small mask around a small surface, through a clip with a hole.
namespace {

using host::Dither;
using host::Mask;
using host::Paint;
using host::Point;
using host::Rect;
using host::Region;
using host::Rop;

uint32_t painted(uint32_t old, int x, int y, const Paint& paint) {
    if (paint.dither == Dither::Halftone && ((x + y) & 1) != 0) return old;
    return paint.rop == Rop::Invert ? old ^ 0xFFFFFFu : paint.pixel;
}

// A surface whose every pixel differs, so that a pixel written in the wrong place shows.
std::vector<uint32_t> numbered(size_t count) {
    std::vector<uint32_t> pixels(count);
    for (size_t i = 0; i < count; ++i) pixels[i] = static_cast<uint32_t>(0x010203 * (i + 1)) & 0xFFFFFF;
    return pixels;
}

const Paint kPaints[] = {
    {kNew, Dither::None, Rop::Copy},
    {kNew, Dither::Halftone, Rop::Copy},
    {0, Dither::None, Rop::Invert},
    {0, Dither::Halftone, Rop::Invert},
};

TEST(SurfaceFill, PaintedRectanglesTable) {
    constexpr int w = 9, h = 7, pitch = 11;
    const Rect rects[] = {{0, 0, 9, 7}, {1, 1, 8, 6}, {2, 3, 3, 4}, {3, 0, 4, 7}, {0, 2, 9, 3}, {4, 4, 4, 6}};
    for (size_t p = 0; p < std::size(kPaints); ++p) {
        for (const Rect& r : rects) {
            std::vector<uint32_t> pixels = numbered(pitch * h);
            const std::vector<uint32_t> before = pixels;
            host::fill_pixels(host::Surface{pixels.data(), w, h, pitch}, r, kPaints[p]);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < pitch; ++x) {
                    const size_t i = static_cast<size_t>(y) * pitch + x;
                    const uint32_t expected = r.contains({x, y}) ? painted(before[i], x, y, kPaints[p]) : before[i];
                    ASSERT_EQ(pixels[i], expected) << "paint " << p << " rect " << r.left << "," << r.top << ","
                                                   << r.right << "," << r.bottom << " pixel (" << x << ", " << y << ")";
                }
        }
    }
}

TEST(Raster, MasksAndFillsAreClippedOnceEverywhere) {
    constexpr int w = 8, h = 7;
    // A 4 x 3 mask with a hole in its ink and a blank column at its right.
    const uint8_t bits[] = {1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0};
    const Mask mask{bits, 4, 3, 4};
    // The clip: the surface less a 2 x 2 hole and with its last row cut away.
    Region clip({0, 0, w, h - 1});
    clip.subtract({3, 2, 5, 4});
    auto clipped = [&](int x, int y) {
        for (const Rect& r : clip.rects())
            if (r.contains({x, y})) return true;
        return false;
    };
    for (size_t p = 0; p < std::size(kPaints); ++p) {
        for (int oy = -4; oy <= h; ++oy) {
            for (int ox = -5; ox <= w; ++ox) {
                for (bool as_fill : {false, true}) {
                    std::vector<uint32_t> pixels = numbered(w * h);
                    const std::vector<uint32_t> before = pixels;
                    const host::Raster raster(host::Surface{pixels.data(), w, h, w}, clip);
                    std::vector<Rect> parts;
                    const Rect changed =
                        as_fill ? raster.fill(Rect::from_size(ox, oy, 4, 3), kPaints[p],
                                              [&](const Rect& part) { parts.push_back(part); })
                                : raster.mask({ox, oy}, mask, kPaints[p]);
                    // A fill names each piece it painted: each inside one rectangle of the clip,
                    // together the changed area.
                    Rect parts_union;
                    for (const Rect& part : parts) {
                        parts_union = parts_union.unite(part);
                        EXPECT_TRUE(clipped(part.left, part.top) && clipped(part.right - 1, part.bottom - 1));
                    }
                    if (as_fill) {
                        EXPECT_EQ(parts_union, changed) << "at (" << ox << ", " << oy << ")";
                    }
                    Rect touched;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const int mx = x - ox, my = y - oy;
                            const bool in_shape = mx >= 0 && mx < 4 && my >= 0 && my < 3;
                            const bool ink = in_shape && (as_fill || bits[my * 4 + mx]);
                            const size_t i = static_cast<size_t>(y) * w + x;
                            const uint32_t expected =
                                ink && clipped(x, y) ? painted(before[i], x, y, kPaints[p]) : before[i];
                            ASSERT_EQ(pixels[i], expected) << (as_fill ? "fill" : "mask") << " paint " << p
                                                           << " at (" << ox << ", " << oy << ") pixel (" << x << ", "
                                                           << y << ")";
                            if (in_shape && clipped(x, y)) touched = touched.unite(Rect::from_size(x, y, 1, 1));
                        }
                    // What is reported changed covers every pixel that could change, and no
                    // more than the shape's bounds within the clip's.
                    EXPECT_EQ(changed.unite(touched), changed) << "at (" << ox << ", " << oy << ")";
                    EXPECT_TRUE(changed.empty() || changed.intersect(Rect::from_size(ox, oy, 4, 3)) == changed)
                        << "at (" << ox << ", " << oy << ")";
                }
            }
        }
    }
}

}  // namespace
