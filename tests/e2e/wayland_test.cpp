// The built saver on Wayland: on a headless sway with two outputs (through the host's own
// Wayland display) it covers both as one picture and ends on a key; started by swayidle it
// comes up when the seat is idle; on a compositor without an input seat (weston's headless
// back end) it refuses on one line instead of letting SDL's Wayland driver crash.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/session.h"
#include "tests/e2e/sway.h"

#ifndef VORN_EXE
#error "VORN_EXE must name the built program"
#endif

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 10s;
constexpr uint32_t kWhite = rgb(255, 255, 255);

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
        m_sway = Sway::start({{800, 600}, {640, 480}}, error);
        ASSERT_TRUE(m_sway) << error;
    }

    // A saver's environment on this compositor: nothing but the Wayland socket names a
    // desktop, and SDL is told to use Wayland, as a person would.
    Environment saver_environment() const {
        Environment env = m_sway->client_environment(current_environment());
        env["SDL_VIDEODRIVER"] = "wayland";
        env["WIN16_WINDIR"] = m_windir.path();
        env["XDG_CONFIG_HOME"] = m_windir.path() + "/config";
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
    env["WIN16_WINDIR"] = windir.path();
    env["XDG_CONFIG_HOME"] = windir.path() + "/config";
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
