// The lock of a protected saver, as another program and a person at the keyboard meet it, on a
// private Xvfb without and with a window manager (openbox): other programs cannot grab the
// keyboard or the mouse, a window that appears stays behind the saver and gets no input, the
// password typed goes to the dialog whatever had the focus before, and neither Alt+Tab nor the
// window manager's activation takes the saver's place. Without the lock, switching away still
// wakes the saver. Signals end any saver with 128 plus their number.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "config/config.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/grab_stealer.h"
#include "tests/e2e/other_client.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

// A point of the password dialog's caption bar (the dialog is at 144, 110 dialog units of
// 6 x 13 pixels from the screen's corner).
constexpr int kCaptionX = 240, kCaptionY = 165;
// The other program's window: below and right of where the dialog appears.
constexpr int kOtherX = 650, kOtherY = 450, kOtherW = 200, kOtherH = 150;

std::string test_name() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '-';
    return name;
}

enum class Desktop { Bare, Openbox };

const char* name_of(Desktop d) { return d == Desktop::Bare ? "BareX" : "Openbox"; }
std::string desktop_name(const ::testing::TestParamInfo<Desktop>& info) { return name_of(info.param); }
// How test listings (and so ctest's names) show the parameter.
void PrintTo(Desktop d, std::ostream* out) { *out << name_of(d); }

class LockTest : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        if (GetParam() == Desktop::Openbox) start_window_manager();
        if (HasFatalFailure() || IsSkipped()) return;
        std::string error;
        m_other = OtherClient::connect(m_xvfb->display_name(), error);
        ASSERT_TRUE(m_other) << error;
        write_settings(true);
    }

    void start_window_manager() {
        if (access(kOpenbox, X_OK) != 0) GTEST_SKIP() << kOpenbox << " is not installed (scripts/test installs it)";
        std::string error;
        m_wm = start_openbox(*m_xvfb, *m_x, m_windir.path(), error);
        ASSERT_TRUE(m_wm) << error;
    }

    void write_settings(bool lock) {
        char stored[PASSWORD_MAX + 1] = {};
        std::strncpy(stored, "secret", PASSWORD_MAX);
        ScramblePassword(stored);
        std::ofstream(m_windir.path() + "/CONTROL.INI", std::ios::binary)
            << "[Screen Saver.Vorn]\r\nPWProtected=" << (lock ? 1 : 0) << "\r\nSpeed=200\r\nPassword=" << stored
            << "\r\n";
    }

    // Starts the saver and waits for its first frame: from then on it is in its message loop.
    std::unique_ptr<ChildProcess> start_saver() {
        std::string error;
        auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, saver_environment(*m_xvfb, m_windir.path()),
                                         m_windir.path() + "/stderr", error);
        EXPECT_TRUE(saver) << error;
        if (!saver) return saver;
        const bool up = wait_until([&] {
            const uint32_t p = m_x->capture().at(5, 760);  // the bottom band is bright in every frame
            return p != kWhite && p != 0 && p != kRed;
        }, kLimit);
        EXPECT_TRUE(up) << "no first frame; stderr: " << saver->stderr_text();
        if (!up) save("no-first-frame");
        return saver;
    }

    void save(const std::string& what) {
        EXPECT_TRUE(write_png(output_path("lock-" + test_name() + "-" + what + ".png"), m_x->capture()));
    }

    bool dialog_up() {
        return wait_until([&] { return m_x->capture().at(kCaptionX, kCaptionY) == kNavy; }, kLimit);
    }

    // Pixels of the other program's colour inside its window's rectangle, on the screen now.
    int other_pixels_showing() {
        const Image shot = m_x->capture();
        int n = 0;
        for (int y = kOtherY; y < kOtherY + kOtherH; ++y)
            for (int x = kOtherX; x < kOtherX + kOtherW; ++x) n += shot.at(x, y) == kRed;
        return n;
    }

    // The other window stays hidden: polled for a while, never a pixel of it on the screen
    // after the saver has had a moment to answer.
    void expect_other_hidden(const std::string& after) {
        std::this_thread::sleep_for(300ms);
        for (int i = 0; i < 5; ++i) {
            const int showing = other_pixels_showing();
            if (showing) save("other-window-showing");
            ASSERT_EQ(showing, 0) << "after " << after << ", the other window shows above the saver";
            std::this_thread::sleep_for(60ms);
        }
    }

    void expect_focus_is_saver(ChildProcess& saver, const std::string& after) {
        const bool focused = wait_until([&] { return m_x->focus_pid() == saver.pid(); }, 2s);
        EXPECT_TRUE(focused) << "after " << after << ", the focus is with process " << m_x->focus_pid()
                             << ", not the saver (" << saver.pid() << ")";
    }

    void type(const std::string& text) {
        for (char c : text) m_x->tap_key(std::string(1, c));
    }

    // Types the password into the dialog, without a click, and expects the saver to end with 0.
    void unlock(ChildProcess& saver) {
        type("secret");
        m_x->tap_key("Return");
        const std::optional<int> code = saver.wait_exit(kLimit);
        if (!code) save("still-locked");
        ASSERT_TRUE(code.has_value()) << "the right password did not end the saver; stderr: " << saver.stderr_text();
        EXPECT_EQ(*code, 0) << "stderr: " << saver.stderr_text();
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<ChildProcess> m_wm;
    std::unique_ptr<OtherClient> m_other;
    ScratchDir m_windir;
};

