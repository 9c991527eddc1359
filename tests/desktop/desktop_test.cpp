// The desktop settings' Screen Saver group, the real WinMain on a 640x480 desktop: the savers
// it lists, what it shows from WIN.INI and SYSTEM.INI, what OK and Cancel leave in them, the
// delay's spin and checks, and Test and Setup starting the chosen saver and waiting for it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/resource.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/setup_run.h"

namespace {

namespace fs = std::filesystem;
using test::Scenario;

constexpr const char* title = "Desktop";

// Binary mode keeps every "\r\n", so the tests compare files byte for byte. A file that cannot be
// opened reads as "".
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// text is on file when the call returns.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The run: a system directory holding the stand-in saver ("Test Pattern"), files that are no
// screen savers, and Vorn in the Windows directory; the stand-in logs each start.
struct DesktopRun {
    explicit DesktopRun(int scale = 1) : s({640 * scale, 480 * scale}, scale) { set_up(); }
    Scenario s;
    // Members are initialised in the order they are declared: test_saver and log are built from
    // system, and vorn from s, so those two must stay above them.
    fs::path system = test::make_temp_dir("vorn-desktop-system");
    fs::path test_saver = system / "testpat";
    fs::path vorn = s.windir() / "vorn";
    fs::path log = system / "starts.log";

    void set_up() {
        fs::copy_file(DESKTOP_TEST_SAVER, test_saver);
        fs::copy_file(VORN_EXE, vorn);
        write_file(system / "readme.txt", "not a program\n");
        fs::copy_file("/bin/true", system / "true");
        fs::create_directory(system / "folder");
        setenv("WIN16_SYSDIR", system.c_str(), 1);
        setenv("DESKTOP_TEST_SAVER_LOG", log.c_str(), 1);
        unsetenv("DESKTOP_TEST_SAVER_HOLD");
    }
    ~DesktopRun() {
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ec;
        fs::remove_all(system, ec);
    }

