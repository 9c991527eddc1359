// The built saver on Wayland: on a headless sway with two outputs (through the host's own
// Wayland display) it covers both as one picture and ends on a key; started by swayidle it
// comes up when the seat is idle; on a compositor without an input seat (weston's headless
// back end) it refuses on one line instead of letting SDL's Wayland driver crash. Through
// sway's own Xwayland and SDL's X11 driver it covers both outputs too, ends on one key, and
// with the lock on asks for the password on the primary output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "config/config.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/sway.h"
#include "tests/e2e/x_client.h"

namespace e2e {
namespace {

bool process_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z' && text[paren + 2] != 'X';
}

// Both outputs show one picture of horizontal bands: nothing white is left, every row has one
// colour on both outputs, and something is painted. "" or the first place it fails.
std::string one_picture_mismatch(const Image& left, const Image& right) {
    if (left.width == 0 || right.width == 0) return "an output could not be captured";
    bool painted = false;
    for (const Image* image : {&left, &right}) {
        if (std::string white = find_colour(*image, kWhite); !white.empty()) return white;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                if (image->at(x, y) != left.at(0, std::min(y, left.height - 1)) && y < left.height)
                    return "row " + std::to_string(y) + " differs at x " + std::to_string(x);
                painted = painted || image->at(x, y) != 0;
            }
    }
    return painted ? "" : "nothing painted yet";
}

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = Sway::missing_programs(); !missing.empty()) GTEST_SKIP() << missing;
        std::string error;
        m_sway = Sway::start({{800, 600}, {640, 480}}, error, m_xwayland);
        ASSERT_TRUE(m_sway) << error;
    }

    // A saver's environment on this compositor: nothing but the Wayland socket names a
    // desktop, and SDL is told to use Wayland, as a person would.
    Environment saver_environment() const {
        Environment env = m_sway->client_environment(current_environment());
        env["SDL_VIDEODRIVER"] = "wayland";
        use_windows_directory(env, m_windir.path());
        return env;
    }

    std::string wait_for_one_picture() {
        std::string last;
        wait_until(
            [&] {
                last = one_picture_mismatch(m_sway->capture("HEADLESS-1"), m_sway->capture("HEADLESS-2"));
                return last.empty();
            },
            kLimit, 50ms);
        return last;
    }

    void save_screenshots(const std::string& name) {
        write_png(output_path(name + "-HEADLESS-1.png"), m_sway->capture("HEADLESS-1"));
        write_png(output_path(name + "-HEADLESS-2.png"), m_sway->capture("HEADLESS-2"));
    }

    Xwayland m_xwayland = Xwayland::Off;
    std::unique_ptr<Sway> m_sway;
    ScratchDir m_windir;
};

// Twice: plainly, and with a key of a virtual keyboard held down as the saver's window gets
// the keyboard, which SDL 2.26 alone does not survive (see host/display/sdl/xkb_guard.cpp).
TEST_F(WaylandTest, CoversBothOutputsAsOnePictureAndAKeyEndsIt) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "with a key held as it starts" : "with no key held");
        // A headless seat has a keyboard only while a virtual one exists, and losing it takes
        // the focus away; a wtype that only waits keeps one there after the holder is gone.
        std::unique_ptr<ChildProcess> keeper, holder;
        if (held) {
            keeper = m_sway->start_client("wtype", {"-s", "8000"});
            ASSERT_TRUE(keeper);
            std::this_thread::sleep_for(200ms);
            holder = m_sway->start_client("wtype", {"-P", "a", "-s", "1500", "-p", "a"});
            ASSERT_TRUE(holder);
            std::this_thread::sleep_for(300ms);
        }
        std::string error;
        auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, saver_environment(), m_windir.path() + "/stderr", error);
        ASSERT_TRUE(saver) << error;
        const std::string miss = wait_for_one_picture();
        save_screenshots(held ? "wayland-key-held" : "wayland");
        ASSERT_EQ(miss, "") << "running: " << saver->running() << "; stderr: " << saver->stderr_text();
        if (holder) {
            ASSERT_TRUE(holder->wait_exit(kLimit).has_value()) << "wtype still holds its key";
        }
        ASSERT_TRUE(m_sway->tap_key("space"));
        const std::optional<int> exit = saver->wait_exit(kLimit);
        ASSERT_TRUE(exit.has_value()) << "still running after a key";
        EXPECT_EQ(*exit, 0);
        EXPECT_EQ(saver->stderr_text(), "");
    }
}