TEST_P(LockTest, OtherProgramsCannotGrabAndTheirNewWindowStaysBehindWithoutInput) {
    m_x->move_pointer(100, 100);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    EXPECT_FALSE(m_other->grab_keyboard()) << "another program took the keyboard from the saver";
    EXPECT_FALSE(m_other->grab_pointer()) << "another program took the mouse from the saver";

    ASSERT_TRUE(m_other->map_window(kOtherX, kOtherY, kOtherW, kOtherH, kRed));
    expect_other_hidden("a new window appeared");
    save("after-new-window");
    m_x->move_pointer(kOtherX + kOtherW / 2, kOtherY + kOtherH / 2);
    m_x->click(Button::Left);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(m_other->buttons_received(), 0) << "a click on the new window reached it";
    // The click was the saver's: it asks for the password.
    ASSERT_TRUE(dialog_up()) << "stderr: " << saver->stderr_text();
    expect_focus_is_saver(*saver, "the click");
    unlock(*saver);
    EXPECT_EQ(m_other->keys_received(), 0);
}

// A key logger that asks for both grabs every 2 ms across a whole locked session never gets
// one: not on a click, held or quick, inside or outside the dialog, on its caption or in a
// drag, not on keys or wheel turns, not when the focus is taken or the window manager
// activates another window.
TEST_P(LockTest, AClientPollingForTheGrabsNeverGetsOne) {
    ASSERT_TRUE(m_other->map_window(kOtherX, kOtherY, kOtherW, kOtherH, kRed));
    m_x->move_pointer(100, 100);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    std::string error;
    auto stealer = GrabStealer::start(m_xvfb->display_name(), error);
    ASSERT_TRUE(stealer) << error;

    const auto hold = [&](Button b, int ms) {
        m_x->press_button(b);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        m_x->release_button(b);
    };
    const auto at = [&](int x, int y, Button b) {
        m_x->move_pointer(x, y);
        m_x->click(b);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a quick click outside the dialog, which opens it", [&] { at(100, 600, Button::Left); }},
        {"a click on the caption", [&] { at(kCaptionX, kCaptionY, Button::Left); }},
        {"a held click in the dialog", [&] { m_x->move_pointer(kCaptionX + 40, kCaptionY + 40); hold(Button::Left, 400); }},
        {"a held click outside it", [&] { m_x->move_pointer(900, 100); hold(Button::Left, 400); }},
        {"a click on the other program's window", [&] { at(kOtherX + 20, kOtherY + 20, Button::Left); }},
        {"right and middle clicks", [&] { at(500, 500, Button::Right); at(510, 500, Button::Middle); }},
        {"wheel turns", [&] { for (int i = 0; i < 3; ++i) m_x->click(Button::WheelUp); }},
        {"a drag of the caption, away and back", [&] {
             m_x->move_pointer(kCaptionX, kCaptionY);
             m_x->press_button(Button::Left);
             for (int i : {1, 2, 3, 4, 5, 4, 3, 2, 1, 0}) m_x->move_pointer(kCaptionX + 10 * i, kCaptionY + 6 * i);
             m_x->release_button(Button::Left);
         }},
        {"a run of clicks", [&] { for (int i = 0; i < 6; ++i) at(300 + 40 * i, 650, Button::Left); }},
        {"keys", [&] { m_x->tap_key("x"); m_x->tap_key("BackSpace"); m_x->tap_key("Tab", "Alt_L"); }},
        {"the focus taken by another program", [&] { m_other->take_focus(); }},
        {"the window manager asked to activate another window", [&] { m_other->ask_for_activation(); }},
        {"a click after all that", [&] { at(kCaptionX + 40, kCaptionY + 40, Button::Left); }},
    };
    for (const Step& step : steps) {
        const int keyboard = stealer->keyboard_wins(), pointer = stealer->pointer_wins();
        step.act();
        std::this_thread::sleep_for(150ms);
        EXPECT_EQ(stealer->keyboard_wins(), keyboard) << "the keyboard was taken after " << step.what;
        EXPECT_EQ(stealer->pointer_wins(), pointer) << "the mouse was taken after " << step.what;
    }
    EXPECT_GT(stealer->tries(), 200) << "the stealer hardly ran";
    ASSERT_TRUE(dialog_up()) << "stderr: " << saver->stderr_text();
    save("after-the-session");
    unlock(*saver);
    EXPECT_EQ(m_other->keys_received(), 0) << "keys reached the other window";
    EXPECT_EQ(m_other->buttons_received(), 0) << "clicks reached the other window";
}

