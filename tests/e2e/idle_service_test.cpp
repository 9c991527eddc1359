// The host's idle-time launch (vorn-idle) on a private Xvfb, a private session bus and a
// headless sway: it starts SYSTEM.INI's SCRNSAVE.EXE with "/s" after WIN.INI's delay without
// input, holds it off while a program asks it to, starts no second saver while one runs, and
// reads changed settings at once. The saver is a stand-in that records each start.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/dbus_daemon.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/saver_suspender.h"
#include "tests/e2e/session.h"
#include "tests/e2e/sway.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

#ifndef VORN_IDLE_EXE
#error "VORN_IDLE_EXE must name the built idle service"
#endif
#ifndef IDLE_TEST_SAVER
#error "IDLE_TEST_SAVER must name the tests' stand-in saver"
#endif

namespace e2e {
namespace {

// Counts how often `needle` occurs in `text`.
int occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

// True while `pid` runs (a process that has ended but is not yet reaped counts as ended).
bool process_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z' && text[paren + 2] != 'X';
}

// The processor time `pid` has used so far, in nanoseconds: the scheduler's own account
// (/proc/PID/schedstat), finer than the clock ticks of /proc/PID/stat.
long long cpu_time_ns(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    schedstat >> ns;
    return ns;
}

struct SaverStart {
    pid_t pid = 0;
    std::vector<std::string> argv;
};

class IdleServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_xvfb = Xvfb::start(error);
        ASSERT_TRUE(m_xvfb) << error;
        m_x = XClient::connect(m_xvfb->display_name(), error);
        ASSERT_TRUE(m_x) << error;
        m_log = m_scratch.path() + "/starts";
    }

    void TearDown() override {
        // The stand-in savers outlive the service by design; the test ends them.
        for (const SaverStart& start : starts()) {
            if (process_running(start.pid)) kill(start.pid, SIGTERM);
        }
    }

    // Writes WIN.INI and SYSTEM.INI as the host's profile writer does: each file whole,
    // renamed into place.
    void write_settings(const std::string& active, const std::string& timeout, const std::string& saver) {
        write_whole("WIN.INI", "[windows]\r\nScreenSaveActive=" + active + "\r\nScreenSaveTimeOut=" + timeout + "\r\n");
        write_whole("SYSTEM.INI", "[boot]\r\nSCRNSAVE.EXE=" + saver + "\r\n");
    }
    void write_whole(const std::string& name, const std::string& text) {
        const std::string path = m_windir.path() + "/" + name;
        std::ofstream(path + ".new", std::ios::binary) << text;
        std::filesystem::rename(path + ".new", path);
    }

    // The environment of the service: the private display, the Windows directory and no
    // session bus unless a test gives one.
    Environment service_environment() {
        Environment env = saver_environment(*m_xvfb, m_windir.path());
        env.erase("DBUS_SESSION_BUS_ADDRESS");
        env.erase("XDG_RUNTIME_DIR");
        env["IDLE_SAVER_LOG"] = m_log;
        return env;
    }

    // Starts vorn-idle --verbose and waits until it has read its settings.
    std::unique_ptr<ChildProcess> start_service(const Environment& env, const std::string& name = "service") {
        std::string error;
        auto service = ChildProcess::spawn(VORN_IDLE_EXE, {"--verbose"}, env, m_scratch.path() + "/" + name + "-stderr",
                                           error);
        EXPECT_TRUE(service) << error;
        if (!service) return nullptr;
        const bool ready = wait_until([&] { return service->stderr_text().find("settings") != std::string::npos; }, kLimit);
        EXPECT_TRUE(ready) << "vorn-idle did not read its settings: " << service->stderr_text();
        return service;
    }

    std::vector<SaverStart> starts() const {
        std::vector<SaverStart> result;
        std::istringstream lines(read_file(m_log));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            SaverStart start;
            words >> start.pid;
            for (std::string word; words >> word;) start.argv.push_back(word);
            result.push_back(start);
        }
        return result;
    }

    bool wait_for_starts(size_t count) {
        return wait_until([&] { return starts().size() >= count; }, kLimit);
    }

    static bool wait_for_text(ChildProcess& process, const std::string& text, int times = 1) {
        return wait_until([&] { return occurrences(process.stderr_text(), text) >= times; }, kLimit);
    }

    void run_xset(const std::vector<std::string>& args) {
        std::string error;
        auto xset = ChildProcess::spawn(find_program("xset"), args, service_environment(), m_scratch.path() + "/xset-stderr",
                                        error);
        ASSERT_TRUE(xset) << error;
        EXPECT_EQ(xset->wait_exit(kLimit), 0) << "xset failed";
    }

    std::unique_ptr<Xvfb> m_xvfb;
    std::unique_ptr<XClient> m_x;
    ScratchDir m_scratch;
    ScratchDir m_windir;
    std::string m_log;
};