    void win_ini(const std::string& text) { write_file(s.windir() / "WIN.INI", text); }
    void system_ini(const std::string& text) { write_file(s.windir() / "SYSTEM.INI", text); }
    std::string win_ini() const { return read_file(s.windir() / "WIN.INI"); }
    std::string system_ini() const { return read_file(s.windir() / "SYSTEM.INI"); }
    std::vector<std::string> starts() const {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The dialog, told from its message boxes (which share its title) by its list.
    HWND dialog() {
        for (HWND w : s.runtime()->windows().top_level())
            if (GetDlgItem(w, IDC_SAVERNAME)) return w;
        return 0;
    }
    // Returns when the program ends, so the script has to be complete before this call, and
    // whatever a test wants to know of the open dialog has to be read by a scripted step.
    int run() { return s.run("", host::Presentation::Windowed); }
};

// What the dialog shows, read while it is up.
struct Shown {
    // Stays false when no dialog was found, which tells that case from a dialog whose list is
    // empty.
    bool up = false;
    std::vector<std::string> names;
    std::string chosen;
    std::string delay;
    bool test = false, setup = false, dialog_enabled = false;
};

// Takes a copy of the dialog's state through its control messages, since the windows are gone once
// the run is over. Without a dialog it returns the defaults.
Shown shown(DesktopRun& r) {
    Shown v;
    HWND dlg = r.dialog();
    if (!dlg) return v;
    v.up = true;
    const int count = (int)SendDlgItemMessage(dlg, IDC_SAVERNAME, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is given no buffer size, so the buffer must have room for the longest name
        // the list can hold.
        char text[SAVER_NAME_LEN] = "";
        SendDlgItemMessage(dlg, IDC_SAVERNAME, CB_GETLBTEXT, (WPARAM)i, FARPTR(text));
        v.names.push_back(text);
    }
    const int chosen = (int)SendDlgItemMessage(dlg, IDC_SAVERNAME, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected; chosen then stays empty, which differs from
    // the "(None)" entry.
    if (chosen >= 0 && chosen < count) v.chosen = v.names[(size_t)chosen];
    v.delay = test::item_text(r.s, title, IDC_DELAY);
    v.test = IsWindowEnabled(GetDlgItem(dlg, IDC_TEST));
    v.setup = IsWindowEnabled(GetDlgItem(dlg, IDC_SETUP));
    v.dialog_enabled = IsWindowEnabled(dlg);
    return v;
}

// The text of the message box over the dialog, or "".
std::string open_box(DesktopRun& r) {
    // The first visible top-level window that is not the dialog counts as the box, so this is
    // meant for moments when only those two can be up.
    for (HWND w : r.s.runtime()->windows().top_level())
        if (w != r.dialog() && IsWindowVisible(w)) return test::box_text(r.s, w);
    return "";
}

// Both values are text so that a row can store what is no number, such as "yes" or "soon". The
// timeout is in seconds, while the dialog shows minutes.
std::string stored(const std::string& active, const std::string& timeout) {
    return "[windows]\r\nScreenSaveActive=" + active + "\r\nScreenSaveTimeOut=" + timeout + "\r\n";
}

// Neither INI file exists here, so this also fixes the defaults: "(None)", 2 minutes, and Test and
// Setup disabled as there is no saver to start.
TEST(Desktop, ListsTheSaversOfTheSystemAndWindowsDirectoriesByName) {
    DesktopRun r;
    Shown v;
    r.s.script().at(100).call([&] { v = shown(r); }).key(VK_ESCAPE);
    EXPECT_EQ(r.run(), 0);
    ASSERT_TRUE(v.up);
    // Comparing the whole list proves the order and also that the three other entries of the
    // system directory were left out.
    EXPECT_EQ(v.names, (std::vector<std::string>{"(None)", "Test Pattern", "Vorn"}));
    EXPECT_EQ(v.chosen, "(None)");
    EXPECT_EQ(v.delay, "2");
    EXPECT_FALSE(v.test);
    EXPECT_FALSE(v.setup);
    EXPECT_TRUE(test::left_over(r.s).empty()) << test::left_over(r.s);
    EXPECT_FALSE(fs::exists(r.s.windir() / "WIN.INI")) << "Cancel writes nothing";
}

TEST(Desktop, OpensAtSafeValuesWhereTheStoredOnesCannotBeUsedAndCancelLeavesTheFiles) {
    struct Row {
        const char* what;
        const char* active;
        const char* timeout;
        const char* saver;  // "testpat" for the stand-in, else a path as written
        const char* chosen;
        const char* delay;
    };
    // A number that can be read is rounded and brought into 1..99: 90 seconds are 1.5 minutes and
    // show 2, 20 seconds show 1, 7000 seconds are over 116 minutes and show 99. Text, a negative
    // number or one too large for 16 bits shows the default of 2. A saver that cannot be used
    // shows as "(None)" but leaves the delay alone.
    const Row rows[] = {
        {"a saver chosen", "1", "600", "testpat", "Test Pattern", "10"},
        {"switched off", "0", "600", "testpat", "(None)", "10"},
        {"a switch that is no 0 or 1", "yes", "600", "testpat", "(None)", "10"},
        {"a delay that is no number", "1", "soon", "testpat", "Test Pattern", "2"},
        {"a delay of seconds, to the nearest minute", "1", "90", "testpat", "Test Pattern", "2"},
        {"a delay under a minute", "1", "20", "testpat", "Test Pattern", "1"},
        {"a delay over 99 minutes", "1", "7000", "testpat", "Test Pattern", "99"},
        {"a delay beyond 16 bits", "1", "99999", "testpat", "Test Pattern", "2"},
        {"a negative delay", "1", "-60", "testpat", "Test Pattern", "2"},
        {"a saver that is gone", "1", "600", "/nowhere/saver", "(None)", "10"},
        {"a file that is no saver", "1", "600", "/bin/true", "(None)", "10"},
        {"a saver named without a folder, in the Windows directory", "1", "600", "vorn", "Vorn", "10"},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&row] {
            DesktopRun r;
            const std::string saver = std::string(row.saver) == "testpat" ? r.test_saver.string() : row.saver;
            const std::string win = stored(row.active, row.timeout);
            const std::string sys = "[boot]\r\nSCRNSAVE.EXE=" + saver + "\r\n";
            r.win_ini(win);
            r.system_ini(sys);
            Shown v;
            r.s.script().at(100).call([&] { v = shown(r); }).key(VK_ESCAPE);
            EXPECT_EQ(r.run(), 0);
            EXPECT_EQ(v.chosen, row.chosen);
            EXPECT_EQ(v.delay, row.delay);
            const bool saver_chosen = std::string(row.chosen) != "(None)";
            EXPECT_EQ(v.test, saver_chosen);
            EXPECT_EQ(v.setup, saver_chosen);
            // The corrected values are only shown: a stored 7000 appears as 99, yet the file must
            // still say 7000 after Cancel.
            EXPECT_EQ(r.win_ini(), win);
            EXPECT_EQ(r.system_ini(), sys);
            // The result reports the row's outcome to expect_in_child; a failed expectation in the
            // lambda makes it false.
            return !testing::Test::HasFailure();
        });
    }
}

TEST(Desktop, OKStoresTheChoiceWhereWindowsKeepsIt) {
    struct Row {
        const char* what;
        int downs;  // Down presses in the list, from "(None)"
        const char* delay;
        const char* win;
        bool saver_file;  // SYSTEM.INI names the stand-in
    };
    // Minutes are stored as seconds: 5 gives 300 and 99 gives 5940. "(None)" stores the switch as
    // 0 and still keeps the delay. The keys are expected in the order shown, as the text is
    // compared whole.
    const Row rows[] = {
        {"the stand-in for 5 minutes", 1, "5", "ScreenSaveTimeOut=300\r\nScreenSaveActive=1\r\n", true},
        {"(None)", 0, "99", "ScreenSaveTimeOut=5940\r\nScreenSaveActive=0\r\n", false},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&row] {
            DesktopRun r;
            // A file of the user's own is kept around the keys written.
            r.win_ini("[intl]\r\nsCountry=Ireland\r\n");
            // The old saver does not exist, so the list opens at "(None)" and the Down presses
            // count from there. Its line must be replaced in the first row and removed in the
            // second.
            r.system_ini("[boot]\r\nshell=progman.exe\r\nSCRNSAVE.EXE=/old/saver\r\n");
            r.s.script().at(100);
            for (int i = 0; i < row.downs; ++i) r.s.script().key(VK_DOWN);
            test::alt_key(r.s, 'D');
            // The typed text has to replace the 2 shown in the field: were it added behind it, the
            // first row would store 25 minutes, or 1500, instead of 300.
            r.s.script().type(row.delay).key(VK_RETURN);
            EXPECT_EQ(r.run(), 0);
            // The new section goes behind the user's own, set off by a blank line.
            EXPECT_EQ(r.win_ini(), std::string("[intl]\r\nsCountry=Ireland\r\n\r\n[windows]\r\n") + row.win);
            const std::string boot = std::string("[boot]\r\nshell=progman.exe\r\n") +
                                     (row.saver_file ? "SCRNSAVE.EXE=" + r.test_saver.string() + "\r\n" : "");
            EXPECT_EQ(r.system_ini(), boot);
            return !testing::Test::HasFailure();
        });
    }
}

