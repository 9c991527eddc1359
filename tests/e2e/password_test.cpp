// The built program with the password lock on, on a private Xvfb: a key brings up the
// password dialog over the animation, a wrong password is refused with a message box, and
// the right one, typed or clicked, ends the saver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "config/config.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

// A point of the password dialog's caption bar, right of its system-menu box: the dialog
// is at 144, 110 dialog units of 6 x 13 pixels from the screen's corner.
constexpr int kCaptionX = 240;
constexpr int kCaptionY = 165;
// The middle of the password field and of the OK button.
constexpr int kFieldX = 320, kFieldY = 250;
constexpr int kOkX = 297, kOkY = 290;

class PasswordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        char stored[PASSWORD_MAX + 1] = {};
        std::strncpy(stored, "secret", PASSWORD_MAX);
        ScramblePassword(stored);
        std::ofstream(m_windir.path() + "/CONTROL.INI", std::ios::binary)
            << "[Screen Saver.Vorn]\r\nPWProtected=1\r\nSpeed=200\r\nPassword=" << stored << "\r\n";
    }

    std::unique_ptr<ChildProcess> start_saver() {
        std::string error;
        auto child = ChildProcess::spawn(VORN_EXE, {"/s"}, saver_environment(*m_xvfb, m_windir.path()),
                                         m_windir.path() + "/stderr", error);
        EXPECT_TRUE(child) << error;
        return child;
    }

    uint32_t caption() const {
        Image shot = m_x->capture();
        return shot.at(kCaptionX, kCaptionY);
    }

    // Waits until the saver's first frame is up: from then on it is surely in its message
    // loop with the keyboard focus. The bottom band is bright in every frame.
    bool first_frame() {
        return wait_until([&] {
            uint32_t p = m_x->capture().at(5, 760);
            return p != kWhite && p != 0;
        }, kLimit);
    }

    bool caption_becomes(uint32_t colour) { return wait_until([&] { return caption() == colour; }, kLimit); }

    void type(const std::string& text) {
        for (char c : text) m_x->tap_key(std::string(1, c));
    }

    void save(const std::string& name) { EXPECT_TRUE(write_png(output_path(name + ".png"), m_x->capture())); }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    ScratchDir m_windir;
};

TEST_F(PasswordTest, AWrongPasswordIsRefusedAndTheRightOneEndsTheSaver) {
    m_x->move_pointer(500, 400);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_TRUE(first_frame()) << "stderr: " << saver->stderr_text();
    m_x->tap_key("a");
    ASSERT_TRUE(caption_becomes(kNavy)) << "no dialog; stderr: " << saver->stderr_text();
    save("password-dialog");

    ASSERT_TRUE(m_x->watch_bells()) << "the server has no XKB";
    type("wrong");
    // Alt+O is the OK button's mnemonic.
    m_x->tap_key("o", "Alt_L");
    // The message box takes the activation: the dialog's caption goes white.
    ASSERT_TRUE(caption_becomes(kWhite)) << "no message box";
    save("password-invalid");
    // The message box rings the X server's bell.
    EXPECT_TRUE(wait_until([&] { return m_x->bells() > 0; }, kLimit)) << "no bell";
    m_x->tap_key("Return");
    ASSERT_TRUE(caption_becomes(kNavy)) << "the message box did not go";
    EXPECT_EQ(m_x->bells(), 1) << "the bell rings once";
    EXPECT_TRUE(saver->running());

    type("secret");
    m_x->tap_key("Return");
    std::optional<int> code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "still running after the right password";
    EXPECT_EQ(*code, 0) << "stderr: " << saver->stderr_text();
}

TEST_F(PasswordTest, TheMouseAloneUnlocksIt) {
    m_x->move_pointer(500, 400);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_TRUE(first_frame()) << "stderr: " << saver->stderr_text();
    m_x->click(Button::Left);
    ASSERT_TRUE(caption_becomes(kNavy)) << "no dialog; stderr: " << saver->stderr_text();
    m_x->move_pointer(kFieldX, kFieldY);
    m_x->click(Button::Left);
    type("secret");
    m_x->move_pointer(kOkX, kOkY);
    m_x->click(Button::Left);
    std::optional<int> code = saver->wait_exit(kLimit);
    if (!code) save("password-mouse-still-running");
    ASSERT_TRUE(code.has_value()) << "still running after OK was clicked";
    EXPECT_EQ(*code, 0) << "stderr: " << saver->stderr_text();
}

}  // namespace
}  // namespace e2e
