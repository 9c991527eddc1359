// The lock of a protected saver on a wlroots compositor (a headless sway with two outputs), as
// another Wayland client and a person at the keyboard meet it: the other client's window, and
// an overlay surface it makes meanwhile, get no key and no pointer event, sway's own key
// bindings do not fire, no pixel of the desktop shows on either output, and the password, typed with wtype (a new virtual keyboard
// for every run of it), unlocks. On a compositor without the layer shell (cage) the saver
// falls back to SDL's ordinary windows and says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "config/config.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/session.h"
#include "tests/e2e/sway.h"

#ifndef VORN_EXE
#error "VORN_EXE must name the built program"
#endif
#ifndef WAYLAND_WITNESS
#error "WAYLAND_WITNESS must name the tests' Wayland client"
#endif

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 10s;
constexpr uint32_t kWhite = rgb(255, 255, 255);  // sway's background
constexpr uint32_t kRed = rgb(255, 0, 0);        // the witness's window
constexpr uint32_t kNavy = rgb(0, 0, 128);
// A point of the password dialog's caption bar, on the first output.
constexpr int kCaptionX = 240, kCaptionY = 165;
// The desktop: two outputs side by side.
constexpr int kDesktopWidth = 800 + 640, kDesktopHeight = 600;

void write_settings(const std::string& windir, bool lock, const char* password = "secret") {
    char stored[PASSWORD_MAX + 1] = {};
    std::strncpy(stored, password, PASSWORD_MAX);
    ScramblePassword(stored);
    std::ofstream(windir + "/CONTROL.INI", std::ios::binary)
        << "[Screen Saver.Vorn]\r\nPWProtected=" << (lock ? 1 : 0) << "\r\nSpeed=200\r\nPassword=" << stored << "\r\n";
}

// What the witness has received, from its report.
struct Counts {
    bool mapped = false;
    long keys = 0, buttons = 0, motions = 0;
    bool operator==(const Counts&) const = default;
};

Counts read_counts(const std::string& file) {
    Counts c;
    std::istringstream in(read_file(file));
    std::string state, keys, buttons, motions;
    in >> state >> keys >> buttons >> motions;
    c.mapped = state == "mapped";
    const auto number = [](const std::string& field) {
        const size_t eq = field.find('=');
        return eq == std::string::npos ? -1L : std::atol(field.c_str() + eq + 1);
    };
    c.keys = number(keys);
    c.buttons = number(buttons);
    c.motions = number(motions);
    return c;
}

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << (c.mapped ? "mapped" : "unmapped") << ", " << c.keys << " keys, " << c.buttons << " buttons, "
               << c.motions << " motions";
}

// Where the password dialog shows on the first output, which has white of its own.
constexpr int kDialogLeft = 200, kDialogTop = 140, kDialogRight = 480, kDialogBottom = 330;

// Pixels of the desktop (sway's white background, the witness's red window) in a capture,
// outside the dialog's place when `dialog`.
long desktop_pixels(const Image& image, bool dialog) {
    long n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.at(x, y);
            const bool in_dialog = dialog && x >= kDialogLeft && x < kDialogRight && y >= kDialogTop && y < kDialogBottom;
            n += p == kRed || (p == kWhite && !in_dialog);
        }
    return n;
}

class WaylandLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = Sway::missing_programs(); !missing.empty()) GTEST_SKIP() << missing;
        std::string error;
        // A binding with a modifier and one of a plain key; neither key types a character, so
        // that what reaches the dialog leaves the password box as it was.
        m_sway = Sway::start({{800, 600}, {640, 480}}, error, Xwayland::Off, "bindsym Mod4+F10 exec touch " + bound("logo-f10") +
                                                                  "\nbindsym F9 exec touch " + bound("f9"));
        ASSERT_TRUE(m_sway) << error;
        // The seat keeps a keyboard throughout, as a desk does: every run of wtype then gives it
        // a new layout and types at once, as an on-screen keyboard or a switched layout would.
        // (Where a virtual keyboard is the seat's only one, each run makes the keyboard anew,
        // and a key the compositor sends before the saver has heard of the new keyboard goes
        // to nobody; see the README.)
        m_keeper = m_sway->start_client("wtype", {"-s", "120000"});
        ASSERT_TRUE(m_keeper);
        std::this_thread::sleep_for(200ms);
    }

    std::string bound(const std::string& name) const { return m_sway ? m_sway->runtime_dir() + "/bound-" + name : ""; }

    Environment saver_environment() const {
        Environment env = m_sway->client_environment(current_environment());
        env["SDL_VIDEODRIVER"] = "wayland";
        use_windows_directory(env, m_windir.path());
        return env;
    }

    std::unique_ptr<ChildProcess> start_saver() {
        std::string error;
        auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, saver_environment(), m_windir.path() + "/stderr", error);
        EXPECT_TRUE(saver) << error;
        return saver;
    }

    // Both outputs show the saver and nothing of the desktop, and it has painted; the first
    // may show the password dialog too.
    std::string covered_mismatch(bool dialog = false) const {
        std::string what;
        for (const char* output : {"HEADLESS-1", "HEADLESS-2"}) {
            const Image shot = m_sway->capture(output);
            if (shot.width == 0) return std::string(output) + " could not be captured";
            const bool first = std::string(output) == "HEADLESS-1";
            if (const long n = desktop_pixels(shot, dialog && first)) return std::to_string(n) + " desktop pixels on " + output;
            if (std::all_of(shot.pixels.begin(), shot.pixels.end(), [](uint32_t p) { return p == 0; }))
                what = std::string("nothing painted yet on ") + output;
        }
        return what;
    }

    std::string wait_until_covered() const {
        std::string last;
        wait_until([&] { return (last = covered_mismatch()).empty(); }, kLimit, 50ms);
        return last;
    }

    bool dialog_up() const {
        return wait_until([&] {
            const Image shot = m_sway->capture("HEADLESS-1");
            return shot.width > 0 && shot.at(kCaptionX, kCaptionY) == kNavy;
        }, kLimit, 50ms);
    }

    void save(const std::string& name) const {
        write_png(output_path("wayland-lock-" + name + "-HEADLESS-1.png"), m_sway->capture("HEADLESS-1"));
        write_png(output_path("wayland-lock-" + name + "-HEADLESS-2.png"), m_sway->capture("HEADLESS-2"));
    }

    // Moves the virtual pointer to (x, y) of the desktop, clicking there with `click`.
    void point(int x, int y, bool click) const {
        std::vector<std::string> args = {"point", std::to_string(x), std::to_string(y), std::to_string(kDesktopWidth),
                                         std::to_string(kDesktopHeight)};
        if (click) args.push_back("click");
        ASSERT_EQ(m_sway->run_client(WAYLAND_WITNESS, args), 0) << "the virtual pointer did not move";
    }

    std::unique_ptr<Sway> m_sway;
    std::unique_ptr<ChildProcess> m_keeper;
    ScratchDir m_windir;
};

TEST_F(WaylandLockTest, AnotherClientGetsNoInputBindingsDoNotFireAndNothingOfTheDesktopShows) {
    write_settings(m_windir.path(), true);
    const std::string counts = m_windir.path() + "/witness";
    auto witness = m_sway->start_client(WAYLAND_WITNESS, {"watch", counts});
    ASSERT_TRUE(witness);
    ASSERT_TRUE(wait_until([&] { return read_counts(counts).mapped; }, kLimit)) << "the witness's window did not map";
    // It gets input while no saver runs: it is a fair witness.
    ASSERT_TRUE(m_sway->type("a"));
    point(100, 100, true);
    Counts before;
    ASSERT_TRUE(wait_until([&] {
        before = read_counts(counts);
        return before.keys == 2 && before.buttons == 2 && before.motions > 0;
    }, kLimit)) << "the witness did not get the input typed for it: " << before;

    auto saver = start_saver();
    ASSERT_TRUE(saver);
    const std::string miss = wait_until_covered();
    save("started");
    ASSERT_EQ(miss, "") << "stderr: " << saver->stderr_text();

    // A surface another client puts on the overlay layer now, asking for the keyboard as the
    // saver's do, stays behind the saver's and gets nothing either.
    const std::string overlay_counts = m_windir.path() + "/overlay";
    auto overlay = m_sway->start_client(WAYLAND_WITNESS, {"overlay", overlay_counts});
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(wait_until([&] { return read_counts(overlay_counts).mapped; }, kLimit)) << "the overlay did not map";

    ASSERT_TRUE(m_sway->type("abc"));
    ASSERT_TRUE(dialog_up()) << "stderr: " << saver->stderr_text();
    ASSERT_TRUE(m_sway->run_client("wtype", {"-M", "logo", "-k", "F10", "-m", "logo"}) == 0);
    ASSERT_TRUE(m_sway->tap_key("F9"));
    point(1000, 300, true);  // on the second output
    point(700, 500, true);   // on the first, away from the dialog
    std::this_thread::sleep_for(300ms);
    save("typed");
    EXPECT_EQ(covered_mismatch(true), "");
    EXPECT_FALSE(std::filesystem::exists(bound("logo-f10"))) << "sway's Mod4+F10 binding fired";
    EXPECT_FALSE(std::filesystem::exists(bound("f9"))) << "sway's F9 binding fired";
    EXPECT_EQ(read_counts(counts), before) << "the witness got input while the saver ran";
    EXPECT_EQ(read_counts(overlay_counts), (Counts{true, 0, 0, 0})) << "the other overlay got input";

    // What of "bc" reached the box is cleared, then the password goes in.
    ASSERT_TRUE(m_sway->run_client("wtype", {"-k", "BackSpace", "-k", "BackSpace", "-k", "BackSpace"}) == 0);
    ASSERT_TRUE(m_sway->type("secret"));
    ASSERT_TRUE(m_sway->tap_key("Return"));
    const std::optional<int> code = saver->wait_exit(kLimit);
    if (!code) save("still-locked");
    ASSERT_TRUE(code.has_value()) << "the right password did not end the saver; stderr: " << saver->stderr_text();
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(saver->stderr_text(), "");
    witness->send_signal(SIGTERM);
    overlay->send_signal(SIGTERM);
}