TEST(Desktop, ADelayOutOfRangeIsRefusedWithABoxAndNothingIsWritten) {
    for (const char* typed : {"0", "", "x"}) {
        test::expect_in_child(std::string("delay \"") + typed + "\"", [typed] {
            DesktopRun r;
            std::string box;
            bool still_up = false;
            // With a saver chosen, an accepted OK would have something to write to both files, so
            // their absence at the end means something.
            r.s.script().at(100).key(VK_DOWN);
            test::alt_key(r.s, 'D');
            // Two Backspaces empty the field, which opens with the single digit 2; the row that
            // types nothing thus tests an empty delay and not the default.
            r.s.script().key(VK_BACK, '\b').key(VK_BACK, '\b').type(typed).key(VK_RETURN).wait(200).call([&] {
                box = open_box(r);
            });
            // This Return answers the box. The dialog must still be there afterwards, so that the
            // delay can be corrected; Escape then ends the run by Cancel.
            r.s.script().key(VK_RETURN).wait(100).call([&] { still_up = r.dialog() != 0; }).key(VK_ESCAPE);
            EXPECT_EQ(r.run(), 0);
            EXPECT_EQ(box, "The delay must be a whole number of minutes from 1 to 99.");
            EXPECT_TRUE(still_up);
            EXPECT_FALSE(fs::exists(r.s.windir() / "WIN.INI"));
            EXPECT_FALSE(fs::exists(r.s.windir() / "SYSTEM.INI"));
            return !testing::Test::HasFailure();
        });
    }
}

TEST(Desktop, TheSpinMovesTheDelayAMinuteAtATimeWithinItsRange) {
    struct Row {
        const char* stored;
        bool up;
        int clicks;
        const char* expected;
    };
    // 600 seconds are 10 minutes, so two clicks up give 12 and three down give 7. 5880 seconds are
    // 98 minutes, where three clicks up stop at 99; from 1 minute, two clicks down stay at 1.
    const Row rows[] = {{"600", true, 2, "12"}, {"600", false, 3, "7"}, {"5880", true, 3, "99"}, {"60", false, 2, "1"}};
    for (const Row& row : rows) {
        test::expect_in_child(std::string(row.stored) + (row.up ? " up" : " down"), [&row] {
            DesktopRun r;
            r.win_ini(stored("0", row.stored));
            std::string delay;
            r.s.script().at(100);
            for (int i = 0; i < row.clicks; ++i) {
                // The events are built by a function, called when the script gets this far,
                // because the spin's place on the screen is known only once the dialog is up.
                test::input_when_reached(r.s, [&r, &row]() -> std::vector<host::InputEvent> {
                    host::Rect spin = test::item_rect(r.s, title, IDC_DELAYSPIN);
                    const int x = (spin.left + spin.right) / 2;
                    // A point near the top edge hits the upper arrow and one near the bottom edge
                    // the lower.
                    const int y = row.up ? spin.top + 2 : spin.bottom - 3;
                    return {{.kind = host::InputKind::MouseMove, .x = x, .y = y},
                            {.kind = host::InputKind::ButtonDown, .x = x, .y = y},
                            {.kind = host::InputKind::ButtonUp, .x = x, .y = y}};
                });
                r.s.script().wait(50);
            }
            r.s.script().call([&] { delay = test::item_text(r.s, title, IDC_DELAY); }).key(VK_ESCAPE);
            EXPECT_EQ(r.run(), 0);
            EXPECT_EQ(delay, row.expected);
            return !testing::Test::HasFailure();
        });
    }
}

