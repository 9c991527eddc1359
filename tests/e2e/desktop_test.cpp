// The built desktop settings on a private Xvfb: a person picks Vorn, sets a delay and presses
// OK, and WIN.INI and SYSTEM.INI hold the choice; Test runs the saver on the real screen, a
// key ends it, and the dialog is back and takes the keyboard again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

#ifndef VORN_IDLE_EXE
#error "VORN_IDLE_EXE must name the built idle service"
#endif
#ifndef DESKTOP_TEST_SAVER
#error "DESKTOP_TEST_SAVER must name the stand-in saver"
#endif
#ifndef VORN_DESKTOP_EXE
#error "VORN_DESKTOP_EXE must name the built desktop settings"
#endif

namespace e2e {
namespace {

enum class Desktop { Bare, Openbox };
const char* name_of(Desktop d) { return d == Desktop::Bare ? "BareX" : "Openbox"; }
std::string desktop_name(const ::testing::TestParamInfo<Desktop>& info) { return name_of(info.param); }
void PrintTo(Desktop d, std::ostream* out) { *out << name_of(d); }

// The Desktop dialog's active frame is navy from its corner's inner pixel; the spin's arrows
// are 98 pixels right of the window's corner, 83 and 93 down (the dialog's 1x golden image).
constexpr int kSpinX = 98, kSpinUpY = 83;

class DesktopTest : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        if (GetParam() == Desktop::Openbox) {
            if (access(kOpenbox, X_OK) != 0) GTEST_SKIP() << kOpenbox << " is not installed (scripts/test installs it)";
            std::string error;
            m_wm = start_openbox(*m_xvfb, *m_x, m_windir.path(), error);
            ASSERT_TRUE(m_wm) << error;
        }
        // The system directory: Vorn and a stand-in saver of another description.
        m_system = m_windir.path() + "/system";
        std::filesystem::create_directory(m_system);
        std::filesystem::copy_file(DESKTOP_TEST_SAVER, m_system + "/testpat");
        std::filesystem::create_symlink(VORN_EXE, m_system + "/vorn");
    }

    std::unique_ptr<ChildProcess> start() {
        std::string error;
        Environment env = saver_environment(*m_xvfb, m_windir.path());
        env["WIN16_SYSDIR"] = m_system;
        env["DESKTOP_TEST_SAVER_LOG"] = m_windir.path() + "/starts.log";
        auto child = ChildProcess::spawn(VORN_DESKTOP_EXE, {}, env,
                                         m_windir.path() + "/stderr-" + std::to_string(m_runs++), error);
        EXPECT_TRUE(child) << error;
        return child;
    }

    // Starts the settings with the pointer out of the way and waits for the dialog; then, with
    // the list's focus, Down twice from "(None)" past "Test Pattern" to Vorn. Gives where the
    // dialog's frame is navy first (navy_corner).
    std::unique_ptr<ChildProcess> open_with_vorn_chosen(int& cx, int& cy) {
        m_x->move_pointer(5, 5);
        auto desktop = start();
        if (!desktop) return nullptr;
        EXPECT_TRUE(dialog_active()) << "no dialog; stderr: " << desktop->stderr_text();
        EXPECT_TRUE(navy_corner(cx, cy));
        m_x->tap_key("Down");
        m_x->tap_key("Down");
        return desktop;
    }

    // The dialog looks a few times a second whether the saver it started has ended, and takes
    // no input until then: Esc is pressed until it has closed the settings.
    static std::optional<int> escape_until_exit(XClient& x, ChildProcess& desktop) {
        std::optional<int> code;
        for (int i = 0; i < 20 && !code; ++i) {
            x.tap_key("Escape");
            code = desktop.wait_exit(500ms);
        }
        return code;
    }

    // The first navy pixel from the top: the inner corner of the active dialog's frame.
    bool navy_corner(int& x, int& y) {
        Image shot = m_x->capture();
        for (y = 0; y < shot.height; ++y)
            for (x = 0; x < shot.width; ++x)
                if (shot.at(x, y) == kNavy) return true;
        return false;
    }
    void click(int x, int y) {
        m_x->move_pointer(x, y);
        m_x->click(Button::Left);
    }