// wtype makes a new virtual keyboard for every run, with a layout of its own for what it types,
// and types its first key at once, right after the compositor has sent the saver the new
// layout: that key must not be lost, whether a word comes in one run or every letter and the
// Return in runs of their own. The characters are those of the ANSI set; one the set lacks
// types nothing.
TEST_F(WaylandLockTest, EveryKeyOfEveryVirtualKeyboardTypesItsAnsiCharacter) {
    struct Case {
        int row;
        const char* stored;  // the password, in the ANSI set
        const char* typed;   // what wtype types, in UTF-8
        bool letter_by_letter;
    };
    const Case cases[] = {
        {1, "secret", "secret", false},
        {2, "secret", "secret", true},
        {3, "\xE4\xF6\xFC\xDF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", false},  // äöüß
        {4, "secret", "secr\xC5\x82" "et", false},                            // ł is not in the set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        write_settings(m_windir.path(), true, c.stored);
        auto saver = start_saver();
        ASSERT_TRUE(saver);
        ASSERT_EQ(wait_until_covered(), "") << "stderr: " << saver->stderr_text();
        ASSERT_TRUE(m_sway->tap_key("space"));
        ASSERT_TRUE(dialog_up()) << "stderr: " << saver->stderr_text();
        if (c.letter_by_letter) {
            for (char ch : std::string(c.typed)) ASSERT_TRUE(m_sway->type(std::string(1, ch)));
        } else {
            ASSERT_TRUE(m_sway->type(c.typed));
        }
        ASSERT_TRUE(m_sway->tap_key("Return"));
        const std::optional<int> code = saver->wait_exit(kLimit);
        if (!code) save("still-locked-row-" + std::to_string(c.row));
        ASSERT_TRUE(code.has_value()) << "the password did not unlock; stderr: " << saver->stderr_text();
        EXPECT_EQ(*code, 0);
    }
}

// A key held down types again and again, at the rate the compositor gives (sway's default:
// after 600 ms, 25 a second): "x" held for more than a second is not the password "x".
TEST_F(WaylandLockTest, AHeldKeyRepeats) {
    write_settings(m_windir.path(), true, "x");
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_EQ(wait_until_covered(), "") << "stderr: " << saver->stderr_text();
    ASSERT_TRUE(m_sway->tap_key("space"));
    ASSERT_TRUE(dialog_up()) << "stderr: " << saver->stderr_text();
    ASSERT_EQ(m_sway->run_client("wtype", {"-P", "x", "-s", "1200", "-p", "x"}), 0);
    ASSERT_TRUE(m_sway->tap_key("Return"));
    // The box said no: the password dialog's caption is grey behind the message box.
    ASSERT_TRUE(wait_until([&] { return m_sway->capture("HEADLESS-1").at(kCaptionX, kCaptionY) != kNavy; }, kLimit));
    save("held-key");
    EXPECT_TRUE(saver->running()) << "the held key typed only one x";
    // Once the message is gone, the box is empty, and "x" typed once opens the saver.
    ASSERT_TRUE(m_sway->tap_key("Return"));
    ASSERT_TRUE(dialog_up());
    ASSERT_TRUE(m_sway->type("x"));
    ASSERT_TRUE(m_sway->tap_key("Return"));
    const std::optional<int> code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "the password typed once did not unlock";
    EXPECT_EQ(*code, 0);
}

