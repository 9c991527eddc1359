// The built desktop settings on a private Xvfb: a person picks Vorn, sets a delay and presses
// OK, and WIN.INI and SYSTEM.INI hold the choice; Test runs the saver on the real screen, a
// key ends it, and the dialog is back and takes the keyboard again.
#include <gtest/gtest.h>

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
#ifndef VORN_DESKTOP_EXE
#error "VORN_DESKTOP_EXE must name the built desktop settings"
#endif

namespace e2e {
namespace {

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(start_white_screen(m_xvfb, m_x), ""); }

    std::unique_ptr<ChildProcess> start() {
        std::string error;
        Environment env = saver_environment(*m_xvfb, m_windir.path());
        // The savers are looked for beside the built program, where vorn is.
        auto child = ChildProcess::spawn(VORN_DESKTOP_EXE, {}, env,
                                         m_windir.path() + "/stderr-" + std::to_string(m_runs++), error);
        EXPECT_TRUE(child) << error;
        return child;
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
    ScratchDir m_windir;
    int m_runs = 0;
};

TEST_F(DesktopTest, APersonChoosesVornAndADelayAndOKStoresThem) {
    m_x->move_pointer(5, 5);
    auto desktop = start();
    ASSERT_TRUE(desktop);
    ASSERT_TRUE(dialog_active()) << "no dialog; stderr: " << desktop->stderr_text();
    // The list has the focus first: Down chooses the first saver after "(None)".
    m_x->tap_key("Down");
    m_x->tap_key("d", "Alt_L");
    m_x->tap_key("BackSpace");
    m_x->tap_key("BackSpace");
    m_x->tap_key("7");
    EXPECT_TRUE(write_png(output_path("desktop-dialog.png"), m_x->capture()));
    m_x->tap_key("Return");
    std::optional<int> code = desktop->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "still running after OK";
    EXPECT_EQ(*code, 0) << desktop->stderr_text();
    const std::string win = read_file(m_windir.path() + "/WIN.INI");
    EXPECT_NE(win.find("ScreenSaveActive=1\r\n"), std::string::npos) << win;
    EXPECT_NE(win.find("ScreenSaveTimeOut=420\r\n"), std::string::npos) << win;
    const std::string sys = read_file(m_windir.path() + "/SYSTEM.INI");
    EXPECT_NE(sys.find("SCRNSAVE.EXE=" + std::string(VORN_EXE) + "\r\n"), std::string::npos) << sys;
}

TEST_F(DesktopTest, TestRunsTheSaverOnTheScreenAndTheDialogComesBackAfterIt) {
    m_x->move_pointer(5, 5);
    auto desktop = start();
    ASSERT_TRUE(desktop);
    ASSERT_TRUE(dialog_active()) << "no dialog; stderr: " << desktop->stderr_text();
    m_x->tap_key("Down");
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
    std::optional<int> code;
    for (int i = 0; i < 20 && !code; ++i) {
        m_x->tap_key("Escape");
        code = desktop->wait_exit(500ms);
    }
    ASSERT_TRUE(code.has_value()) << "the dialog took no key after the saver";
    EXPECT_EQ(*code, 0) << desktop->stderr_text();
    EXPECT_FALSE(std::filesystem::exists(m_windir.path() + "/WIN.INI")) << "Cancel stores nothing";
}

// The desktop settings and the idle service share the Windows directory: the service picks
// up the choice as OK stores it, and its launch (here at once, by the X server's screen
// saver, `xset s activate`) starts the saver chosen.
TEST_F(DesktopTest, TheIdleServiceStartsTheSaverChosenThere) {
    std::string error;
    Environment env = saver_environment(*m_xvfb, m_windir.path());
    env.erase("DBUS_SESSION_BUS_ADDRESS");
    env.erase("XDG_RUNTIME_DIR");
    auto service = ChildProcess::spawn(VORN_IDLE_EXE, {"--verbose"}, env, m_windir.path() + "/idle-stderr", error);
    ASSERT_TRUE(service) << error;
    ASSERT_TRUE(wait_until([&] { return service->stderr_text().find("switched off") != std::string::npos; }, kLimit))
        << service->stderr_text();

    m_x->move_pointer(5, 5);
    auto desktop = start();
    ASSERT_TRUE(desktop);
    ASSERT_TRUE(dialog_active()) << "no dialog; stderr: " << desktop->stderr_text();
    m_x->tap_key("Down");
    m_x->tap_key("Return");
    ASSERT_TRUE(desktop->wait_exit(kLimit).has_value());
    ASSERT_TRUE(wait_until([&] {
        return service->stderr_text().find("new settings: " + std::string(VORN_EXE) + " after 120") != std::string::npos;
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

}  // namespace
}  // namespace e2e
