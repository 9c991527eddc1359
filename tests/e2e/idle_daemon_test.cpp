// The saver as an X11 idle daemon runs it, on a private Xvfb: xautolock starts it, the X
// server's own idle time and screen saver go on while it runs, and xautolock ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

// The first child of process `parent`, or 0 when it has none.
pid_t first_child(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

// True while `pid` runs (a process that has ended but is not yet reaped counts as ended).
bool process_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z' && text[paren + 2] != 'X';
}

class IdleDaemonTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_xautolock = find_program("xautolock");
        if (m_xautolock.empty()) GTEST_SKIP() << "xautolock is not installed (scripts/test installs it)";
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
    }

    // Runs `xautolock ARG` once, the way a person tells the running daemon what to do.
    void tell_xautolock(const std::string& arg) {
        std::string error;
        auto command = ChildProcess::spawn(m_xautolock, {arg}, saver_environment(*m_xvfb, m_windir.path()),
                                           m_scratch.path() + "/command-stderr", error);
        ASSERT_TRUE(command) << error;
        EXPECT_TRUE(command->wait_exit(kLimit).has_value()) << "xautolock " << arg << " did not return";
    }

    std::string m_xautolock;
    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    ScratchDir m_scratch;
    ScratchDir m_windir;
};

TEST_F(IdleDaemonTest, XautolockStartsItTheServerSaverGoesOnAndXautolockEndsIt) {
    // The locker runs through a shell; "exec" makes the saver the process xautolock signals.
    const std::string saver_stderr = m_scratch.path() + "/saver-stderr";
    const std::string locker = std::string("exec '") + VORN_EXE + "' /s 2>'" + saver_stderr + "'";
    std::string error;
    auto daemon = ChildProcess::spawn(m_xautolock, {"-time", "1", "-locker", locker, "-nocloseerr"},
                                      saver_environment(*m_xvfb, m_windir.path()), m_scratch.path() + "/xautolock-stderr",
                                      error);
    ASSERT_TRUE(daemon) << error;

    // xautolock takes a moment to listen for -locknow; it is asked until the saver is up.
    pid_t saver = 0;
    for (int attempt = 0; attempt < 10 && !saver; ++attempt) {
        tell_xautolock("-locknow");
        wait_until([&] { return (saver = first_child(daemon->pid())) != 0; }, 1s);
    }
    ASSERT_NE(saver, 0) << "xautolock -locknow started no saver; xautolock said: " << daemon->stderr_text();
    std::string uncovered;
    wait_until([&] { return (uncovered = find_colour(m_x->capture(), kWhite)).empty(); }, kLimit, 50ms);
    write_png(output_path("xautolock.png"), m_x->capture());
    ASSERT_EQ(uncovered, "") << "the saver never covered the screen; it said: " << read_file(saver_stderr);

    // The saver takes no input, so the server's idle time goes on growing, and the server's
    // own saver (and with it its power saving) still starts when its time comes.
    const unsigned long idle_before = m_x->idle_ms();
    m_x->set_screen_saver_timeout(1);
    std::this_thread::sleep_for(2500ms);
    EXPECT_GE(m_x->idle_ms(), idle_before + 2000) << "the saver resets the X server's idle time";
    EXPECT_TRUE(m_x->screen_saver_on()) << "the X server's screen saver did not start while the saver ran";
    ASSERT_TRUE(process_running(saver)) << "the saver ended on its own; it said: " << read_file(saver_stderr);

    // -unlocknow ends the saver with SIGTERM; it goes at once and says nothing. xautolock reads
    // its messages from a property of the root window on a clock of its own, and a message
    // that comes while it is busy can go unread, so it is told again until the saver is gone.
    bool ended = false;
    for (int attempt = 0; attempt < 4 && !ended; ++attempt) {
        tell_xautolock("-unlocknow");
        ended = wait_until([&] { return !process_running(saver); }, 3s);
    }
    EXPECT_TRUE(ended) << "the saver outlived -unlocknow";
    EXPECT_EQ(read_file(saver_stderr), "");
    EXPECT_TRUE(daemon->running()) << "xautolock ended with the saver: " << daemon->stderr_text();
}

}  // namespace
}  // namespace e2e
