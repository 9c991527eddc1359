// Vorn as a hack of a real screen-saver framework, xscreensaver, on a private Xvfb: its daemon,
// set up to run Vorn alone, brings the bands up when told to activate and ends Vorn when told
// to deactivate, leaving no process behind; with the daemon's own lock on, the lock holds over
// Vorn. The daemon refuses to run hacks as root, so under root it runs as "nobody".
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/child_process.h"
#include "tests/e2e/other_client.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

constexpr auto kDaemonLimit = 15s;
constexpr uid_t kNobody = 65534;

class XScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program : {"xscreensaver", "xscreensaver-command", "xhost", "setpriv"})
            ASSERT_NE(find_program(program), "") << program << " is not installed (scripts/test installs it)";
        ASSERT_EQ(start_white_screen(m_xvfb, m_x), "");
        // The daemon's user may talk to the server.
        std::string error;
        auto xhost = ChildProcess::spawn(find_program("xhost"), {"+local:"}, display_environment(),
                                         m_home.path() + "/xhost.stderr", error);
        ASSERT_TRUE(xhost) << error;
        ASSERT_EQ(xhost->wait_exit(kDaemonLimit), 0);
    }

    Environment display_environment() const {
        return {{"PATH", "/usr/bin:/bin"}, {"HOME", m_home.path()}, {"DISPLAY", m_xvfb->display_name()}};
    }

    // Runs `program` as the daemon's user; setpriv drops root to nobody first.
    std::unique_ptr<ChildProcess> as_user(const std::string& program, const std::vector<std::string>& args,
                                          const std::string& log) {
        std::string exe = find_program(program);
        std::vector<std::string> all = args;
        if (geteuid() == 0) {
            all.insert(all.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", exe});
            exe = find_program("setpriv");
        }
        std::string error;
        auto child = ChildProcess::spawn(exe, all, display_environment(), m_home.path() + "/" + log, error);
        EXPECT_TRUE(child) << error;
        return child;
    }

    int command(const std::string& what) {
        auto c = as_user("xscreensaver-command", {what}, "command.stderr");
        const std::optional<int> code = c ? c->wait_exit(kDaemonLimit) : std::nullopt;
        return code ? *code : -1;
    }

    // Starts the daemon with a configuration that lists Vorn alone, and waits until it answers.
    // Vorn is copied into the daemon user's home, as the build may lie where that user cannot
    // go.
    void start_daemon(bool lock) {
        chmod(m_home.path().c_str(), 0755);
        std::filesystem::copy_file(VORN_EXE, vorn());
        chmod(vorn().c_str(), 0755);
        std::ofstream(m_home.path() + "/.xscreensaver")
            << "mode: one\nselected: 0\ntimeout: 1:00:00\ncycle: 0\nsplash: False\nfade: False\nunfade: False\n"
            << "lock: " << (lock ? "True" : "False") << "\nlockTimeout: 0:00:00\n"
            << "programs: " << vorn() << " --root \\n\n";
        if (geteuid() == 0) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.path()))
                ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(chown(m_home.path().c_str(), kNobody, kNobody), 0);
        }
        m_daemon = as_user("xscreensaver", {"-no-splash", "-verbose"}, "daemon.log");
        ASSERT_TRUE(m_daemon);
        ASSERT_TRUE(wait_until([&] { return command("-version") == 0; }, kDaemonLimit, 200ms))
            << "the daemon did not come up: " << read_file(m_home.path() + "/daemon.log");
    }

    void TearDown() override {
        if (!m_daemon) return;
        m_daemon->send_signal(SIGTERM);
        m_daemon->wait_exit(5s);
    }

    // Vorn processes that the daemon started (they have its HOME).
    int vorn_processes() const {
        int n = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
            const std::string cmdline = read_file(entry.path().string() + "/cmdline");
            if (cmdline.rfind(vorn(), 0) != 0) continue;
            const std::string environ = read_file(entry.path().string() + "/environ");
            if (environ.find("HOME=" + m_home.path() + '\0') != std::string::npos) ++n;
        }
        return n;
    }

    std::string vorn() const { return m_home.path() + "/vorn"; }

    bool bands_up() {
        return wait_until([&] {
            const Image shot = m_x->capture();
            const uint32_t bottom = shot.at(5, shot.height - 1);
            return bottom != kWhite && bottom != 0 && shot.at(shot.width - 5, shot.height - 1) == bottom;
        }, kDaemonLimit);
    }

    void save(const std::string& name) { EXPECT_TRUE(write_png(output_path(name + ".png"), m_x->capture())); }

    ScratchDir m_home;
    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    std::unique_ptr<ChildProcess> m_daemon;
};

TEST_F(XScreenSaverTest, TheDaemonBringsTheBandsUpAndEndsVornWithNothingLeft) {
    start_daemon(false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(command("-activate"), 0);
    const bool up = bands_up();
    save("xscreensaver-active");
    ASSERT_TRUE(up) << "no bands; the daemon said: " << read_file(m_home.path() + "/daemon.log");
    EXPECT_EQ(vorn_processes(), 1);
    ASSERT_EQ(command("-deactivate"), 0);
    EXPECT_TRUE(wait_until([&] { return vorn_processes() == 0; }, kDaemonLimit)) << "Vorn still runs after -deactivate";
}

TEST_F(XScreenSaverTest, TheDaemonsOwnLockHoldsOverVorn) {
    start_daemon(true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(command("-lock"), 0);
    ASSERT_TRUE(bands_up()) << "no bands; the daemon said: " << read_file(m_home.path() + "/daemon.log");
    m_x->tap_key("a");
    m_x->move_pointer(400, 300);
    std::this_thread::sleep_for(1s);
    save("xscreensaver-locked");
    EXPECT_EQ(vorn_processes(), 1) << "Vorn ended while the session is locked";
    std::string error;
    auto other = OtherClient::connect(m_xvfb->display_name(), error);
    ASSERT_TRUE(other) << error;
    EXPECT_FALSE(other->grab_keyboard()) << "the keyboard is free while the daemon's lock is on";
}

}  // namespace
}  // namespace e2e
