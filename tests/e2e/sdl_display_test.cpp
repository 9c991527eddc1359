// The SDL display in this process, on a private Xvfb: what it shows is read back from the X
// server, and the input it reports is typed and clicked through XTEST.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "host/display/sdl/sdl_display.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

using host::InputEvent;
using host::InputKind;

std::string describe(const InputEvent& e) {
    static const char* const kKinds[] = {"MouseMove", "ButtonDown", "ButtonUp",    "KeyDown",
                                         "KeyUp",     "FocusLost",  "FocusGained", "Quit",
                                         "ScreenLost"};
    std::ostringstream s;
    s << kKinds[static_cast<int>(e.kind)];
    switch (e.kind) {
    case InputKind::MouseMove: s << "(" << e.x << "," << e.y << ")"; break;
    case InputKind::ButtonDown:
    case InputKind::ButtonUp: s << "(" << static_cast<int>(e.button) << " at " << e.x << "," << e.y << ")"; break;
    case InputKind::KeyDown:
    case InputKind::KeyUp: s << "(vk 0x" << std::hex << int{e.vk} << " ch " << std::dec << int{e.ch} << ")"; break;
    default: break;
    }
    return s.str();
}

std::string describe(const std::vector<InputEvent>& events) {
    std::string s;
    for (const InputEvent& e : events) {
        if (!s.empty()) s += ' ';
        s += describe(e);
    }
    return s.empty() ? "(nothing)" : s;
}

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class SdlDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        setenv("DISPLAY", m_xvfb->display_name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
    }

    void TearDown() override {
        m_display.reset();
        unsetenv("DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
    }

    void open(host::Presentation presentation, host::Size desktop = {640, 480}) {
        m_display = host::make_sdl_display();
        std::string error;
        ASSERT_TRUE(m_display->open(presentation, desktop, error)) << error;
    }

    // Everything the display reports within `quiet` of the previous event.
    std::vector<InputEvent> drain(std::chrono::milliseconds quiet = 300ms) {
        std::vector<InputEvent> events;
        while (auto e = m_display->wait_event(m_display->clock().now_ms() + quiet.count())) events.push_back(*e);
        return events;
    }

    // A table row's events are cut by count, not by a quiet gap, so a slow run cannot move a
    // late event into the next row: the row takes as many events as it expects.
    static size_t events_in(const char* expected) { return static_cast<size_t>(std::count(expected, expected + std::strlen(expected), ')')); }

    // The events of the kinds in `kinds`, until `count` of them have come or a limit passed.
    std::vector<InputEvent> collect(size_t count, std::initializer_list<InputKind> kinds) {
        std::vector<InputEvent> events;
        const uint64_t give_up = m_display->clock().now_ms() + 5000;
        while (events.size() < count) {
            auto e = m_display->wait_event(give_up);
            if (!e) break;
            if (std::find(kinds.begin(), kinds.end(), e->kind) != kinds.end()) events.push_back(*e);
        }
        return events;
    }

    void fill(uint32_t colour) {
        const host::Surface s = m_display->surface();
        for (int y = 0; y < s.height; ++y) std::fill_n(s.row(y), s.width, colour);
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<host::Display> m_display;
};

TEST_F(SdlDisplayTest, FullScreenCoversTheScreenBlackAndShowsOnlyPresentedRects) {
    open(host::Presentation::FullScreen);
    EXPECT_EQ(m_display->screen_size(), (host::Size{1024, 768}));
    const host::Surface s = m_display->surface();
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_GE(s.pitch, s.width);
    drain();  // the window's first expose shows the framebuffer, black from the start
    // X11 reports a size change just after the window appears, and SDL then remakes its
    // window surface; the host's framebuffer must stay where it was.
    EXPECT_EQ(m_display->surface().pixels, s.pixels) << "the framebuffer moved";
    Image before = m_x->capture();
    for (size_t i = 0; i < before.pixels.size(); ++i)
        ASSERT_EQ(before.pixels[i], 0u) << "pixel (" << i % 1024 << ", " << i / 1024 << ") before the first present";

    fill(kRed);
    const host::Rect changed[] = {{100, 100, 300, 200}, {1000, 700, 1100, 800}};  // the second runs off the screen
    m_display->present(changed);
    const Image after = m_x->capture();
    write_png(output_path("sdl_display_presented_rects.png"), after);
    struct Probe {
        int row, x, y;
        uint32_t expected;
    };
    const Probe probes[] = {{1, 100, 100, kRed}, {2, 299, 199, kRed}, {3, 300, 150, 0},   {4, 99, 150, 0},
                            {5, 200, 200, 0},    {6, 1000, 700, kRed}, {7, 1023, 767, kRed}, {8, 999, 700, 0}};
    for (const Probe& p : probes)
        EXPECT_EQ(after.at(p.x, p.y), p.expected) << "row " << p.row << ": pixel (" << p.x << ", " << p.y << ")";
}

TEST_F(SdlDisplayTest, WindowedShowsTheDesktopInACentredWindow) {
    open(host::Presentation::Windowed, {640, 480});
    EXPECT_EQ(m_display->screen_size(), (host::Size{640, 480}));
    drain();
    fill(kRed);
    const host::Rect all[] = {{0, 0, 640, 480}};
    m_display->present(all);
    const Image shot = m_x->capture();
    write_png(output_path("sdl_display_windowed.png"), shot);
    // Centred on the 1024x768 screen: the window's contents run from (192, 144) to (832, 624).
    EXPECT_EQ(shot.at(192, 144), kRed);
    EXPECT_EQ(shot.at(831, 623), kRed);
    EXPECT_EQ(shot.at(100, 100), kWhite) << "the desktop outside the window";
}

TEST_F(SdlDisplayTest, CursorStartsWhereThePointerIs) {
    m_x->move_pointer(500, 400);
    open(host::Presentation::FullScreen);
    EXPECT_EQ(m_display->cursor_pos(), (host::Point{500, 400}));
}

struct MouseCase {
    int row;
    const char* what;
    int x, y;            // the pointer is moved here first
    Button button;       // then this button is clicked, unless it is the wheel
    const char* expected;
};

constexpr std::initializer_list<InputKind> kMouseKinds = {InputKind::MouseMove, InputKind::ButtonDown,
                                                         InputKind::ButtonUp};

const MouseCase kMouse[] = {
    {1, "left button", 100, 200, Button::Left, "MouseMove(100,200) ButtonDown(0 at 100,200) ButtonUp(0 at 100,200)"},
    {2, "right button", 300, 40, Button::Right, "MouseMove(300,40) ButtonDown(1 at 300,40) ButtonUp(1 at 300,40)"},
    {3, "middle button", 1023, 767, Button::Middle,
     "MouseMove(1023,767) ButtonDown(2 at 1023,767) ButtonUp(2 at 1023,767)"},
    {4, "wheel, which Windows 3.1 does not know", 12, 34, Button::WheelUp, "MouseMove(12,34)"},
};

TEST_F(SdlDisplayTest, MouseMovesAndButtonsArriveAtScreenCoordinates) {
    m_x->move_pointer(600, 600);
    open(host::Presentation::FullScreen);
    drain();
    for (const MouseCase& c : kMouse) {
        m_x->move_pointer(c.x, c.y);
        m_x->click(c.button);
        const std::vector<InputEvent> events = collect(events_in(c.expected), kMouseKinds);
        EXPECT_EQ(describe(events), c.expected) << "row " << c.row << ": " << c.what;
        EXPECT_EQ(m_display->cursor_pos(), (host::Point{c.x, c.y})) << "row " << c.row << ": " << c.what;
    }
    // Nothing more may follow the last row (the wheel's click makes no event of its own).
    std::vector<InputEvent> rest;
    for (const InputEvent& e : drain())
        if (std::find(std::begin(kMouseKinds), std::end(kMouseKinds), e.kind) != std::end(kMouseKinds)) rest.push_back(e);
    EXPECT_EQ(describe(rest), "(nothing)");
}

struct KeyCase {
    int row;
    const char* keysym;     // X keysym name of the key pressed
    const char* modifiers;  // keys held around it
    const char* expected;   // key downs and ups, in order
};

const KeyCase kKeys[] = {
    {1, "a", "", "KeyDown(vk 0x41 ch 97) KeyUp(vk 0x41 ch 0)"},
    {2, "a", "Shift_L", "KeyDown(vk 0x10 ch 0) KeyDown(vk 0x41 ch 65) KeyUp(vk 0x41 ch 0) KeyUp(vk 0x10 ch 0)"},
    {3, "z", "Control_L", "KeyDown(vk 0x11 ch 0) KeyDown(vk 0x5a ch 0) KeyUp(vk 0x5a ch 0) KeyUp(vk 0x11 ch 0)"},
    {4, "7", "", "KeyDown(vk 0x37 ch 55) KeyUp(vk 0x37 ch 0)"},
    {5, "1", "Shift_L", "KeyDown(vk 0x10 ch 0) KeyDown(vk 0x31 ch 33) KeyUp(vk 0x31 ch 0) KeyUp(vk 0x10 ch 0)"},
    {6, "bracketleft", "", "KeyDown(vk 0xdb ch 91) KeyUp(vk 0xdb ch 0)"},
    {7, "apostrophe", "Shift_L", "KeyDown(vk 0x10 ch 0) KeyDown(vk 0xde ch 34) KeyUp(vk 0xde ch 0) KeyUp(vk 0x10 ch 0)"},
    {8, "space", "", "KeyDown(vk 0x20 ch 32) KeyUp(vk 0x20 ch 0)"},
    {9, "Return", "", "KeyDown(vk 0xd ch 13) KeyUp(vk 0xd ch 0)"},
    {10, "Escape", "", "KeyDown(vk 0x1b ch 27) KeyUp(vk 0x1b ch 0)"},
    {11, "BackSpace", "", "KeyDown(vk 0x8 ch 8) KeyUp(vk 0x8 ch 0)"},
    {12, "Tab", "", "KeyDown(vk 0x9 ch 9) KeyUp(vk 0x9 ch 0)"},
    {13, "F1", "", "KeyDown(vk 0x70 ch 0) KeyUp(vk 0x70 ch 0)"},
    {14, "F12", "", "KeyDown(vk 0x7b ch 0) KeyUp(vk 0x7b ch 0)"},
    {15, "Left", "", "KeyDown(vk 0x25 ch 0) KeyUp(vk 0x25 ch 0)"},
    {16, "Next", "", "KeyDown(vk 0x22 ch 0) KeyUp(vk 0x22 ch 0)"},
    {17, "Delete", "", "KeyDown(vk 0x2e ch 0) KeyUp(vk 0x2e ch 0)"},
    {18, "KP_Multiply", "", "KeyDown(vk 0x6a ch 42) KeyUp(vk 0x6a ch 0)"},
    {19, "KP_Enter", "", "KeyDown(vk 0xd ch 13) KeyUp(vk 0xd ch 0)"},
    {20, "Super_L", "", "KeyDown(vk 0xff ch 0) KeyUp(vk 0xff ch 0)"},
    {21, "a", "Alt_L", "KeyDown(vk 0x12 ch 0) KeyDown(vk 0x41 ch 97) KeyUp(vk 0x41 ch 0) KeyUp(vk 0x12 ch 0)"},
};

TEST_F(SdlDisplayTest, KeysArriveAsVirtualKeysWithTheirCharacters) {
    open(host::Presentation::FullScreen);
    drain();
    for (const KeyCase& c : kKeys) {
        ASSERT_TRUE(m_x->tap_key(c.keysym, c.modifiers)) << "row " << c.row << ": the X server has no key " << c.keysym;
        const std::vector<InputEvent> keys = collect(events_in(c.expected), {InputKind::KeyDown, InputKind::KeyUp});
        EXPECT_EQ(describe(keys), c.expected) << "row " << c.row << ": " << c.modifiers << " " << c.keysym;
    }
}

TEST_F(SdlDisplayTest, CapsLockMakesLettersUpperCase) {
    open(host::Presentation::FullScreen);
    drain();
    m_x->tap_key("Caps_Lock");
    m_x->tap_key("q");
    m_x->tap_key("q", "Shift_L");
    m_x->tap_key("Caps_Lock");
    std::vector<InputEvent> downs = collect(5, {InputKind::KeyDown});
    EXPECT_EQ(describe(downs),
              "KeyDown(vk 0x14 ch 0) KeyDown(vk 0x51 ch 81) KeyDown(vk 0x10 ch 0) KeyDown(vk 0x51 ch 113) "
              "KeyDown(vk 0x14 ch 0)");
}

TEST_F(SdlDisplayTest, WaitingPastTheDeadlineGivesNothingAndCostsLittle) {
    open(host::Presentation::FullScreen);
    drain();
    const double cpu_before = cpu_seconds();
    const uint64_t deadline = m_display->clock().now_ms() + 500;
    EXPECT_FALSE(m_display->wait_event(deadline).has_value());
    EXPECT_GE(m_display->clock().now_ms(), deadline);
    // A spinning wait would burn the whole half second; a blocked one almost nothing. The
    // bound is loose on purpose, so a busy machine cannot make it fail.
    EXPECT_LT(cpu_seconds() - cpu_before, 0.25);
    const uint64_t past = m_display->clock().now_ms();
    EXPECT_FALSE(m_display->wait_event(past).has_value()) << "a deadline that has passed";
}

TEST_F(SdlDisplayTest, TermSignalArrivesAsQuit) {
    open(host::Presentation::FullScreen);
    drain();
    kill(getpid(), SIGTERM);
    std::vector<InputEvent> events = collect(1, {InputKind::Quit});
    EXPECT_EQ(describe(events), "Quit");
}

TEST_F(SdlDisplayTest, FocusTakenByAnotherWindowArrivesAsFocusLost) {
    open(host::Presentation::FullScreen);
    m_display->set_input_grab(false);
    drain();
    m_x->steal_focus();
    std::vector<InputEvent> events = collect(1, {InputKind::FocusLost});
    EXPECT_EQ(describe(events), "FocusLost");
}

// A program that only ever looks at its queue (PeekMessage in a loop) asks the display for
// what has arrived with a deadline already passed, and never sleeps in it. A look that finds
// nothing need not read the connection; what comes afterwards must still reach such a loop,
// a focus change SDL holds back for a while included.
TEST_F(SdlDisplayTest, ALoopThatOnlyLooksStillSeesWhatComes) {
    open(host::Presentation::FullScreen);
    m_display->set_input_grab(false);
    drain();
    struct Case {
        int row;
        const char* what;
        std::function<void()> act;
        InputKind kind;
    };
    const Case cases[] = {
        {1, "a key", [&] { m_x->tap_key("a"); }, InputKind::KeyDown},
        {2, "a move", [&] { m_x->move_pointer(100, 120); }, InputKind::MouseMove},
        {3, "the focus taken", [&] { m_x->steal_focus(); }, InputKind::FocusLost},
        {4, "a signal", [] { kill(getpid(), SIGTERM); }, InputKind::Quit},
    };
    for (const Case& c : cases) {
        // Looks that find nothing first, as such a loop makes between inputs.
        drain();
        for (int i = 0; i < 50; ++i)
            EXPECT_FALSE(m_display->wait_event(m_display->clock().now_ms()).has_value()) << "row " << c.row;
        c.act();
        std::vector<InputEvent> seen;
        const auto give_up = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < give_up) {
            if (auto e = m_display->wait_event(m_display->clock().now_ms())) {
                seen.push_back(*e);
                if (e->kind == c.kind) break;
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        ASSERT_FALSE(seen.empty()) << "row " << c.row << ": " << c.what << " never reached the looks";
        EXPECT_EQ(seen.back().kind, c.kind) << "row " << c.row << ": " << c.what << ": " << describe(seen);
    }
}

struct NoDisplayCase {
    int row;
    const char* driver;  // SDL_VIDEODRIVER, or nullptr for none
    bool opens;
};

// Without DISPLAY and WAYLAND_DISPLAY, SDL falls back to an invisible driver; that counts as
// a display only when it is asked for by name.
constexpr NoDisplayCase kNoDisplay[] = {{1, nullptr, false}, {2, "x11", false}, {3, "offscreen", true}};

TEST(SdlDisplayWithoutDesktop, OpensOnlyWhenAnInvisibleDriverIsAskedFor) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const NoDisplayCase& c : kNoDisplay) {
        if (c.driver)
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        auto display = host::make_sdl_display();
        std::string error;
        const bool opened = display->open(host::Presentation::FullScreen, {640, 480}, error);
        EXPECT_EQ(opened, c.opens) << "row " << c.row << " (" << (c.driver ? c.driver : "no driver") << "): " << error;
        if (!c.opens) {
            EXPECT_NE(error.find("no display could be opened"), std::string::npos) << "row " << c.row << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "row " << c.row << ": one line";
        }
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace e2e