TEST_F(WaylandTest, SwayidleStartsItWhenTheSeatIsIdle) {
    if (find_program("swayidle").empty()) GTEST_SKIP() << "swayidle is not installed (scripts/test installs it)";
    const std::string pid_file = m_windir.path() + "/saver-pid";
    const std::string saver_stderr = m_windir.path() + "/saver-stderr";
    // swayidle runs the command through a shell; it writes its pid and becomes the saver.
    const std::string command = "echo $$ >'" + pid_file + "'; exec '" + VORN_EXE + "' /s 2>'" + saver_stderr + "'";
    std::string error;
    auto daemon = ChildProcess::spawn(find_program("swayidle"), {"-w", "timeout", "1", command}, saver_environment(),
                                      m_windir.path() + "/swayidle-stderr", error);
    ASSERT_TRUE(daemon) << error;

    pid_t saver = 0;
    ASSERT_TRUE(wait_until([&] { return (std::ifstream(pid_file) >> saver) && saver > 0; }, kLimit))
        << "swayidle started no saver: " << daemon->stderr_text();
    const std::string miss = wait_for_one_picture();
    save_screenshots("swayidle");
    EXPECT_EQ(miss, "") << "stderr: " << read_file(saver_stderr);

    std::filesystem::remove(pid_file);
    ASSERT_TRUE(m_sway->tap_key("space"));
    EXPECT_TRUE(wait_until([&] { return !process_running(saver); }, kLimit)) << "a key did not end the saver";
    EXPECT_EQ(read_file(saver_stderr), "");
    EXPECT_TRUE(daemon->running()) << "swayidle ended with the saver: " << daemon->stderr_text();

    // The seat is idle again a second later, and swayidle starts the next saver; it is ended
    // here, as a daemon's resume command would.
    daemon->send_signal(SIGTERM);
    daemon->wait_exit(kLimit);
    pid_t next = 0;
    std::ifstream next_pid(pid_file);
    if ((next_pid >> next) && next > 0 && process_running(next)) {
        kill(next, SIGTERM);
        EXPECT_TRUE(wait_until([&] { return !process_running(next); }, kLimit)) << "the next saver outlived SIGTERM";
    }
}

// The saver as an X11 client of sway, through the Xwayland sway starts for its children. sway's
// window manager for X11 puts every full-screen window on one output, whatever its place, so
// the saver's windows are kept out of its hands; and as it gives such windows no focus, their
// keys come through the X grabs.
class XwaylandTest : public WaylandTest {
protected:
    void SetUp() override {
        for (const char* program : {"Xwayland", "xhost", "xrandr"})
            if (find_program(program).empty()) GTEST_SKIP() << program << " is not installed (scripts/test installs it)";
        m_xwayland = Xwayland::On;
        WaylandTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Xwayland takes a key pressed before it has a keyboard at all for one already held,
        // and passes on only its release; a seat with no keyboard but wtype's short-lived ones
        // would lose the first key of each. A wtype that only waits keeps one there, as a real
        // keyboard is.
        m_keyboard = m_sway->start_client("wtype", {"-s", "60000"});
        ASSERT_TRUE(m_keyboard);
        std::this_thread::sleep_for(200ms);
    }

    // What a program sway starts sees, told to draw through X11.
    Environment x11_saver_environment() const {
        Environment env = m_sway->child_environment(current_environment());
        env["SDL_VIDEODRIVER"] = "x11";
        use_windows_directory(env, m_windir.path());
        return env;
    }

    std::unique_ptr<ChildProcess> start_saver() {
        std::string error;
        auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, x11_saver_environment(), m_windir.path() + "/stderr", error);
        EXPECT_TRUE(saver) << error;
        return saver;
    }

    std::unique_ptr<ChildProcess> m_keyboard;
};

// Each run starts its windows afresh and meets the window manager again.
TEST_F(XwaylandTest, BothOutputsAreCoveredAsOnePictureAndOneKeyEndsIt) {
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        auto saver = start_saver();
        ASSERT_TRUE(saver);
        const std::string miss = wait_for_one_picture();
        save_screenshots("xwayland-run" + std::to_string(run));
        ASSERT_EQ(miss, "") << "running: " << saver->running() << "; stderr: " << saver->stderr_text();
        ASSERT_TRUE(m_sway->tap_key("space"));
        const std::optional<int> exit = saver->wait_exit(kLimit);
        ASSERT_TRUE(exit.has_value()) << "still running after one key";
        EXPECT_EQ(*exit, 0);
        EXPECT_EQ(saver->stderr_text(), "");
    }
}

