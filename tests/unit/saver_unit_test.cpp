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
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        int16_t bands = -1, step = -1;
        BandLayout(rows[n].height, &bands, &step);
        EXPECT_EQ(bands, rows[n].bands) << "row " << n << ": height " << rows[n].height;
        EXPECT_EQ(step, rows[n].step) << "row " << n << ": height " << rows[n].height;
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