TEST_F(IdleServiceTest, StartsTheSaverAfterTheDelayWithoutInputAndNotBefore) {
    write_settings("1", "5", IDLE_TEST_SAVER);
    auto service = start_service(service_environment());
    ASSERT_TRUE(service);
    // Input now and then keeps the desktop from going idle.
    for (int i = 0; i < 4; ++i) {
        m_x->move_pointer(100 + 20 * i, 100);
        std::this_thread::sleep_for(1500ms);
    }
    EXPECT_TRUE(starts().empty()) << "the saver started while input kept coming";
    m_x->move_pointer(50, 50);
    std::this_thread::sleep_for(3s);
    EXPECT_TRUE(starts().empty()) << "the saver started 3 s after input, before the 5 s delay";
    ASSERT_TRUE(wait_for_starts(1)) << service->stderr_text();
    const SaverStart first = starts()[0];
    EXPECT_EQ(first.argv, (std::vector<std::string>{IDLE_TEST_SAVER, "/s"}));

    // Input and another idle time while that saver runs start no second one.
    m_x->move_pointer(300, 300);
    ASSERT_TRUE(wait_for_text(*service, "input again"));
    ASSERT_TRUE(wait_for_text(*service, "the saver is still running")) << service->stderr_text();
    EXPECT_EQ(starts().size(), 1u);

    // Once it has ended, the next idle time starts it again.
    kill(first.pid, SIGTERM);
    ASSERT_TRUE(wait_for_text(*service, "the saver ended")) << service->stderr_text();
    m_x->move_pointer(400, 400);
    ASSERT_TRUE(wait_for_text(*service, "input again", 2));
    ASSERT_TRUE(wait_for_starts(2)) << service->stderr_text();
    EXPECT_TRUE(service->running());
}

TEST_F(IdleServiceTest, AProgramThatSuspendsTheScreenSaverHoldsItOff) {
    write_settings("1", "2", IDLE_TEST_SAVER);
    std::string error;
    auto player = SaverSuspender::start(m_xvfb->display_name(), error);
    ASSERT_TRUE(player) << error;
    auto service = start_service(service_environment());
    ASSERT_TRUE(service);
    std::this_thread::sleep_for(6s);
    EXPECT_TRUE(starts().empty()) << "the saver started while a program suspended the screen saver";
    // The suspension ends with the program's connection.
    player.reset();
    ASSERT_TRUE(wait_for_starts(1)) << service->stderr_text();
}

TEST_F(IdleServiceTest, XsetActivateStartsItAtOnce) {
    write_settings("1", "600", IDLE_TEST_SAVER);
    auto service = start_service(service_environment());
    ASSERT_TRUE(service);
    run_xset({"s", "activate"});
    ASSERT_TRUE(wait_for_starts(1)) << service->stderr_text();
    EXPECT_EQ(starts()[0].argv, (std::vector<std::string>{IDLE_TEST_SAVER, "/s"}));
}