// The second output is made the primary one, so the dialog's place is the primary output's and
// not merely the first.
TEST_F(XwaylandTest, WithTheLockTheDialogComesUpOnThePrimaryOutputAndThePasswordUnlocks) {
    Environment env = x11_saver_environment();
    std::string error;
    auto xrandr = ChildProcess::spawn(find_program("xrandr"), {"--output", "XWAYLAND1", "--primary"}, env,
                                      m_windir.path() + "/xrandr-stderr", error);
    ASSERT_TRUE(xrandr) << error;
    ASSERT_EQ(xrandr->wait_exit(kLimit), std::optional<int>(0)) << "xrandr: " << xrandr->stderr_text();
    char stored[PASSWORD_MAX + 1] = {};
    std::strncpy(stored, "secret", PASSWORD_MAX);
    ScramblePassword(stored);
    std::ofstream(m_windir.path() + "/CONTROL.INI", std::ios::binary)
        << "[Screen Saver.Vorn]\r\nPWProtected=1\r\nPassword=" << stored << "\r\n";

    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_EQ(wait_for_one_picture(), "") << "stderr: " << saver->stderr_text();
    // The compositor's window manager undoes at once any focus a client takes, so a saver that
    // took it back each time would pass it to and fro with it a hundred times a second.
    auto x = XClient::connect(m_sway->x_display(), error);
    ASSERT_TRUE(x) << error;
    x->watch_focus();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(x->focus_changes(), 0) << "the saver and the window manager take the focus from each other";
    ASSERT_TRUE(m_sway->tap_key("space"));
    // The dialog's caption bar, right of its system-menu box, at the dialog's place from the
    // primary output's corner: 144, 110 dialog units of 6 x 13 pixels.
    const bool up = wait_until([&] { return m_sway->capture("HEADLESS-2").at(240, 165) == kNavy; }, kLimit);
    save_screenshots("xwayland-dialog");
    ASSERT_TRUE(up) << "no dialog on the primary output; stderr: " << saver->stderr_text();
    EXPECT_NE(m_sway->capture("HEADLESS-1").at(240, 165), kNavy) << "a dialog on the other output too";

    ASSERT_EQ(m_sway->run_client("wtype", {"secret"}), 0);
    ASSERT_TRUE(m_sway->tap_key("Return"));
    const std::optional<int> exit = saver->wait_exit(kLimit);
    ASSERT_TRUE(exit.has_value()) << "still running after the right password";
    EXPECT_EQ(*exit, 0);
    // The X grabs hold only X clients: the compositor keeps the rest of the desktop's input, and
    // says so once, as on Wayland.
    const std::string err = saver->stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("only deters"), std::string::npos) << err;
}

// weston's headless back end offers no input seat, on which SDL 2.26's Wayland driver would
// crash in SDL_Init.
TEST(WaylandWithoutSeat, RefusesOnOneLineAndExitsWithOne) {
    const std::string weston = find_program("weston");
    if (weston.empty()) GTEST_SKIP() << "weston is not installed (scripts/test installs it)";
    ScratchDir runtime;
    chmod(runtime.path().c_str(), 0700);
    Environment env = current_environment();
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    env["XDG_RUNTIME_DIR"] = runtime.path();
    std::string error;
    auto compositor = ChildProcess::spawn(weston, {"--backend=headless-backend.so", "--socket=vorn-test", "--idle-time=0"},
                                          env, runtime.path() + "/weston-log", error);
    ASSERT_TRUE(compositor) << error;
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(runtime.path() + "/vorn-test"); }, kLimit))
        << "weston did not start: " << read_file(runtime.path() + "/weston-log");

    ScratchDir windir;
    env["WAYLAND_DISPLAY"] = "vorn-test";
    use_windows_directory(env, windir.path());
    for (const char* driver : {"wayland", ""}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        if (*driver)
            env["SDL_VIDEODRIVER"] = driver;
        else
            env.erase("SDL_VIDEODRIVER");
        auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, env, windir.path() + "/stderr", error);
        ASSERT_TRUE(saver) << error;
        const std::optional<int> exit = saver->wait_exit(kLimit);
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(*exit, 1);
        const std::string err = saver->stderr_text();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("offers no input seat"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace e2e
