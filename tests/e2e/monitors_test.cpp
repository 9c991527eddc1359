// The saver on an X11 desktop of several monitors: every monitor is covered, the bands run
// across them as one picture, crossing from one monitor to the next is no wake-up, and the
// password dialog comes up on the primary monitor. Two X servers show two kinds of set-up: a
// rootful Xwayland over a headless sway with two outputs (two RandR outputs, which SDL sees as
// two displays) and an Xvfb split into monitors by `xrandr --setmonitor` (one output, which SDL
// sees as one display, so the saver covers the whole screen with one window).
#include <gtest/gtest.h>

#include <vector>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "config/config.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/sway.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

struct Area {
    int x, y, width, height;
};

// The bands run across every monitor as one picture: each row of the desktop has one colour
// on every monitor that shows it, and some row is no longer black. The first place where
// that fails, described; "" when it holds.
std::string one_picture_mismatch(const Image& shot, const std::vector<Area>& monitors) {
    bool painted = false;
    for (const Area& m : monitors)
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x) {
                const uint32_t c = shot.at(x, y);
                if (c == kWhite) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is not covered";
                if (c != shot.at(monitors[0].x, y) && y < monitors[0].y + monitors[0].height)
                    return "row " + std::to_string(y) + " has another colour at x " + std::to_string(x);
                painted = painted || c != 0;
            }
    return painted ? "" : "nothing painted yet";
}

class MonitorsTest : public ::testing::Test {
protected:
    std::unique_ptr<ChildProcess> start_saver() {
        std::string error;
        auto child = ChildProcess::spawn(VORN_EXE, {"/s"}, saver_environment(*m_server, m_windir.path()),
                                         m_windir.path() + "/stderr", error);
        EXPECT_TRUE(child) << error;
        return child;
    }

    // Waits until every monitor is covered and shows its part of one picture; "" or what was
    // still wrong. Every monitor here starts at the top of the desktop.
    std::string wait_for_one_picture(const std::vector<Area>& monitors) {
        std::string last;
        wait_until([&] { return (last = one_picture_mismatch(m_x->capture(), monitors)).empty(); }, kLimit, 50ms);
        return last;
    }

    void expect_exit(ChildProcess& saver, int code, const std::string& what) {
        const std::optional<int> exit = saver.wait_exit(kLimit);
        ASSERT_TRUE(exit.has_value()) << what << ": still running";
        EXPECT_EQ(*exit, code) << what << "; stderr: " << saver.stderr_text();
    }

    void run_xrandr(const std::vector<std::string>& args) {
        std::string error;
        Environment env = current_environment();
        env["DISPLAY"] = m_server->display_name();
        auto xrandr = ChildProcess::spawn(find_program("xrandr"), args, env, m_windir.path() + "/xrandr-stderr", error);
        ASSERT_TRUE(xrandr) << error;
        const std::optional<int> code = xrandr->wait_exit(kLimit);
        ASSERT_EQ(code, std::optional<int>(0)) << "xrandr: " << xrandr->stderr_text();
    }

    // A rootful Xwayland over a headless sway with an 800x600 and a 640x480 output.
    void start_xwayland() {
        if (!Sway::missing_programs().empty()) GTEST_SKIP() << Sway::missing_programs();
        if (find_program("Xwayland").empty()) GTEST_SKIP() << "Xwayland is not installed (scripts/test installs it)";
        if (find_program("xrandr").empty()) GTEST_SKIP() << "xrandr is not installed (scripts/test installs it)";
        std::string error;
        m_sway = Sway::start({{800, 600}, {640, 480}}, error);
        ASSERT_TRUE(m_sway) << error;
        XvfbOptions options;
        options.program = "Xwayland";
        for (const auto& [name, value] : m_sway->client_environment(current_environment()))
            options.environment.push_back(name + "=" + value);
        ASSERT_EQ(start_white_screen(m_server, m_x, options), "");
        ASSERT_EQ(m_x->screen_width(), 1440);
    }