TEST_F(IdleServiceTest, ChangedSettingsArePickedUpAndBadOnesStartNothing) {
    write_settings("0", "2", IDLE_TEST_SAVER);
    auto service = start_service(service_environment());
    ASSERT_TRUE(service);
    ASSERT_TRUE(wait_for_text(*service, "switched off"));
    const std::string not_runnable = m_windir.path() + "/plain-file";
    std::ofstream(not_runnable) << "not a program\n";
    struct Case {
        std::string active, timeout, saver, said;
    };
    const Case cases[] = {
        {"1", "two", IDLE_TEST_SAVER, "ScreenSaveTimeOut is not a number"},
        {"1", "0", IDLE_TEST_SAVER, "ScreenSaveTimeOut 0 is outside 1..5940"},
        {"1", "5941", IDLE_TEST_SAVER, "ScreenSaveTimeOut 5941 is outside 1..5940"},
        {"yes", "2", IDLE_TEST_SAVER, "ScreenSaveActive is not a number"},
        {"1", "2", m_windir.path() + "/gone", "which does not exist"},
        {"1", "2", not_runnable, "which may not be run"},
        {"1", "2", m_windir.path(), "which is not a file"},
        {"1", "2", "", "names no SCRNSAVE.EXE"},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        write_settings(c.active, c.timeout, c.saver);
        EXPECT_TRUE(wait_for_text(*service, c.said)) << "row " << row << ": " << service->stderr_text();
        // The same settings written again are no change and get no second line.
        const int said = occurrences(service->stderr_text(), c.said);
        write_settings(c.active, c.timeout, c.saver);
        std::this_thread::sleep_for(2500ms);
        EXPECT_EQ(occurrences(service->stderr_text(), c.said), said) << "row " << row << ": " << service->stderr_text();
        EXPECT_TRUE(starts().empty()) << "row " << row << " started a saver";
        ASSERT_TRUE(service->running()) << "row " << row << ": " << service->stderr_text();
    }
    write_settings("1", "2", IDLE_TEST_SAVER);
    ASSERT_TRUE(wait_for_starts(1)) << service->stderr_text();
}

TEST_F(IdleServiceTest, ASessionBusInhibitHoldsItOffUntilReleasedOrTheCallerLeaves) {
    std::string error;
    auto bus = SessionBus::start(error);
    if (!bus && error.find("not installed") != std::string::npos) GTEST_SKIP() << error;
    ASSERT_TRUE(bus) << error;
    write_settings("1", "2", IDLE_TEST_SAVER);
    Environment env = service_environment();
    env["DBUS_SESSION_BUS_ADDRESS"] = bus->address();
    auto service = start_service(env);
    ASSERT_TRUE(service);
    ASSERT_TRUE(wait_for_text(*service, "holding org.freedesktop.ScreenSaver")) << service->stderr_text();

    // A second service on the same bus runs without the name.
    auto second = start_service(env, "second");
    ASSERT_TRUE(second);
    EXPECT_TRUE(wait_for_text(*second, "org.freedesktop.ScreenSaver is someone else's")) << second->stderr_text();
    second->send_signal(SIGTERM);
    EXPECT_EQ(second->wait_exit(kLimit), 0);

    auto player = ScreenSaverClient::connect(bus->address(), error);
    ASSERT_TRUE(player) << error;
    const auto cookie = player->inhibit("player", "a video", error);
    ASSERT_TRUE(cookie) << error;
    ASSERT_TRUE(wait_for_text(*service, "held off on the session bus")) << service->stderr_text();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(starts().empty());
    // Someone else's cookie does not count.
    auto stranger = ScreenSaverClient::connect(bus->address(), error);
    ASSERT_TRUE(stranger) << error;
    ASSERT_TRUE(stranger->uninhibit(*cookie, error)) << error;
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(starts().empty());
    ASSERT_TRUE(player->uninhibit(*cookie, error)) << error;
    ASSERT_TRUE(wait_for_starts(1)) << service->stderr_text();

    // A caller that leaves the bus without releasing lets it go too (the path Firefox uses).
    kill(starts()[0].pid, SIGTERM);
    ASSERT_TRUE(wait_for_text(*service, "the saver ended"));
    auto browser = ScreenSaverClient::connect(bus->address(), error);
    ASSERT_TRUE(browser) << error;
    ASSERT_TRUE(browser->inhibit("browser", "a video", error, "/ScreenSaver")) << error;
    m_x->move_pointer(200, 200);
    ASSERT_TRUE(wait_for_text(*service, "held off on the session bus", 2)) << service->stderr_text();
    EXPECT_EQ(starts().size(), 1u);
    browser.reset();
    ASSERT_TRUE(wait_for_starts(2)) << service->stderr_text();
    EXPECT_TRUE(service->running());
}