// Without the lock the saver holds nothing, and a key, a click or a move of the mouse on
// either output ends it.
TEST_F(WaylandLockTest, WithoutTheLockInputOnEitherOutputEndsIt) {
    write_settings(m_windir.path(), false);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a key", [&] { ASSERT_TRUE(m_sway->tap_key("x")); }},
        {"a click on the second output", [&] { point(1200, 400, true); }},
        {"a move from the first output to the second", [&] {
             point(100, 100, false);
             point(1000, 450, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto saver = start_saver();
        ASSERT_TRUE(saver);
        ASSERT_EQ(wait_until_covered(), "") << "stderr: " << saver->stderr_text();
        c.act();
        const std::optional<int> code = saver->wait_exit(kLimit);
        ASSERT_TRUE(code.has_value()) << "still running";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(saver->stderr_text(), "");
    }
}

// SIGTERM and SIGINT end a protected saver at once, with 128 plus the signal's number.
TEST_F(WaylandLockTest, ASignalEndsAProtectedSaverWithItsNumberInTheExitCode) {
    write_settings(m_windir.path(), true);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        auto saver = start_saver();
        ASSERT_TRUE(saver);
        ASSERT_EQ(wait_until_covered(), "") << "stderr: " << saver->stderr_text();
        saver->send_signal(signal);
        const std::optional<int> code = saver->wait_exit(kLimit);
        ASSERT_TRUE(code.has_value()) << "the signal did not end it";
        EXPECT_EQ(*code, 128 + signal);
        EXPECT_EQ(saver->stderr_text(), "");
    }
}

// A protected saver whose compositor goes away ends, as one does with its X server, but not
// with 0, which is an unlock's; it says why on one line.
TEST_F(WaylandLockTest, TheEndOfTheCompositorEndsAProtectedSaverButNotWithZero) {
    write_settings(m_windir.path(), true);
    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_EQ(wait_until_covered(), "") << "stderr: " << saver->stderr_text();
    m_keeper.reset();
    m_sway.reset();
    const std::optional<int> code = saver->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "the saver outlived its compositor";
    EXPECT_NE(*code, 0) << "ended as an unlock would";
    EXPECT_EQ(saver->stderr_text(), "vorn: the Wayland compositor has gone\n");
}

// The compositor lends its input inhibitor to one client at a time: a second protected saver
// (of another Windows directory, so that the instance lock lets it start) is refused it, and
// ends with one line and 1, while the first holds on and still opens to its password.
TEST_F(WaylandLockTest, ASecondLockWhileOneHoldsTheDesktopEndsWithOneLine) {
    write_settings(m_windir.path(), true);
    auto first = start_saver();
    ASSERT_TRUE(first);
    ASSERT_EQ(wait_until_covered(), "") << "stderr: " << first->stderr_text();

    ScratchDir other;
    write_settings(other.path(), true);
    Environment env = saver_environment();
    use_windows_directory(env, other.path());
    std::string error;
    auto second = ChildProcess::spawn(VORN_EXE, {"/s"}, env, other.path() + "/stderr", error);
    ASSERT_TRUE(second) << error;
    const std::optional<int> refused = second->wait_exit(kLimit);
    ASSERT_TRUE(refused.has_value()) << "the second saver still runs";
    EXPECT_EQ(*refused, 1);
    const std::string err = second->stderr_text();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("zwlr_input_inhibit_manager_v1"), std::string::npos) << err;

    EXPECT_EQ(covered_mismatch(), "");
    ASSERT_TRUE(m_sway->tap_key("space"));
    ASSERT_TRUE(dialog_up()) << "stderr: " << first->stderr_text();
    ASSERT_TRUE(m_sway->type("secret"));
    ASSERT_TRUE(m_sway->tap_key("Return"));
    const std::optional<int> code = first->wait_exit(kLimit);
    ASSERT_TRUE(code.has_value()) << "the first saver did not open to its password";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(first->stderr_text(), "");
}