TEST_P(LockTest, KeysGoToTheDialogNotToTheWindowThatHadTheFocus) {
    ASSERT_TRUE(m_other->map_window(kOtherX, kOtherY, kOtherW, kOtherH, kRed));
    m_other->take_focus();
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    expect_focus_is_saver(*saver, "the saver started");
    // A program that keeps the focus for itself takes it again as the saver runs. The saver
    // takes it back.
    m_other->take_focus();
    expect_focus_is_saver(*saver, "the other window took the focus back");
    m_x->tap_key("a");
    ASSERT_TRUE(dialog_up()) << "stderr: " << saver->stderr_text();
    save("dialog");
    unlock(*saver);
    EXPECT_EQ(m_other->keys_received(), 0) << "keys typed for the saver reached the window focused before it";
}

TEST_P(LockTest, AltTabActivationAndAStolenFocusDoNotLeaveIt) {
    ASSERT_TRUE(m_other->map_window(kOtherX, kOtherY, kOtherW, kOtherH, kRed));
    m_other->take_focus();
    auto saver = start_saver();
    ASSERT_TRUE(saver);

    m_x->tap_key("Tab", "Alt_L");
    expect_focus_is_saver(*saver, "Alt+Tab");
    ASSERT_TRUE(dialog_up()) << "Alt+Tab is a key, and the saver asks for the password";
    expect_other_hidden("Alt+Tab");

    m_other->ask_for_activation();
    expect_other_hidden("the window manager was asked to activate the other window");
    expect_focus_is_saver(*saver, "the activation request");

    m_other->take_focus();
    expect_other_hidden("the other window took the focus");
    expect_focus_is_saver(*saver, "the other window took the focus");
    save("after-focus-taken");
    // The focus is back without a click, and the dialog takes the keys at once.
    unlock(*saver);
    EXPECT_EQ(m_other->keys_received(), 0) << "keys reached the other window";
}

TEST_P(LockTest, AWindowTakenOffTheScreenComesBackWithItsGrabs) {
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_EQ(m_other->unmap_windows_of(saver->pid()), 1) << "no window of the saver's on the root window";
    const bool back = wait_until([&] {
        const uint32_t p = m_x->capture().at(5, 760);
        return p != kWhite && p != 0;
    }, 2s);
    if (!back) save("unmapped");
    EXPECT_TRUE(back) << "the desktop shows where the saver was";
    EXPECT_TRUE(wait_until([&] {
        if (!m_other->grab_keyboard()) return true;
        m_other->ungrab();
        return false;
    }, 2s, 100ms)) << "the keyboard is free to take after the saver came back";
    m_x->tap_key("a");
    ASSERT_TRUE(dialog_up());
    unlock(*saver);
}

