// The built program run as a screen-saver framework runs its savers, on a private Xvfb: told
// a window by -window-id, by XSCREENSAVER_WINDOW with -root, or the root window itself, it
// paints the bands there at the window's size, follows the window when it is resized, takes
// no input (a key or a mouse move does not end it), and ends on SIGTERM with 143. A window
// that does not exist or goes away gives one line and exit 1.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "config/config.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/other_client.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

constexpr int kLeft = 150, kTop = 100;

std::string hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        std::string error;
        m_owner = OtherClient::connect(m_xvfb->display_name(), error);
        ASSERT_TRUE(m_owner) << error;
        ASSERT_TRUE(m_owner->map_window(kLeft, kTop, 640, 400, kRed));
    }

    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args, Environment env = {}) {
        if (env.empty()) env = saver_environment(*m_xvfb, m_windir.path());
        std::string error;
        auto saver = ChildProcess::spawn(VORN_EXE, args, env, m_windir.path() + "/stderr", error);
        EXPECT_TRUE(saver) << error;
        return saver;
    }

    // The bands show in the window's area of the screen: the bottom band is bright in every
    // frame, and what is neither the owner's red nor the screen's white is the saver's.
    bool bands_in(int left, int top, int width, int height) {
        return wait_until([&] {
            const Image shot = m_x->capture();
            const uint32_t bottom = shot.at(left + width - 1, top + height - 1);
            const uint32_t middle = shot.at(left + width / 2, top + height - 1);
            return bottom != kRed && bottom != kWhite && bottom != 0 && middle == bottom;
        }, kLimit);
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<OtherClient> m_owner;
    ScratchDir m_windir;
};

TEST_F(FrameworkTest, DrawsIntoTheGivenWindowFollowsItsSizeAndTakesNoInput) {
    auto saver = start({"-window-id", hex(m_owner->window())});
    ASSERT_TRUE(saver);
    const bool up = bands_in(kLeft, kTop, 640, 400);
    EXPECT_TRUE(write_png(output_path("framework-window.png"), m_x->capture()));
    ASSERT_TRUE(up) << "no bands in the window; stderr: " << saver->stderr_text();
    EXPECT_EQ(m_x->capture().at(kLeft + 700, kTop + 450), kWhite) << "drawn outside the window";

    m_owner->resize(800, 600);
    EXPECT_TRUE(bands_in(kLeft, kTop, 800, 600)) << "the frames after the resize do not fill the window";
    EXPECT_TRUE(write_png(output_path("framework-window-resized.png"), m_x->capture()));

    m_x->move_pointer(kLeft + 10, kTop + 10);
    m_x->move_pointer(kLeft + 500, kTop + 400);
    m_x->tap_key("a");
    m_x->click(Button::Left);
    EXPECT_FALSE(saver->wait_exit(1500ms).has_value()) << "input ended the saver";
    EXPECT_EQ(m_owner->keys_received(), 1) << "the window's owner lost its input";

    saver->send_signal(SIGTERM);
    const std::optional<int> code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 143);
    EXPECT_EQ(saver->stderr_text(), "");
}

TEST_F(FrameworkTest, RootWithTheFrameworksWindowOrTheRootWindowItself) {
    Environment env = saver_environment(*m_xvfb, m_windir.path());
    env["XSCREENSAVER_WINDOW"] = std::to_string(m_owner->window());
    auto saver = start({"-root"}, env);
    ASSERT_TRUE(saver);
    ASSERT_TRUE(bands_in(kLeft, kTop, 640, 400)) << "stderr: " << saver->stderr_text();
    // A second one beside it, as a preview beside the full screen: two may run at once.
    env.erase("XSCREENSAVER_WINDOW");
    m_owner->resize(64, 64);
    auto root = start({"--root"}, env);
    ASSERT_TRUE(root);
    EXPECT_TRUE(bands_in(0, 0, m_x->screen_width(), m_x->screen_height())) << "stderr: " << root->stderr_text();
    EXPECT_TRUE(saver->running() && root->running());
    for (auto* s : {saver.get(), root.get()}) {
        s->send_signal(SIGTERM);
        EXPECT_EQ(s->wait_exit(kLimit), 143);
    }
}

TEST_F(FrameworkTest, WithTheLockOnItSaysOnceThatTheFrameworkLocks) {
    char stored[PASSWORD_MAX + 1] = "secret";
    ScramblePassword(stored);
    std::ofstream(m_windir.path() + "/CONTROL.INI", std::ios::binary)
        << "[Screen Saver.Vorn]\r\nPWProtected=1\r\nPassword=" << stored << "\r\n";
    auto saver = start({"-window-id", std::to_string(m_owner->window())});
    ASSERT_TRUE(saver);
    ASSERT_TRUE(bands_in(kLeft, kTop, 640, 400)) << "stderr: " << saver->stderr_text();
    m_x->tap_key("a");
    EXPECT_FALSE(saver->wait_exit(500ms).has_value());
    EXPECT_TRUE(m_owner->grab_keyboard()) << "the saver holds the keyboard in another program's window";
    m_owner->ungrab();
    saver->send_signal(SIGTERM);
    EXPECT_EQ(saver->wait_exit(kLimit), 143);
    const std::string err = saver->stderr_text();
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("password lock is not asked for"), std::string::npos) << err;
}

TEST_F(FrameworkTest, AWindowThatIsNotThereOrGoesAwayEndsItWithOne) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {"a window that does not exist", {"-window-id", "0x7fffff"}, "the window 0x7fffff does not exist"},
        {"a window id that is no number", {"--window-id", "forty"}, "needs a window id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto saver = start(c.args);
        ASSERT_TRUE(saver);
        const std::optional<int> code = saver->wait_exit(kLimit);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 1);
        const std::string err = saver->stderr_text();
        EXPECT_EQ(lines(err), 1) << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }

    auto saver = start({"-window-id", hex(m_owner->window())});
    ASSERT_TRUE(saver);
    ASSERT_TRUE(bands_in(kLeft, kTop, 640, 400)) << "stderr: " << saver->stderr_text();
    m_owner->destroy_window();
    const std::optional<int> code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "still running after its window went";
    EXPECT_EQ(*code, 1);
    const std::string err = saver->stderr_text();
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("has gone"), std::string::npos) << err;
}

}  // namespace
}  // namespace e2e