    // The dialog is up and active: its caption, 12 x 45 pixels from the desktop's corner
    // (8, 28 dialog units of 6 x 13), is navy somewhere on the white screen.
    bool dialog_active() {
        return wait_until([&] {
            Image shot = m_x->capture();
            for (int y = 0; y < shot.height; y += 2)
                for (int x = 0; x < shot.width; x += 8)
                    if (shot.at(x, y) == kNavy) return true;
            return false;
        }, kLimit);
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<ChildProcess> m_wm;
    ScratchDir m_windir;
    std::string m_system;
    int m_runs = 0;
};

TEST_P(DesktopTest, APersonChoosesASaverAndADelayAndOKStoresWhatWindowsWould) {
    int cx = 0, cy = 0;
    auto desktop = open_with_vorn_chosen(cx, cy);
    ASSERT_TRUE(desktop);
    if (HasFailure()) return;
    const int left = cx - 1, top = cy - 1;
    // 2 typed, then one click on the spin's up arrow.
    m_x->tap_key("d", "Alt_L");
    m_x->tap_key("BackSpace");
    m_x->tap_key("BackSpace");
    m_x->tap_key("2");
    click(left + kSpinX, top + kSpinUpY);
    EXPECT_TRUE(write_png(output_path(std::string("desktop-dialog-") + name_of(GetParam()) + ".png"), m_x->capture()));
    m_x->tap_key("Return");
    std::optional<int> code = desktop->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "still running after OK";
    EXPECT_EQ(*code, 0) << desktop->stderr_text();
    EXPECT_EQ(read_file(m_windir.path() + "/WIN.INI"), "[windows]\r\nScreenSaveTimeOut=180\r\nScreenSaveActive=1\r\n");
    EXPECT_EQ(read_file(m_windir.path() + "/SYSTEM.INI"),
              "[boot]\r\nSCRNSAVE.EXE=" + std::filesystem::canonical(VORN_EXE).string() + "\r\n");
}

// Setup starts the chosen saver with no tail: its own setup dialog comes up, and when it is
// closed the settings are back.
TEST_P(DesktopTest, SetupOpensTheSaversSetupDialog) {
    int cx = 0, cy = 0;
    auto desktop = open_with_vorn_chosen(cx, cy);
    ASSERT_TRUE(desktop);
    if (HasFailure()) return;
    m_x->tap_key("e", "Alt_L");
    // The active dialog is another one now: the saver's, on a desktop of its own.
    ASSERT_TRUE(wait_until([&] {
        int x = 0, y = 0;
        return navy_corner(x, y) && (x != cx || y != cy);
    }, kLimit)) << "no setup dialog; stderr: " << desktop->stderr_text();
    EXPECT_TRUE(write_png(output_path(std::string("desktop-setup-") + name_of(GetParam()) + ".png"), m_x->capture()));
    m_x->tap_key("Escape");
    ASSERT_TRUE(wait_until([&] {
        int x = 0, y = 0;
        return navy_corner(x, y) && x == cx && y == cy;
    }, kLimit)) << "the settings did not come back";
    const std::optional<int> code = escape_until_exit(*m_x, *desktop);
    ASSERT_TRUE(code.has_value()) << "the settings took no key after setup";
    EXPECT_EQ(*code, 0) << desktop->stderr_text();
}

TEST_P(DesktopTest, TestRunsTheSaverOnTheScreenAndTheDialogComesBackAfterIt) {
    int cx = 0, cy = 0;
    auto desktop = open_with_vorn_chosen(cx, cy);
    ASSERT_TRUE(desktop);
    if (HasFailure()) return;
    m_x->tap_key("t", "Alt_L");
    // The saver's first frames: the bands brighten from black at the top.
    ASSERT_TRUE(wait_until([&] {
        Image shot = m_x->capture();
        return shot.at(5, 2) == 0 && shot.at(5, shot.height - 4) != kWhite && shot.at(5, shot.height - 4) != 0;
    }, kLimit)) << "no saver on the screen; stderr: " << desktop->stderr_text();
    EXPECT_TRUE(write_png(output_path("desktop-test-saver.png"), m_x->capture()));
    // A key ends it (pressed again while the saver may not have the keyboard yet, under a
    // loaded machine): the white screen is seen again where the saver was.
    bool ended = false;
    for (int i = 0; i < 20 && !ended; ++i) {
        m_x->tap_key("a");
        ended = wait_until([&] { return m_x->capture().at(5, 2) == kWhite; }, 500ms);
    }
    ASSERT_TRUE(ended) << "the saver did not end on a key";
    ASSERT_TRUE(dialog_active()) << "the dialog did not come back";
    // It takes the keyboard again once it has seen the saver end (it looks a few times a
    // second): Esc cancels it.
    const std::optional<int> code = escape_until_exit(*m_x, *desktop);
    ASSERT_TRUE(code.has_value()) << "the dialog took no key after the saver";
    EXPECT_EQ(*code, 0) << desktop->stderr_text();
    EXPECT_FALSE(std::filesystem::exists(m_windir.path() + "/WIN.INI")) << "Cancel stores nothing";
}

// The desktop settings and the idle service share the Windows directory: the service picks
// up the choice as OK stores it, and its launch (here at once, by the X server's screen
// saver, `xset s activate`) starts the saver chosen.
TEST_P(DesktopTest, TheIdleServiceStartsTheSaverChosenThere) {
    std::string error;
    Environment env = saver_environment(*m_xvfb, m_windir.path());
    env.erase("DBUS_SESSION_BUS_ADDRESS");
    env.erase("XDG_RUNTIME_DIR");
    auto service = ChildProcess::spawn(VORN_IDLE_EXE, {"--verbose"}, env, m_windir.path() + "/idle-stderr", error);
    ASSERT_TRUE(service) << error;
    ASSERT_TRUE(wait_until([&] { return service->stderr_text().find("switched off") != std::string::npos; }, kLimit))
        << service->stderr_text();

    int cx = 0, cy = 0;
    auto desktop = open_with_vorn_chosen(cx, cy);
    ASSERT_TRUE(desktop);
    if (HasFailure()) return;
    m_x->tap_key("Return");
    ASSERT_TRUE(desktop->wait_exit(kLimit).has_value());
    ASSERT_TRUE(wait_until([&] {
        return service->stderr_text().find("new settings: " + std::filesystem::canonical(VORN_EXE).string() +
                                           " after 120") != std::string::npos;
    }, kLimit)) << service->stderr_text();

    auto xset = ChildProcess::spawn(find_program("xset"), {"s", "activate"}, env, m_windir.path() + "/xset-stderr", error);
    ASSERT_TRUE(xset) << error;
    EXPECT_EQ(xset->wait_exit(kLimit), 0);
    ASSERT_TRUE(wait_until([&] {
        Image shot = m_x->capture();
        return shot.at(5, 2) == 0 && shot.at(5, shot.height - 4) != kWhite && shot.at(5, shot.height - 4) != 0;
    }, kLimit)) << "no saver on the screen; vorn-idle said: " << service->stderr_text();
    m_x->tap_key("a");
    EXPECT_TRUE(wait_until([&] { return service->stderr_text().find("the saver ended") != std::string::npos; }, kLimit))
        << service->stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, ::testing::Values(Desktop::Bare, Desktop::Openbox), desktop_name);

}  // namespace
}  // namespace e2e
