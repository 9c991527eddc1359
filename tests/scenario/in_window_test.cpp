// The saver drawn into a window another program made: the screen is the window, the bands
// fill it at its size and follow it when it is resized, and a window that goes away ends the
// run as a failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/scenario.h"

namespace {

using test::Scenario;

// A band's brightness, whatever its hue.
uint32_t brightness(uint32_t p) { return std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}); }

// The frame on the screen has the bands of a `width` x `height` screen: each band solid right
// across, each one that is not black (a hue of its own may be) `step` brighter than the one
// above it, and some of them shown in the lowest quarter of the screen.
testing::AssertionResult bands_fill(const Scenario& s, int width, int height, uint32_t step) {
    bool low = false;
    for (int i = 0; 8 * i < height; ++i) {
        const int y = 8 * i;
        const uint32_t p = s.pixel(0, y);
        if (s.pixel(width - 1, y) != p || s.pixel(width / 2, std::min(y + 7, height - 1)) != p)
            return testing::AssertionFailure() << "band " << i << " is not solid across";
        if (p == 0) continue;
        if (brightness(p) != step * static_cast<uint32_t>(i))
            return testing::AssertionFailure() << "band " << i << " has brightness " << brightness(p);
        low = low || y >= height * 3 / 4;
    }
    if (!low) return testing::AssertionFailure() << "no band shows in the lowest quarter";
    return testing::AssertionSuccess();
}

TEST(InWindow, TheBandsFillTheWindowAndFollowItsSize) {
    Scenario s({640, 400});
    int checks = 0;
    // 50 bands of 8 pixels, brighter by 255 / 49 each.
    s.script().at(1101).call([&] {
        EXPECT_TRUE(bands_fill(s, 640, 400, 5));
        ++checks;
    });
    s.script().at(1200).resize(800, 600);
    // 75 bands now, by 255 / 74.
    s.script().at(2301).call([&] {
        ASSERT_EQ(s.display().screen_size(), (host::Size{800, 600}));
        EXPECT_TRUE(bands_fill(s, 800, 600, 3)) << "the frame after the resize";
        ++checks;
    });
    s.script().at(2400).resize(320, 200);
    s.script().at(3501).call([&] {
        EXPECT_TRUE(bands_fill(s, 320, 200, 10));
        ++checks;
    });
    s.script().at(3600).window_gone();
    s.run("/s", host::Presentation::InWindow);
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(s.display().lost());
}

}  // namespace