TEST_P(LockTest, AGrabHeldByAnotherProgramIsTakenOnceItIsFree) {
    ASSERT_TRUE(m_other->grab_keyboard());
    ASSERT_TRUE(m_other->grab_pointer());
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_TRUE(wait_until([&] { return saver->stderr_text().find("another program holds") != std::string::npos; }, kLimit))
        << "nothing said about the grab held elsewhere; stderr: " << saver->stderr_text();
    std::this_thread::sleep_for(600ms);  // several tries meanwhile
    m_other->ungrab();
    // The saver has both once neither can be had here. A grab this test gets while it looks
    // is given back at once, so the saver's next try finds it free.
    bool keyboard = true, pointer = true;
    const bool taken = wait_until([&] {
        keyboard = m_other->grab_keyboard();
        pointer = m_other->grab_pointer();
        if (!keyboard && !pointer) return true;
        m_other->ungrab();
        return false;
    }, 3s, 100ms);
    EXPECT_TRUE(taken) << "the saver did not take what was free: the keyboard was "
                       << (keyboard ? "free" : "taken") << ", the mouse " << (pointer ? "free" : "taken");
    const std::string err = saver->stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "said once, on one line: " << err;
    m_x->tap_key("a");
    ASSERT_TRUE(dialog_up());
    unlock(*saver);
}

TEST_P(LockTest, WithoutTheLockSwitchingAwayStillWakesIt) {
    write_settings(false);
    ASSERT_TRUE(m_other->map_window(kOtherX, kOtherY, kOtherW, kOtherH, kRed));
    struct Case {
        int row;
        const char* what;
        void (OtherClient::*act)();
    };
    const Case cases[] = {{1, "the focus taken", &OtherClient::take_focus},
                          {2, "the window manager's activation", &OtherClient::ask_for_activation}};
    for (const Case& c : cases) {
        if (c.row == 2 && GetParam() == Desktop::Bare) continue;  // nobody activates without a window manager
        SCOPED_TRACE("row " + std::to_string(c.row) + ": " + c.what);
        auto saver = start_saver();
        ASSERT_TRUE(saver);
        EXPECT_TRUE(m_other->grab_keyboard()) << "an unlocked saver holds no grab";
        m_other->ungrab();
        (m_other.get()->*c.act)();
        const std::optional<int> code = saver->wait_exit(kLimit);
        ASSERT_TRUE(code.has_value()) << "switching away did not wake it";
        EXPECT_EQ(*code, 0) << "stderr: " << saver->stderr_text();
    }
}

struct SignalCase {
    int row;
    bool lock;
    bool dialog_open;
    int signal;
};

TEST_P(LockTest, ASignalEndsAnySaverWithItsNumberInTheExitCode) {
    const SignalCase cases[] = {
        {1, false, false, SIGTERM},
        {2, false, false, SIGINT},
        {3, true, false, SIGTERM},
        {4, true, true, SIGTERM},
        {5, true, true, SIGINT},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ": signal " + std::to_string(c.signal) +
                     (c.lock ? ", locked" : ", no lock") + (c.dialog_open ? ", dialog open" : ""));
        write_settings(c.lock);
        auto saver = start_saver();
        ASSERT_TRUE(saver);
        if (c.dialog_open) {
            m_x->tap_key("a");
            ASSERT_TRUE(dialog_up());
        }
        saver->send_signal(c.signal);
        const std::optional<int> code = saver->wait_exit(kLimit);
        ASSERT_TRUE(code.has_value()) << "the signal did not end it";
        EXPECT_EQ(*code, 128 + c.signal) << "stderr: " << saver->stderr_text();
    }
}

TEST_P(LockTest, TheEndOfTheXConnectionEndsAProtectedSaverButNotWithZero) {
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    m_other.reset();
    m_x.reset();
    m_wm.reset();
    m_xvfb.reset();
    const std::optional<int> code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "still running after its X server ended";
    EXPECT_NE(*code, 0) << "ended as an unlock would; stderr: " << saver->stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Desktops, LockTest, ::testing::Values(Desktop::Bare, Desktop::Openbox), desktop_name);

}  // namespace
}  // namespace e2e
