// The painter's arithmetic and the mode choice, as tables.
#include <gtest/gtest.h>

#include "saver/saver.h"
#include "startup/startup.h"

namespace {

TEST(BandColor, MapsEachHueAndTheLowByteOfTheProduct) {
    struct Row {
        int16_t i, step, mode;
        COLORREF expected;
    };
    const Row rows[] = {
        {0, 2, 0, RGB(0, 0, 0)},       {5, 2, 0, RGB(0, 0, 10)},      {5, 2, 1, RGB(0, 10, 0)},
        {5, 2, 2, RGB(10, 0, 0)},      {5, 2, 3, RGB(10, 0, 10)},     {5, 2, 4, RGB(0, 0, 0)},
        {5, 2, 5, RGB(0, 10, 10)},     {1, 255, 0, RGB(0, 0, 255)},   {96, 2, 0, RGB(0, 0, 192)},
        {128, 1, 5, RGB(0, 128, 128)},
        // Only the low 8 bits of the 16-bit product count: 3 x 100 = 300 gives 44.
        {3, 100, 2, RGB(44, 0, 0)},
        // A product past 32767 wraps as a 16-bit value before its low byte is taken.
        {300, 200, 0, RGB(0, 0, static_cast<BYTE>(static_cast<int16_t>(60000)))},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        const Row& r = rows[n];
        EXPECT_EQ(BandColor(r.i, r.step, r.mode), r.expected) << "row " << n << ": i=" << r.i << " step=" << r.step
                                                              << " mode=" << r.mode;
    }
}

TEST(BandLayout, CountAndStepForScreenHeights) {
    struct Row {
        int16_t height, bands, step;
    };
    const Row rows[] = {
        {1, 1, 0},     {7, 1, 0},     {8, 2, 255},   {15, 2, 255},
        {480, 61, 4},  {600, 76, 3},  {768, 97, 2},  {1024, 129, 1},
        {2040, 256, 1}, {2048, 257, 0}, {2160, 271, 0}, {4320, 541, 0},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        int16_t bands = -1, step = -1;
        BandLayout(rows[n].height, &bands, &step);
        EXPECT_EQ(bands, rows[n].bands) << "row " << n << ": height " << rows[n].height;
        EXPECT_EQ(step, rows[n].step) << "row " << n << ": height " << rows[n].height;
    }
}

// Where the step is 1 or more every band keeps it; where it would be 0 (257 bands or more)
// the bands brighten evenly from black at the top to full brightness at the bottom.
TEST(BandLevel, BrightensFromBlackToFullOnEveryHeight) {
    struct Row {
        int16_t height;
        int16_t band;
        BYTE level;
    };
    const Row rows[] = {
        {2040, 0, 0},   {2040, 100, 100}, {2040, 255, 255}, {2048, 0, 0},     {2048, 128, 127},
        {2048, 256, 255}, {2160, 1, 0},   {2160, 135, 127}, {2160, 270, 255}, {4320, 2, 0},
        {4320, 270, 127}, {4320, 540, 255}, {768, 96, 192},
    };
    for (const Row& r : rows) {
        int16_t bands = 0, step = 0;
        BandLayout(r.height, &bands, &step);
        EXPECT_EQ(BandLevel(r.band, bands, step), r.level) << "height " << r.height << ", band " << r.band;
        // The hues are those of every other height.
        EXPECT_EQ(LevelColor(BandLevel(r.band, bands, step), 3), RGB(r.level, 0, r.level));
    }
    // The brightness never falls from one band to the next.
    for (int16_t height : {2048, 2160, 4320}) {
        int16_t bands = 0, step = 0;
        BandLayout(height, &bands, &step);
        for (int16_t i = 1; i < bands; ++i) EXPECT_GE(BandLevel(i, bands, step), BandLevel(i - 1, bands, step));
    }
}

TEST(ModeChoice, OnlyTheLetterSInTheFirstOrSecondPlaceRunsTheSaver) {
    struct Row {
        const char* tail;
        bool saver;
    };
    const Row rows[] = {
        {"s", true},      {"S", true},       {"/s", true},  {"/S", true},  {"-s", true},   {"-S", true},
        {"/saver", true}, {"s extra", true}, {"", false},   {"/c", false}, {"-c:1234", false},
        {"-", false},     {"/", false},      {" /s", false}, {"x", false}, {"//s", false},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        EXPECT_EQ(IsSaverTail(rows[n].tail) != 0, rows[n].saver) << "row " << n << ": tail \"" << rows[n].tail << "\"";
    }
}

TEST(SaverTimerInterval, SpeedsOutsideTheRangeUseTheNearerEnd) {
    struct Row {
        int16_t speed;
        UINT interval;
    };
    const Row rows[] = {
        {10, 1000}, {100, 100}, {200, 50}, {33, 303}, {9, 1000}, {0, 1000}, {-5, 1000}, {201, 50}, {20000, 50},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        EXPECT_EQ(SaverTimerInterval(rows[n].speed), rows[n].interval) << "row " << n << ": speed " << rows[n].speed;
    }
}

}  // namespace
