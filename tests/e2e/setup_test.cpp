// The built program in setup mode on a private Xvfb: the configuration dialog in a window of
// its own, worked with the mouse and the keyboard as a person would; a password set there
// then unlocks the saver. Without a display setup ends at once, as the saver does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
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

// Places on setup's 640x480 desktop: the configuration dialog is at 8, 28 dialog units of
// 8 x 16 pixels from its corner, the change-password dialog at 14, 27 units of 6 x 13 from
// the configuration dialog's client area.
constexpr int kSetupCaptionX = 120, kSetupCaptionY = 42;
constexpr int kChangeCaptionX = 140, kChangeCaptionY = 86;
// The speed bar: 170 x 18 pixels, arrows and thumb 18 wide, and the middle of "&Set Password...".
constexpr int kBarLeft = 36, kBarTop = 116, kBarWidth = 170, kBarHeight = 18;
constexpr int kSetPasswordX = 258, kSetPasswordY = 198;

// Places on a PC keyboard by X key code (the evdev code plus 8), whatever the layout.
constexpr int kShift = 50, kAltGr = 108;
constexpr int kKey1 = 10, kKey2 = 11, kKeyE = 26, kKeyY = 29, kKeyLeftBracket = 34, kKeyA = 38, kKeyF = 41,
              kKeySemicolon = 47, kKeyApostrophe = 48, kKeyMinus = 20, kKeyEquals = 21;