// The mouse is on the desktop already as the saver starts: its entry onto the saver's surfaces
// is no move, nor is a small one, nor one to the left from the second output onto the first;
// one of more than 25 pixels to the right ends it. So the positions on both outputs are those
// of one screen.
TEST_F(WaylandLockTest, OnlyARealMoveOfTheMouseEndsIt) {
    write_settings(m_windir.path(), false);
    const std::string fifo = m_windir.path() + "/pointer";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto pointer = m_sway->start_client(WAYLAND_WITNESS, {"pointer", std::to_string(kDesktopWidth),
                                                          std::to_string(kDesktopHeight), fifo});
    ASSERT_TRUE(pointer);
    int fd = -1;
    ASSERT_TRUE(wait_until([&] { return (fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }, kLimit))
        << "the virtual pointer did not start";
    const auto send = [&](const std::string& command) {
        const std::string line = command + "\n";
        ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::this_thread::sleep_for(300ms);
    };
    send("move 1000 300");  // on the second output

    auto saver = start_saver();
    ASSERT_TRUE(saver);
    ASSERT_EQ(wait_until_covered(), "") << "stderr: " << saver->stderr_text();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(saver->running()) << "the mouse's entry ended the saver";
    send("move 1010 310");
    EXPECT_TRUE(saver->running()) << "a move of 10 pixels ended the saver";
    send("move 790 300");
    EXPECT_TRUE(saver->running()) << "a move to the left, onto the first output, ended the saver";
    send("move 1040 300");
    const std::optional<int> code = saver->wait_exit(kLimit);
    close(fd);
    ASSERT_TRUE(code.has_value()) << "a move of 40 pixels to the right did not end the saver";
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(saver->stderr_text(), "");
}

// cage, a kiosk compositor, offers an input seat but no layer shell: the saver shows in SDL's
// ordinary windows, and says so on one line; with the lock on, also that its password only
// deters there.
TEST(WaylandWithoutLayerShell, FallsBackToOrdinaryWindowsAndSaysSo) {
    const std::string cage = find_program("cage");
    if (cage.empty()) GTEST_SKIP() << "cage is not installed (scripts/test installs it)";
    ScratchDir home;
    const std::string runtime = home.path() + "/run";
    mkdir(runtime.c_str(), 0700);
    Environment env = {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"HOME", home.path()},
        {"XDG_RUNTIME_DIR", runtime},
        {"WLR_BACKENDS", "headless"},
        {"WLR_LIBINPUT_NO_DEVICES", "1"},
        {"WLR_RENDERER", "pixman"},
    };
    // cage refuses to run as root; there it runs as nobody, as sway does in these tests.
    std::string exe = cage;
    std::vector<std::string> args = {"--", "sleep", "60"};
    if (geteuid() == 0) {
        chmod(home.path().c_str(), 0755);
        ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", cage});
        exe = find_program("setpriv");
    }
    std::string error;
    auto compositor = ChildProcess::spawn(exe, args, env, home.path() + "/cage-log", error);
    ASSERT_TRUE(compositor) << error;
    ASSERT_TRUE(wait_until([&] { return std::filesystem::exists(runtime + "/wayland-0"); }, kLimit))
        << "cage did not start: " << read_file(home.path() + "/cage-log");

    ScratchDir windir;
    Environment saver_env = current_environment();
    saver_env.erase("DISPLAY");
    saver_env["XDG_RUNTIME_DIR"] = runtime;
    saver_env["WAYLAND_DISPLAY"] = "wayland-0";
    saver_env["SDL_VIDEODRIVER"] = "wayland";
    use_windows_directory(saver_env, windir.path());
    // SDL's Wayland driver draws through Mesa's GL driver, which keeps memory to the end and
    // is unloaded before the sanitizer looks, so its leaks cannot be told from ours.
    std::string& asan = saver_env["ASAN_OPTIONS"];
    asan += std::string(asan.empty() ? "" : ":") + "detect_leaks=0";
    for (const bool lock : {false, true}) {
        SCOPED_TRACE(lock ? "with the lock on" : "without the lock");
        write_settings(windir.path(), lock);
        auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, saver_env, windir.path() + "/stderr", error);
        ASSERT_TRUE(saver) << error;
        const auto said = [&] { return saver->stderr_text().find("ordinary windows") != std::string::npos; };
        ASSERT_TRUE(wait_until([&] { return said() && (!lock || saver->stderr_text().find("only deters") != std::string::npos); },
                               kLimit))
            << "stderr: " << saver->stderr_text();
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(saver->running()) << "stderr: " << saver->stderr_text();
        saver->send_signal(SIGTERM);
        const std::optional<int> code = saver->wait_exit(kLimit);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 128 + SIGTERM);
        const std::string err = saver->stderr_text();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), lock ? 2 : 1) << err;
        EXPECT_NE(err.find("no layer shell"), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace e2e
