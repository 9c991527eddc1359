// The fill primitives every GDI call ends in: each store kind, every start alignment and
// length around the vector widths, and rectangles inside a surface with a gap between rows.
// Only the pixels asked for change.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/gdi/surface_fill.h"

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
