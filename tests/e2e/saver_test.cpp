// The built program, saver mode, on a private Xvfb: what a person would see and do. The
// program covers the screen black, paints its first frame of colour bands after 11 ticks of
// 100 ms, and ends on input; a second copy and a missing display end it at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <algorithm>
#include <sstream>
#include <thread>

#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Generous limits: a loaded CI machine may be slow to start a program or to draw.
constexpr auto kStartLimit = 10s;
constexpr auto kExitLimit = 10s;

std::string hex(uint32_t c) {
    std::ostringstream s;
    s << "#" << std::hex;
    s.width(6);
    s.fill('0');
    s << c;
    return s.str();
}

// The first pixel that differs from `expected(x, y)`, described; empty when all match.
std::string mismatch(const Image& image, const std::function<uint32_t(int, int)>& expected) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) != expected(x, y)) {
                std::ostringstream s;
                s << "pixel (" << x << ", " << y << ") is " << hex(image.at(x, y)) << ", expected " << hex(expected(x, y));
                return s.str();
            }
    return {};
}

uint32_t black(int, int) { return 0; }

// The first frame at speed 100: band i (rows 8i..8i+7) is blue 2i, from edge to edge.
uint32_t first_frame(int, int y) { return rgb(0, 0, 2 * static_cast<unsigned>(y / 8)); }

std::string test_name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class SaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        ASSERT_EQ(m_x->screen_width(), 1024);
        ASSERT_EQ(m_x->screen_height(), 768);
    }

    Environment saver_environment() const { return e2e::saver_environment(*m_xvfb, m_windir.path()); }

    std::unique_ptr<ChildProcess> start(const Environment& env, const std::string& tail = "/s",
                                        const std::string& ignored = "") {
        std::string error;
        const std::string stderr_path = m_scratch.path() + "/stderr-" + std::to_string(++m_runs);
        // A shell that ignores the signals and becomes the program, as a script's background
        // job does: the program keeps the shell's pid and starts with them ignored.
        auto child = ignored.empty()
                         ? ChildProcess::spawn(VORN_EXE, {tail}, env, stderr_path, error)
                         : ChildProcess::spawn("/bin/sh", {"-c", "trap '' " + ignored + "; exec \"$0\" \"$@\"", VORN_EXE, tail},
                                               env, stderr_path, error);
        EXPECT_TRUE(child) << error;
        return child;
    }

    // `ignored`: the signals, as the shell names them ("INT TERM"), it starts with ignored.
    std::unique_ptr<ChildProcess> start_saver(const std::string& ignored = "") {
        return start(saver_environment(), "/s", ignored);
    }

    void save_screenshot(const std::string& name) {
        const std::string path = output_path(name + ".png");
        EXPECT_TRUE(write_png(path, m_x->capture())) << "cannot write " << path;
    }

    // Polls until the screen is all `expected`; the last difference when it never was.
    std::string wait_for_screen(uint32_t (*expected)(int, int), std::chrono::milliseconds limit) {
        std::string last;
        wait_until([&] { return (last = mismatch(m_x->capture(), expected)).empty(); }, limit, 50ms);
        return last;
    }

    // Starts the saver and waits until its first frame is up: from then on it is surely in
    // its message loop and has taken the cursor's starting position.
    std::unique_ptr<ChildProcess> start_and_wait_for_first_frame(const std::string& ignored = "") {
        auto saver = start_saver(ignored);
        if (!saver) return saver;
        const std::string miss = wait_for_screen(first_frame, kStartLimit);
        EXPECT_EQ(miss, "") << "the first frame never appeared; stderr: " << saver->stderr_text();
        if (!miss.empty()) save_screenshot(test_name() + "-no-first-frame");
        return saver;
    }

    void expect_exit(ChildProcess& saver, int code, const std::string& what) {
        const std::optional<int> exit = saver.wait_exit(kExitLimit);
        ASSERT_TRUE(exit.has_value()) << what << ": still running after " << kExitLimit.count() << " s";
        EXPECT_EQ(*exit, code) << what << "; stderr: " << saver.stderr_text();
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    ScratchDir m_scratch;
    ScratchDir m_windir;
    int m_runs = 0;
};