// Test and Setup start the chosen saver with "/s" and with no tail; the dialog is disabled
// while it runs and comes back when it ends.
TEST(Desktop, TestAndSetupStartTheChosenSaverAndWaitForIt) {
    struct Row {
        int button;
        const char* tail;
    };
    for (const Row row : {Row{IDC_TEST, "/s"}, Row{IDC_SETUP, "-"}}) {
        test::expect_in_child(row.tail, [row] {
            DesktopRun r;
            const fs::path hold = r.system / "end";
            setenv("DESKTOP_TEST_SAVER_HOLD", hold.c_str(), 1);
            Shown running, after;
            std::vector<std::string> starts_while_running;
            r.s.script().at(100).key(VK_DOWN);
            test::click_item(r.s, title, row.button);
            r.s.script().wait(100).call([&] {
                running = shown(r);
                // A second press while it runs starts nothing: the dialog takes no input.
                starts_while_running = r.starts();
                write_file(hold, "");
                for (int i = 0; i < 500 && GetModuleUsage(0x4001) != 0; ++i) usleep(10000);
            });
            r.s.script().wait(1000).call([&] { after = shown(r); }).key(VK_ESCAPE);
            EXPECT_EQ(r.run(), 0);
            EXPECT_FALSE(running.dialog_enabled);
            EXPECT_TRUE(after.dialog_enabled);
            // The whole log is compared, so a second start would fail here as well as a wrong
            // tail.
            EXPECT_EQ(r.starts(), std::vector<std::string>{row.tail});
            EXPECT_FALSE(fs::exists(r.s.windir() / "WIN.INI")) << "testing stores nothing";
            EXPECT_TRUE(test::left_over(r.s).empty()) << test::left_over(r.s);
            return !testing::Test::HasFailure();
        });
    }
}

TEST(Desktop, ARefusedWriteIsSaidAndTheOtherFileIsPutBack) {
    DesktopRun r;
    const std::string sys = "[boot]\r\nSCRNSAVE.EXE=/old/saver\r\n";
    r.system_ini(sys);
    // A directory in the file's place makes the write fail for every user, root included, which
    // taking away write permission would not.
    fs::create_directory(r.s.windir() / "WIN.INI");
    std::string box;
    r.s.script().at(100).key(VK_DOWN).key(VK_RETURN).wait(200).call([&] {
        box = open_box(r);
    });
    // Return closes the box and Escape the dialog behind it.
    r.s.script().key(VK_RETURN).wait(100).key(VK_ESCAPE);
    EXPECT_EQ(r.run(), 0);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the sentence.
    EXPECT_EQ(box.rfind("The settings could not be saved.", 0), 0u) << box;
    EXPECT_NE(box.find("WIN.INI: Is a directory"), std::string::npos) << box;
    // The old saver's line must be back exactly, or the two files would disagree about a choice
    // that was not saved.
    EXPECT_EQ(r.system_ini(), sys);
}

TEST(Desktop, LooksLikeTheScreenSaverGroupOf31) {
    // The second pass uses a 1280x960 display, and each scale has its own reference picture.
    for (const int scale : {1, 2}) {
        test::expect_in_child("scale " + std::to_string(scale), [scale] {
            DesktopRun r(scale);
            r.win_ini(stored("1", "300"));
            r.system_ini("[boot]\r\nSCRNSAVE.EXE=" + r.test_saver.string() + "\r\n");
            const std::string name = scale == 1 ? "desktop" : "desktop-2x";
            // Only a comparison that ran and matched leaves this empty; if the dialog never
            // appears, the starting text makes the test fail.
            std::string result = "not shown";
            r.s.script().at(100).call([&] {
                if (HWND dlg = r.dialog()) result = test::compare_golden(name, r.s.display(), test::window_rect(r.s, dlg));
            });
            r.s.script().key(VK_ESCAPE);
            EXPECT_EQ(r.run(), 0);
            EXPECT_EQ(result, "");
            return !testing::Test::HasFailure();
        });
    }
}

}  // namespace