    std::unique_ptr<Sway> m_sway;
    std::unique_ptr<Xvfb> m_server;
    std::unique_ptr<XClient> m_x;
    ScratchDir m_windir;
};

const std::vector<Area> kXwaylandOutputs = {{0, 0, 800, 600}, {800, 0, 640, 480}};

TEST_F(MonitorsTest, XwaylandTwoOutputsAreCoveredAsOnePictureAndCrossingIsNoWakeUp) {
    start_xwayland();
    if (IsSkipped() || HasFatalFailure()) return;
    m_x->move_pointer(790, 300);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    const std::string miss = wait_for_one_picture(kXwaylandOutputs);
    write_png(output_path("xwayland-two-outputs.png"), m_x->capture());
    ASSERT_EQ(miss, "") << "stderr: " << saver->stderr_text();

    // 20 pixels to the right take the pointer onto the other monitor's window.
    m_x->move_pointer(810, 300);
    EXPECT_FALSE(saver->wait_exit(1500ms).has_value()) << "crossing to the next monitor ended the saver";
    m_x->tap_key("space");
    expect_exit(*saver, 0, "a key on the second monitor");
}

TEST_F(MonitorsTest, ThePasswordDialogComesUpOnThePrimaryMonitor) {
    start_xwayland();
    if (IsSkipped() || HasFatalFailure()) return;
    run_xrandr({"--output", "XWAYLAND1", "--primary"});
    char stored[PASSWORD_MAX + 1] = {};
    std::strncpy(stored, "secret", PASSWORD_MAX);
    ScramblePassword(stored);
    std::ofstream(m_windir.path() + "/CONTROL.INI", std::ios::binary)
        << "[Screen Saver.Vorn]\r\nPWProtected=1\r\nPassword=" << stored << "\r\n";

    m_x->move_pointer(1000, 300);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_EQ(wait_for_one_picture(kXwaylandOutputs), "") << "stderr: " << saver->stderr_text();
    m_x->tap_key("space");
    // The dialog's caption bar, right of its system-menu box, at the dialog's place from the
    // primary monitor's corner: 144, 110 dialog units of 6 x 13 pixels, from (800, 0).
    const bool up = wait_until([&] { return m_x->capture().at(800 + 240, 165) == kNavy; }, kLimit);
    const Image shot = m_x->capture();
    write_png(output_path("xwayland-dialog-on-primary.png"), shot);
    ASSERT_TRUE(up) << "no dialog on the primary monitor; see xwayland-dialog-on-primary.png; stderr: "
                    << saver->stderr_text();
    EXPECT_NE(shot.at(240, 165), kNavy) << "a dialog on the other monitor too";
    for (const char* key : {"s", "e", "c", "r", "e", "t", "Return"}) m_x->tap_key(key);
    expect_exit(*saver, 0, "the right password");
}

TEST_F(MonitorsTest, XvfbSplitByXrandrMonitorsIsCoveredWhole) {
    if (find_program("xrandr").empty()) GTEST_SKIP() << "xrandr is not installed (scripts/test installs it)";
    XvfbOptions options;
    options.screen = "2048x768x24";
    ASSERT_EQ(start_white_screen(m_server, m_x, options), "");
    run_xrandr({"--setmonitor", "VORN-A", "1024/271x768/203+0+0", "screen"});
    run_xrandr({"--setmonitor", "VORN-B", "1024/271x768/203+1024+0", "none"});

    m_x->move_pointer(1000, 400);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    const std::string miss = wait_for_one_picture({{0, 0, 2048, 768}});
    write_png(output_path("xvfb-setmonitor.png"), m_x->capture());
    ASSERT_EQ(miss, "") << "stderr: " << saver->stderr_text();
    m_x->move_pointer(1040, 400);
    expect_exit(*saver, 0, "a move of 40 px across the monitors' border");
}

}  // namespace
}  // namespace e2e
