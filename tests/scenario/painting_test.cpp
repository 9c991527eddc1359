// The saver's picture over time: the black start, the first blue gradient, the cadence at
// each speed, the tick counter's wrap, the frame counter's return and the uniform frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "host/accounting.h"
#include "host/user/window_manager.h"
#include "tests/support/scenario.h"

namespace {

using test::Scenario;

constexpr uint32_t black = 0x000000;

uint32_t xrgb(int r, int g, int b) { return (static_cast<uint32_t>(r) << 16) | (g << 8) | b; }

// The hue (0..5 as the painter numbers them) of a band whose intensity is not 0.
std::optional<int> hue_of(uint32_t p) {
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (r == 0 && g == 0 && b == 0) return 4;
    if (r == 0 && g == 0) return 0;
    if (r == 0 && b == 0) return 1;
    if (g == 0 && b == 0) return 2;
    if (g == 0 && r == b) return 3;
    if (r == 0 && g == b) return 5;
    return std::nullopt;
}

// Every row of every band the screen shows is one solid colour right across.
bool bands_are_solid(const Scenario& s, int width, int height) {
    for (int y = 0; y < height; ++y) {
        uint32_t first = s.pixel(0, y);
        if (s.pixel(width - 1, y) != first || s.pixel(width / 2, y) != first) return false;
        if (s.pixel(0, y - y % 8) != first) return false;
    }
    return true;
}

TEST(Painting, BlackUntilTheEleventhTickThenTheBlueGradient) {
    Scenario s({1024, 768});
    bool checked_black = false, checked_bands = false;
    s.script().at(1099).call([&] {
        EXPECT_TRUE(s.uniform(black)) << "the screen must stay black before the 11th tick";
        checked_black = true;
    });
    s.script().at(1101).call([&] {
        for (int i = 0; i < 96; ++i) {
            for (int y : {8 * i, 8 * i + 7}) {
                for (int x : {0, 511, 1023}) {
                    ASSERT_EQ(s.pixel(x, y), xrgb(0, 0, 2 * i)) << "band " << i << " at (" << x << ", " << y << ")";
                }
            }
        }
        checked_bands = true;
    });
    s.script().key(VK_SPACE);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(checked_black);
    EXPECT_TRUE(checked_bands);
}

// A screen 2048 lines high or more has 257 bands or more, where the step of 255 / (n - 1)
// is 0: the gradient still runs from black at the top to full blue at the bottom.
TEST(Painting, TheBlueGradientOnA4kScreen) {
    Scenario s({3840, 2160});
    bool checked = false;
    s.script().at(1101).call([&] {
        EXPECT_EQ(s.pixel(100, 0), black);
        EXPECT_EQ(s.pixel(3839, 8 * 135), xrgb(0, 0, 127));
        // The last of the 271 bands lies wholly below the screen; the one above it shows.
        EXPECT_EQ(s.pixel(0, 2159), xrgb(0, 0, 269 * 255 / 270));
        EXPECT_TRUE(bands_are_solid(s, 3840, 2160));
        checked = true;
    });
    s.script().key(VK_SPACE);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(checked);
}

TEST(Painting, OneFrameEveryElevenTicksAtEachSpeed) {
    struct Row {
        const char* speed;  // as stored in CONTROL.INI; "" for no section at all
        uint64_t interval;
    };
    const Row rows[] = {
        {"10", 1000}, {"100", 100}, {"200", 50}, {"", 100},
        // Hand-edited values outside 10..200 run at the nearer end.
        {"5", 1000}, {"0", 1000}, {"-40", 1000}, {"250", 50}, {"30000", 50}, {"fast", 1000},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        std::string what = "row " + std::to_string(n) + ": Speed=" + rows[n].speed;
        test::expect_in_child(what, [&] {
            Scenario s({32, 24});
            std::string ini = *rows[n].speed ? std::string("[Screen Saver.Vorn]\r\nSpeed=") + rows[n].speed + "\r\n" : "";
            if (!ini.empty()) s.write_ini(ini);
            uint64_t frame = 11 * rows[n].interval;
            s.script().at(3 * frame + 1).key(VK_SPACE);
            int code = s.run();
            std::vector<uint64_t> times;
            for (const auto& p : s.display().presents()) times.push_back(p.at);
            // The blank screen at 0, then three frames on the dot.
            std::vector<uint64_t> expected = {0, frame, 2 * frame, 3 * frame};
            bool ok = code == 0 && times == expected && s.read_ini() == ini;
            if (!ok) {
                std::fprintf(stderr, "%s: exit %d, presents at:", what.c_str(), code);
                for (uint64_t t : times) std::fprintf(stderr, " %llu", static_cast<unsigned long long>(t));
                std::fprintf(stderr, ", file %s\n", s.read_ini() == ini ? "unchanged" : "changed");
            }
            return ok;
        });
    }
}

TEST(Painting, TheTickCounterWrapsAndLeavesOneGapOfTwentyTicks) {
    Scenario s({16, 16});
    s.write_ini("[Screen Saver.Vorn]\nSpeed=200\n");
    // 32800 ticks of 50 ms run the counter past 32767.
    s.script().at(32800 * 50 + 1).key(VK_SPACE);
    ASSERT_EQ(s.run(), 0);
    std::vector<long> ticks;
    for (const auto& p : s.display().presents()) {
        if (p.at) ticks.push_back(static_cast<long>(p.at / 50));
    }
    ASSERT_GT(ticks.size(), 2980u);
    int twenty = 0;
    for (size_t i = 1; i < ticks.size(); ++i) {
        long gap = ticks[i] - ticks[i - 1];
        if (gap == 20) {
            twenty++;
            // 32758 is the last multiple of 11 before the wrap, -32758 (tick 32778) the first after.
            EXPECT_EQ(ticks[i - 1], 32758);
            EXPECT_EQ(ticks[i], 32778);
        } else {
            EXPECT_EQ(gap, 11) << "between ticks " << ticks[i - 1] << " and " << ticks[i];
        }
    }
    EXPECT_EQ(twenty, 1);
    EXPECT_EQ(ticks.front(), 11);
}

TEST(Painting, UniformFramesFollowTheFrameCounterAndTakeThePreviousBottomHue) {
    // 203 lines: 26 bands, step 10, and the last band (rows 200..202) is on screen.
    constexpr int width = 8, height = 203, bands = 26;
    Scenario s({width, height});
    s.write_ini("[Screen Saver.Vorn]\nSpeed=200\n");
    struct Frame {
        bool uniform;
        int bottom_hue;
        int top_hue;
    };
    std::vector<Frame> frames;
    bool solid = true;
    s.display().on_present([&] {
        if (s.display().now() == 0) return;  // the blank screen
        solid = solid && bands_are_solid(s, width, height);
        std::optional<int> first;
        bool same = true;
        int bottom = -1;
        for (int i = 1; i < bands; ++i) {
            uint32_t p = s.pixel(0, 8 * i);
            std::optional<int> h = hue_of(p);
            EXPECT_TRUE(h.has_value()) << "band " << i << " has colour " << std::hex << p;
            if (!h) return;
            if (!first) first = *h;
            same = same && *h == *first;
            bottom = *h;
        }
        EXPECT_EQ(s.pixel(0, 0), black) << "the top band is always black";
        frames.push_back({same, bottom, *first});
    });
    host::Accounting at_exit_check{};
    const uint64_t frame_ms = 11 * 50;
    s.script().at(1003 * frame_ms + 1).call([&] { at_exit_check = s.runtime()->accounting(); }).key(VK_SPACE);
    ASSERT_EQ(s.run(), 0);
    EXPECT_TRUE(solid) << "every band must be one solid colour";
    ASSERT_EQ(frames.size(), 1003u);

    EXPECT_TRUE(frames[0].uniform);
    EXPECT_EQ(frames[0].top_hue, 0) << "the first frame is the blue gradient";
    for (size_t f = 0; f < frames.size(); ++f) {
        // The counter runs 0..1000 and back to 0: frames 0, 7, ..., 994 and then 1001 are uniform.
        bool expect_uniform = (f % 1001) % 7 == 0;
        if (expect_uniform) {
            EXPECT_TRUE(frames[f].uniform) << "frame " << f;
            if (f > 0) {
                EXPECT_EQ(frames[f].top_hue, frames[f - 1].bottom_hue) << "frame " << f << " takes the previous bottom hue";
            }
        } else {
            EXPECT_FALSE(frames[f].uniform) << "frame " << f << " should have random hues";
        }
    }
    // After a thousand frames every DC and brush has been given back.
    EXPECT_EQ(at_exit_check.device_contexts, 0);
    EXPECT_EQ(at_exit_check.gdi_objects, 0);
    EXPECT_EQ(at_exit_check.proc_instances, 0);
    EXPECT_EQ(at_exit_check.timers, 1);
    EXPECT_EQ(at_exit_check.windows, 1);
    EXPECT_EQ(s.at_program_end().timers, 0);
    EXPECT_EQ(s.at_program_end().windows, 0);
}

TEST(Painting, EraseRequestsNeverBlankTheScreenAgain) {
    Scenario s({64, 48});
    bool checked = false;
    s.script().at(1101).call([&] {
        uint32_t before = s.pixel(0, 40);
        ASSERT_NE(before, black);
        HWND hwnd = s.runtime()->windows().top_level().front();
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        EXPECT_EQ(s.pixel(0, 40), before);
        checked = true;
    });
    s.script().wait(10).key(VK_SPACE);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(checked);
}

}  // namespace
