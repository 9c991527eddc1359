// The saver drawn into a window another program made: the screen is the window, the bands
// fill it at its size and follow it when it is resized, and a window that goes away ends the
// run as a failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/scenario.h"

namespace {

using test::Scenario;

constexpr uint32_t black = 0x000000;

// A band's brightness, whatever its hue.
uint32_t brightness(uint32_t p) { return std::max({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF}); }

// The bottom band is bright in every frame, and every band runs solid across the screen.
bool bands_fill(const Scenario& s, int width, int height) {
    if (s.pixel(width - 1, height - 1) == black) return false;
    for (int y = 0; y < height; y += 7)
        if (s.pixel(0, y) != s.pixel(width - 1, y) || s.pixel(width / 2, y) != s.pixel(0, y)) return false;
    return true;
}

TEST(InWindow, TheBandsFillTheWindowAndFollowItsSize) {
    Scenario s({640, 400});
    bool first = false, resized = false;
    s.script().at(1101).call([&] {
        EXPECT_TRUE(bands_fill(s, 640, 400));
        // 50 bands of 8 pixels, blue from 0 in steps of 255 / 49.
        EXPECT_EQ(brightness(s.pixel(10, 8 * 49)), 5u * 49);
        first = true;
    });
    s.script().at(1200).resize(800, 600);
    s.script().at(2301).call([&] {
        ASSERT_EQ(s.display().screen_size().width, 800);
        EXPECT_TRUE(bands_fill(s, 800, 600)) << "the frames after the resize do not fill the window";
        // 75 bands now, in steps of 255 / 74.
        EXPECT_EQ(brightness(s.pixel(10, 8 * 74)), 3u * 74);
        resized = true;
    });
    s.script().at(2400).resize(320, 200);
    s.script().at(3500).call([&] { EXPECT_TRUE(bands_fill(s, 320, 200)); });
    s.script().at(3600).window_gone();
    s.run("/s", host::Presentation::InWindow);
    EXPECT_TRUE(first);
    EXPECT_TRUE(resized);
    EXPECT_TRUE(s.display().lost());
}

}  // namespace
