// The display in another program's window, in this process, on a private Xvfb: it draws into
// that window at its size and follows it, takes none of its input, and ends the run as a
// failure when the window goes away or never was.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>

#include "host/display/x11/window_display.h"
#include "tests/e2e/other_client.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

using host::InputKind;

constexpr uint32_t kBlue = rgb(0, 0, 255);
constexpr int kLeft = 100, kTop = 80;

class WindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        std::string error;
        m_owner = OtherClient::connect(m_xvfb->display_name(), error);
        ASSERT_TRUE(m_owner) << error;
        ASSERT_TRUE(m_owner->map_window(kLeft, kTop, 640, 400, kRed));
        setenv("DISPLAY", m_xvfb->display_name().c_str(), 1);
    }

    // Fills the whole screen with `colour` and shows it.
    void paint(host::Display& d, uint32_t colour) {
        const host::Surface s = d.surface();
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) s.row(y)[x] = colour;
        const host::Rect all{0, 0, s.width, s.height};
        d.present(std::span<const host::Rect>(&all, 1));
    }

    // Events until `ms` have passed; at most one is expected of the kinds a test looks for.
    std::optional<host::InputEvent> next(host::Display& d, int ms) {
        return d.wait_event(d.clock().now_ms() + static_cast<uint64_t>(ms));
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<OtherClient> m_owner;
};

TEST_F(WindowDisplayTest, DrawsIntoTheWindowAtItsSizeAndFollowsIt) {
    auto display = host::make_x11_window_display(m_owner->window());
    std::string error;
    ASSERT_TRUE(display->open(host::Presentation::InWindow, {}, error)) << error;
    EXPECT_EQ(display->screen_size(), (host::Size{640, 400}));
    paint(*display, kBlue);
    Image shot = m_x->capture();
    EXPECT_EQ(shot.at(kLeft, kTop), kBlue);
    EXPECT_EQ(shot.at(kLeft + 639, kTop + 399), kBlue);
    EXPECT_NE(shot.at(kLeft + 640, kTop + 400), kBlue) << "drawn outside the window";

    m_owner->resize(800, 600);
    std::optional<host::InputEvent> e = next(*display, 2000);
    ASSERT_TRUE(e.has_value()) << "no word of the new size";
    EXPECT_EQ(e->kind, InputKind::ScreenResized);
    EXPECT_EQ(display->screen_size(), (host::Size{800, 600}));
    paint(*display, kBlue);
    EXPECT_EQ(m_x->capture().at(kLeft + 799, kTop + 599), kBlue);
}

TEST_F(WindowDisplayTest, TakesNoneOfTheWindowsInput) {
    auto display = host::make_x11_window_display(m_owner->window());
    std::string error;
    ASSERT_TRUE(display->open(host::Presentation::InWindow, {}, error)) << error;
    m_owner->take_focus();
    m_x->move_pointer(kLeft + 20, kTop + 20);
    m_x->move_pointer(kLeft + 300, kTop + 200);
    m_x->click(Button::Left);
    m_x->tap_key("a");
    EXPECT_FALSE(next(*display, 300).has_value()) << "input reached the display";
    // The owner still gets its own input: nothing was taken or grabbed from it.
    EXPECT_EQ(m_owner->keys_received(), 1);
    EXPECT_EQ(m_owner->buttons_received(), 1);
}

TEST_F(WindowDisplayTest, AWindowThatGoesAwayOrNeverWasEndsTheRunAsAFailure) {
    auto display = host::make_x11_window_display(m_owner->window());
    std::string error;
    ASSERT_TRUE(display->open(host::Presentation::InWindow, {}, error)) << error;
    m_owner->destroy_window();
    std::optional<host::InputEvent> e = next(*display, 2000);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->kind, InputKind::Quit);
    EXPECT_TRUE(display->lost());
    paint(*display, kBlue);  // drawing after the end is harmless

    auto none = host::make_x11_window_display(0x7fffff);
    EXPECT_FALSE(none->open(host::Presentation::InWindow, {}, error));
    EXPECT_EQ(error, "the window 0x7fffff does not exist");
}

}  // namespace
}  // namespace e2e