struct Stroke {
    int code;
    int held = 0;  // a key held around it (Shift, AltGr), or 0
};

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(start_white_screen(m_xvfb, m_x), ""); }

    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& args) {
        std::string error;
        auto child = ChildProcess::spawn(VORN_EXE, args, saver_environment(*m_xvfb, m_windir.path()),
                                         m_windir.path() + "/stderr-" + std::to_string(m_runs++), error);
        EXPECT_TRUE(child) << error;
        return child;
    }

    // Setup's window is wherever SDL put it: the part of the white screen that is not white.
    bool find_desktop() {
        return wait_until([&] {
            Image shot = m_x->capture();
            int left = shot.width, top = shot.height, right = -1, bottom = -1;
            for (int y = 0; y < shot.height; y += 4)
                for (int x = 0; x < shot.width; x += 4)
                    if (shot.at(x, y) != kWhite) {
                        left = std::min(left, x);
                        top = std::min(top, y);
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
            if (right - left < 600 || bottom - top < 440) return false;
            // Exact edges, from the rough ones.
            while (left > 0 && shot.at(left - 1, top + 8) != kWhite) --left;
            while (top > 0 && shot.at(left + 8, top - 1) != kWhite) --top;
            m_left = left;
            m_top = top;
            return true;
        }, kLimit);
    }

    uint32_t at(int x, int y) const { return m_x->capture().at(m_left + x, m_top + y); }
    bool becomes(int x, int y, uint32_t colour) { return wait_until([&] { return at(x, y) == colour; }, kLimit); }
    void click(int x, int y) {
        m_x->move_pointer(m_left + x, m_top + y);
        m_x->click(Button::Left);
    }
    void type(const std::string& text) {
        for (char c : text) {
            if (std::isupper(static_cast<unsigned char>(c)))
                m_x->tap_key(std::string(1, static_cast<char>(std::tolower(c))), "Shift_L");
            else
                m_x->tap_key(std::string(1, c));
        }
    }
    void save(const std::string& name) { EXPECT_TRUE(write_png(output_path(name + ".png"), m_x->capture())); }

    // Sets the X server's keyboard layout, with an XKB option such as a compose key or "".
    void set_layout(const std::string& layout, const std::string& option) {
        const std::string setxkbmap = find_program("setxkbmap");
        ASSERT_NE(setxkbmap, "") << "setxkbmap is not installed (scripts/test installs it)";
        std::string error;
        auto run = ChildProcess::spawn(setxkbmap, {"-display", m_xvfb->display_name(), "-layout", layout, "-option", "",
                                                   "-option", option},
                                       current_environment(), m_windir.path() + "/setxkbmap.stderr", error);
        ASSERT_TRUE(run) << error;
        ASSERT_EQ(run->wait_exit(kLimit), 0) << run->stderr_text();
    }

    // Starts the saver with the lock on and wakes it: its password dialog is up on return.
    void start_saver_at_its_password(std::unique_ptr<ChildProcess>& saver) {
        m_x->move_pointer(500, 400);
        saver = start({"/s"});
        ASSERT_TRUE(saver);
        ASSERT_TRUE(wait_until([&] {
            uint32_t p = m_x->capture().at(5, 760);
            return p != kWhite && p != 0;
        }, kLimit)) << "no first frame; stderr: " << saver->stderr_text();
        m_x->tap_key("a");
        ASSERT_TRUE(wait_until([&] { return m_x->capture().at(240, 165) == kNavy; }, kLimit)) << "no password dialog";
    }

    void type_strokes(const std::vector<Stroke>& keys) {
        for (const Stroke& k : keys) m_x->tap_keycode(k.code, k.held ? std::vector<int>{k.held} : std::vector<int>{});
    }

    // With the lock on, runs setup, types `keys` into both new-password fields of the
    // change-password dialog, presses Return there and leaves setup with Esc (the password
    // is stored by then).
    void set_password_by_keys(const std::vector<Stroke>& keys) {
        std::ofstream(m_windir.path() + "/CONTROL.INI", std::ios::binary) << "[Screen Saver.Vorn]\r\nPWProtected=1\r\n";
        auto setup = start({});
        ASSERT_TRUE(setup);
        ASSERT_TRUE(find_desktop()) << "no setup window; stderr: " << setup->stderr_text();
        ASSERT_TRUE(becomes(kSetupCaptionX, kSetupCaptionY, kNavy));
        click(kSetPasswordX, kSetPasswordY);
        ASSERT_TRUE(becomes(kChangeCaptionX, kChangeCaptionY, kNavy)) << "no change-password dialog";
        type_strokes(keys);
        m_x->tap_key("Tab");
        type_strokes(keys);
        m_x->tap_keycode(36);  // Return, on every layout
        ASSERT_TRUE(becomes(kSetupCaptionX, kSetupCaptionY, kNavy)) << "the password was not taken";
        m_x->tap_keycode(9);  // Esc
        ASSERT_TRUE(setup->wait_exit(kLimit).has_value());
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    ScratchDir m_windir;
    int m_left = 0, m_top = 0;
    int m_runs = 0;
};

TEST_F(SetupTest, APersonSetsSpeedLockAndPasswordAndTheSaverThenAsksForIt) {
    m_x->move_pointer(5, 5);
    auto setup = start({});
    ASSERT_TRUE(setup);
    ASSERT_TRUE(find_desktop()) << "no setup window; stderr: " << setup->stderr_text();
    ASSERT_TRUE(becomes(kSetupCaptionX, kSetupCaptionY, kNavy)) << "no active dialog; stderr: " << setup->stderr_text();
    save("setup-dialog");

    // The mouse: the right arrow (100 to 101), then the shaft right of the thumb (to 111).
    const int y = kBarTop + kBarHeight / 2;
    click(kBarLeft + kBarWidth - kBarHeight / 2, y);
    click(kBarLeft + kBarWidth - kBarHeight - 12, y);
    // The keyboard: from OK past Cancel (and the disabled Set Password) to the check box.
    m_x->tap_key("Tab");
    m_x->tap_key("Tab");
    m_x->tap_key("space");
    // Set Password is enabled now; its dialog takes the activation from setup.
    click(kSetPasswordX, kSetPasswordY);
    ASSERT_TRUE(becomes(kChangeCaptionX, kChangeCaptionY, kNavy)) << "no change-password dialog";
    type("Hidden7");
    m_x->tap_key("Tab");
    type("Hidden7");
    save("setup-change-password");
    m_x->tap_key("Return");
    ASSERT_TRUE(becomes(kSetupCaptionX, kSetupCaptionY, kNavy)) << "setup is not active again";
    // The focus is back on "Set Password...", which Enter would press again: Alt+O is OK.
    m_x->tap_key("o", "Alt_L");
    std::optional<int> code = setup->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "setup still running after OK";
    EXPECT_EQ(*code, 0) << "stderr: " << setup->stderr_text();

    char stored[PASSWORD_MAX + 1] = "Hidden7";
    ScramblePassword(stored);
    const std::string ini = read_file(m_windir.path() + "/CONTROL.INI");
    EXPECT_NE(ini.find("Speed=111\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("PWProtected=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find(std::string("Password=") + stored + "\r\n"), std::string::npos) << ini;

    // The saver asks for that password and opens to it in another case.
    std::unique_ptr<ChildProcess> saver;
    start_saver_at_its_password(saver);
    if (HasFatalFailure()) return;
    type("hIDDEN7");
    m_x->tap_key("Return");
    code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "the saver did not open to the password";
    EXPECT_EQ(*code, 0) << "stderr: " << saver->stderr_text();
}

struct LayoutCase {
    int row;
    const char* layout;
    const char* option;  // an XKB option such as a compose key, or ""
    std::vector<Stroke> keys;
    const char* typed;  // the characters the keys type, in the ANSI set
    bool bell;          // a key typed a character the ANSI set does not have
};

// The characters of the user's layout reach the password fields as Windows-1252: shifted
// symbols by the layout, letters outside ASCII, dead keys and compose sequences; a character
// the set does not have rings the bell and is not taken. Each password is stored as typed.
TEST_F(SetupTest, PasswordsAreTypedByTheUsersLayoutInTheAnsiSet) {
    const LayoutCase cases[] = {
        {1, "us", "", {{kKey2, kShift}, {kKeyA}, {kKeyY}}, "@ay", false},
        {2, "de", "", {{kKey2, kShift}, {kKeyApostrophe}, {kKeyMinus}, {kKeyY}, {kKeyE, kAltGr}}, "\"\xE4\xDFz\x80", false},
        {3, "de", "", {{kKeyEquals}, {kKeyE}, {kKeyEquals, kShift}, {kKeyA}}, "\xE9\xE0", false},
        {4, "fr", "", {{kKey2}, {kKey1}, {kKey1, kShift}, {kKeyLeftBracket}, {kKeyE}}, "\xE9&1\xEA", false},
        {5, "us", "compose:ralt", {{kAltGr}, {kKeyApostrophe, kShift}, {kKeyA}, {kKeyA}}, "\xE4" "a", false},
        {6, "ru", "", {{kKeyF}, {kKey1}}, "1", true},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ": " + c.layout + " " + c.option);
        set_layout(c.layout, c.option);
        ASSERT_TRUE(m_x->watch_bells());
        set_password_by_keys(c.keys);
        if (HasFatalFailure()) return;
        EXPECT_EQ(m_x->bells() > 0, c.bell) << m_x->bells() << " bells";
        char stored[PASSWORD_MAX + 1] = {};
        std::strncpy(stored, c.typed, PASSWORD_MAX);
        ScramblePassword(stored);
        const std::string ini = read_file(m_windir.path() + "/CONTROL.INI");
        EXPECT_NE(ini.find(std::string("Password=") + stored + "\r\n"), std::string::npos) << ini;
    }
}

// A password of letters outside ASCII alone is stored, and the saver opens to it.
TEST_F(SetupTest, APasswordOfLatin1LettersUnlocksTheSaver) {
    set_layout("de", "");
    const std::vector<Stroke> umlauts = {{kKeyApostrophe}, {kKeySemicolon}, {kKeyLeftBracket}, {kKeyMinus}};
    set_password_by_keys(umlauts);
    if (HasFatalFailure()) return;
    const std::string ini = read_file(m_windir.path() + "/CONTROL.INI");
    char stored[PASSWORD_MAX + 1] = "\xE4\xF6\xFC\xDF";
    ScramblePassword(stored);
    ASSERT_NE(ini.find(std::string("Password=") + stored + "\r\n"), std::string::npos) << ini;

    std::unique_ptr<ChildProcess> saver;
    start_saver_at_its_password(saver);
    if (HasFatalFailure()) return;
    // Capitals, as the comparison ignores case in the ANSI set too (ß has none).
    for (const Stroke& k : umlauts)
        m_x->tap_keycode(k.code, k.code == kKeyMinus ? std::vector<int>{} : std::vector<int>{kShift});
    m_x->tap_key("Return");
    const std::optional<int> code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "the saver did not open to the password";
    EXPECT_EQ(*code, 0) << "stderr: " << saver->stderr_text();
}

TEST_F(SetupTest, ClosingTheWindowCancelsAndWritesNothing) {
    const std::string ini = "[Screen Saver.Vorn]\r\nPWProtected=1\r\nSpeed=42\r\n";
    std::ofstream(m_windir.path() + "/CONTROL.INI", std::ios::binary) << ini;
    auto setup = start({});
    ASSERT_TRUE(setup);
    ASSERT_TRUE(find_desktop()) << "no setup window; stderr: " << setup->stderr_text();
    ASSERT_TRUE(becomes(kSetupCaptionX, kSetupCaptionY, kNavy));
    click(kSetPasswordX, kSetPasswordY);
    ASSERT_TRUE(becomes(kChangeCaptionX, kChangeCaptionY, kNavy)) << "no change-password dialog";
    type("abc");
    // What a window manager's close button sends.
    EXPECT_GE(m_x->close_windows(), 1);
    std::optional<int> code = setup->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "setup still running after the close request";
    EXPECT_EQ(*code, 0) << "stderr: " << setup->stderr_text();
    EXPECT_EQ(read_file(m_windir.path() + "/CONTROL.INI"), ini);
}

TEST_F(SetupTest, WithoutADisplaySetupSaysSoOnOneLine) {
    Environment env = saver_environment(*m_xvfb, m_windir.path());
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    env.erase("SDL_VIDEODRIVER");
    std::string error;
    auto setup = ChildProcess::spawn(VORN_EXE, {}, env, m_windir.path() + "/stderr", error);
    ASSERT_TRUE(setup) << error;
    std::optional<int> code = setup->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    const std::string err = setup->stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "stderr: " << err;
    EXPECT_NE(err.find("no display could be opened"), std::string::npos) << "stderr: " << err;
}

}  // namespace
}  // namespace e2e