TEST_F(IdleServiceTest, SigtermEndsTheServiceAndNotTheSaver) {
    write_settings("1", "600", IDLE_TEST_SAVER);
    auto service = start_service(service_environment());
    ASSERT_TRUE(service);
    run_xset({"s", "activate"});
    ASSERT_TRUE(wait_for_starts(1)) << service->stderr_text();
    service->send_signal(SIGTERM);
    EXPECT_EQ(service->wait_exit(kLimit), 0) << service->stderr_text();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(process_running(starts()[0].pid)) << "the saver ended with the service";
}

TEST_F(IdleServiceTest, WaitingCostsNextToNoProcessorTime) {
    write_settings("1", "600", IDLE_TEST_SAVER);
    auto service = start_service(service_environment());
    ASSERT_TRUE(service);
    std::this_thread::sleep_for(1s);
    const long long before = cpu_time_ns(service->pid());
    ASSERT_GE(before, 0) << "no /proc/PID/schedstat";
    std::this_thread::sleep_for(20s);
    const long long used = cpu_time_ns(service->pid()) - before;
    // A bound on busy work, not a measure of speed: 30 ms a minute at most.
    EXPECT_LE(used, 10'000'000) << "vorn-idle used " << used / 1000 << " us of processor time in 20 s of waiting";
}

class IdleServiceSwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = Sway::missing_programs();
        if (!missing.empty()) GTEST_SKIP() << missing;
        std::string error;
        m_sway = Sway::start({{640, 480}}, error);
        ASSERT_TRUE(m_sway) << error;
    }
    void TearDown() override {
        std::istringstream lines(read_file(m_windir.path() + "/starts"));
        for (pid_t pid; lines >> pid; lines.ignore(1 << 20, '\n')) kill(pid, SIGTERM);
    }
    std::unique_ptr<Sway> m_sway;
    ScratchDir m_windir;
};

TEST_F(IdleServiceSwayTest, StartsTheSaverThroughTheCompositorsIdleProtocol) {
    std::ofstream(m_windir.path() + "/WIN.INI") << "[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=2\n";
    std::ofstream(m_windir.path() + "/SYSTEM.INI") << "[boot]\nSCRNSAVE.EXE=" << IDLE_TEST_SAVER << "\n";
    Environment env = m_sway->client_environment(current_environment());
    env.erase("DBUS_SESSION_BUS_ADDRESS");
    env["WIN16_WINDIR"] = m_windir.path();
    env["IDLE_SAVER_LOG"] = m_windir.path() + "/starts";
    std::string error;
    auto service = ChildProcess::spawn(VORN_IDLE_EXE, {"--verbose"}, env, m_windir.path() + "/stderr", error);
    ASSERT_TRUE(service) << error;
    ASSERT_TRUE(wait_until([&] { return read_file(m_windir.path() + "/starts").size() > 0; }, kLimit))
        << service->stderr_text();
    EXPECT_NE(service->stderr_text().find("the Wayland compositor's"), std::string::npos) << service->stderr_text();
    EXPECT_NE(read_file(m_windir.path() + "/starts").find(std::string(IDLE_TEST_SAVER) + " /s\n"), std::string::npos);
    // A key through the compositor is input again.
    ASSERT_TRUE(m_sway->tap_key("space"));
    EXPECT_TRUE(wait_until([&] { return service->stderr_text().find("input again") != std::string::npos; }, kLimit))
        << service->stderr_text();
}

}  // namespace
}  // namespace e2e