TEST_F(SaverTest, CoversTheScreenBlackThenShowsTheBlueGradient) {
    const auto started = Clock::now();
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    const std::string not_black = wait_for_screen(black, kStartLimit);
    if (!not_black.empty()) save_screenshot(test_name() + "-not-black");
    ASSERT_EQ(not_black, "") << "the screen never went black; stderr: " << saver->stderr_text();

    // The first frame is due 11 ticks of 100 ms after the start; until then nothing is drawn.
    while (Clock::now() - started < 900ms) {
        const std::string miss = mismatch(m_x->capture(), black);
        if (!miss.empty()) save_screenshot(test_name() + "-early");
        ASSERT_EQ(miss, "") << "drawn before 0.9 s had passed";
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(saver->running()) << "stderr: " << saver->stderr_text();

    const std::string miss = wait_for_screen(first_frame, kStartLimit);
    save_screenshot(test_name());
    EXPECT_EQ(miss, "") << "the first frame is not the blue gradient; see " << output_path(test_name() + ".png");
}

TEST_F(SaverTest, SmallMoveKeepsItRunningAndALargerOneEndsIt) {
    m_x->move_pointer(500, 400);
    auto saver = start_and_wait_for_first_frame();
    ASSERT_TRUE(saver);
    m_x->move_pointer(520, 400);
    EXPECT_FALSE(saver->wait_exit(1500ms).has_value()) << "a move of 20 px ended it";
    m_x->move_pointer(560, 400);
    expect_exit(*saver, 0, "after a move of 60 px from the start");
}

struct WakeCase {
    int row;
    const char* what;
    std::function<void(XClient&, ChildProcess&)> act;
    int code;  // the exit code: 0 for input, 128 plus the number after a signal
};

TEST_F(SaverTest, InputAndTermSignalEndIt) {
    const WakeCase cases[] = {
        {1, "a key", [](XClient& x, ChildProcess&) { x.tap_key("space"); }, 0},
        {2, "a modifier key", [](XClient& x, ChildProcess&) { x.tap_key("Shift_L"); }, 0},
        {3, "the left button", [](XClient& x, ChildProcess&) { x.click(Button::Left); }, 0},
        {4, "the right button", [](XClient& x, ChildProcess&) { x.click(Button::Right); }, 0},
        {5, "a move of 40 px down", [](XClient& x, ChildProcess&) { x.move_pointer(500, 440); }, 0},
        {6, "the focus taken away", [](XClient& x, ChildProcess&) { x.steal_focus(); }, 0},
        {7, "SIGTERM", [](XClient&, ChildProcess& p) { p.send_signal(SIGTERM); }, 128 + SIGTERM},
    };
    for (const WakeCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ": " + c.what);
        m_x->move_pointer(500, 400);
        auto saver = start_and_wait_for_first_frame();
        ASSERT_TRUE(saver);
        c.act(*m_x, *saver);
        expect_exit(*saver, c.code, c.what);
    }
}

// SIGTERM and SIGINT end the saver with 128 plus their number, also when it was started
// with them ignored, as a script's background job starts with SIGINT ignored.
TEST_F(SaverTest, SignalsEndItAlsoWhenItStartedWithThemIgnored) {
    struct Row {
        int row;
        int signal;
        const char* ignored;  // at the start, as the shell names them
    };
    const Row rows[] = {
        {1, SIGINT, ""},
        {2, SIGINT, "INT"},
        {3, SIGTERM, "TERM"},
        {4, SIGINT, "INT TERM"},
    };
    for (const Row& r : rows) {
        const std::string what = "row " + std::to_string(r.row) + ": " + strsignal(r.signal) + ", started with \"" +
                                 r.ignored + "\" ignored";
        SCOPED_TRACE(what);
        auto saver = start_and_wait_for_first_frame(r.ignored);
        ASSERT_TRUE(saver);
        saver->send_signal(r.signal);
        expect_exit(*saver, 128 + r.signal, what);
    }
}

TEST_F(SaverTest, SecondCopyEndsAtOnceAndTheFirstKeepsRunning) {
    auto first = start_saver();
    ASSERT_TRUE(first);
    ASSERT_EQ(wait_for_screen(black, kStartLimit), "") << "stderr: " << first->stderr_text();
    auto second = start_saver();
    ASSERT_TRUE(second);
    expect_exit(*second, 1, "the second copy");
    const std::string err = second->stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "stderr: " << err;
    EXPECT_NE(err.find("another instance is running and holds " + m_windir.path() + "/vorn.lck"), std::string::npos)
        << "stderr: " << err;
    EXPECT_TRUE(first->running()) << "the first copy ended too; stderr: " << first->stderr_text();
    first->send_signal(SIGTERM);
    expect_exit(*first, 128 + SIGTERM, "the first copy, on SIGTERM");
}

TEST_F(SaverTest, WithoutADisplayItSaysSoOnOneLine) {
    Environment env = saver_environment();
    env.erase("DISPLAY");
    env.erase("WAYLAND_DISPLAY");
    env.erase("SDL_VIDEODRIVER");
    auto saver = start(env);
    ASSERT_TRUE(saver);
    expect_exit(*saver, 1, "with no display");
    const std::string err = saver->stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "stderr: " << err;
    EXPECT_TRUE(err.ends_with("\n")) << "stderr: " << err;
    EXPECT_NE(err.find("no display could be opened"), std::string::npos) << "stderr: " << err;
}

}  // namespace
}  // namespace e2e
