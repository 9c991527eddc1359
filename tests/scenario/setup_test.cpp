// Setup mode: the configuration dialog of the real WinMain on a 640x480 desktop. What it
// shows from what is stored, the speed bar with the mouse, the lock switch, the keyboard,
// and what OK and Cancel leave in CONTROL.INI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/setup_run.h"
#include "tests/support/window_dump.h"

namespace {

using host::InputEvent;
using host::InputKind;
using test::Scenario;
using test::setup_title;

// Plays scripted mouse and keyboard input into the setup dialog and checks what its controls show
// and what text CONTROL.INI holds. Each test queues its steps on the scenario's script and then
// runs the program, so the lambdas fill locals that the checks read once the run has ended.
// controls() takes a snapshot of the dialog at one moment of the script, and bar_parts() works out
// where the thumb is, which click_bar() and the drag test turn into mouse events. Tests with a
// table of rows run each row in a child; the others use the Setup fixture and run once.
const char* const section = "[Screen Saver.Vorn]\r\n";

// What the dialog shows at one moment. With `up` false the other fields keep their zeros, and a
// zero position cannot be mistaken for a speed because the bar's range starts at 10.
struct Controls {
    bool up = false;
    int pos = 0, min = 0, max = 0;
    UINT checked = 0;
    BOOL set_enabled = FALSE;
    // The id of the control with the focus, 0 when no window has it.
    int focus = 0;
};

// Reads the live windows, so it is called from script steps, while the program is running.
Controls controls(Scenario& s) {
    Controls c;
    HWND dlg = test::find_top(s, setup_title);
    // Without the dialog the snapshot stays at its defaults, and no control is looked up in a null
    // window.
    if (!dlg) return c;
    c.up = true;
    HWND bar = GetDlgItem(dlg, IDC_SPEEDBAR);
    c.pos = GetScrollPos(bar, SB_CTL);
    GetScrollRange(bar, SB_CTL, &c.min, &c.max);
    c.checked = IsDlgButtonChecked(dlg, IDC_PWPROTECTED);
    c.set_enabled = IsWindowEnabled(GetDlgItem(dlg, IDC_SETPASSWORD));
    // GetFocus gives 0 when no window has the focus, and that is kept away from GetDlgCtrlID.
    c.focus = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
    return c;
}

// The parts of the speed bar in 3.1's geometry: square arrows as wide as the bar is high, a
// square thumb, and the track between the arrows, each overlapping the next by a pixel.
struct BarParts {
    host::Rect bar;
    int arrow = 0;
    int thumb_left = 0;  // screen x of the thumb's left edge
    int thumb_right = 0;
    int y = 0;
};

// Works out the thumb's place from the bar's rectangle and its current scroll position. For the
// 170x18 bar the arrow is 18, the track 136 and the span 118; at position 100 the offset is 17 +
// (118 * 90 + 95) / 190 = 73, so the thumb covers pixels 73 to 90 of the bar.
BarParts bar_parts(Scenario& s) {
    BarParts p;
    p.bar = test::item_rect(s, setup_title, IDC_SPEEDBAR);
    HWND dlg = test::find_top(s, setup_title);
    int pos = GetScrollPos(GetDlgItem(dlg, IDC_SPEEDBAR), SB_CTL);
    p.arrow = p.bar.height();
    // The 2 is the pixel of overlap with the arrow at each end.
    int track = p.bar.width() - 2 * p.arrow + 2;
    // How far the thumb's left edge can travel: the track less the thumb itself, which is as wide
    // as an arrow.
    int span = track - p.arrow;
    // The range 10 to 200 has 190 steps, and adding 95, half of that, rounds to the nearest pixel.
    // Position 10 gives offset 17 and position 200 gives 135, where the thumb overlaps each arrow
    // by one pixel.
    int offset = p.arrow - 1 + (span * (pos - 10) + 95) / 190;
    p.thumb_left = p.bar.left + offset;
    p.thumb_right = p.thumb_left + p.arrow;
    p.y = (p.bar.top + p.bar.bottom) / 2;
    return p;
}

enum class BarPart { LeftArrow, RightArrow, ShaftLeft, ShaftRight };

// A click on a part of the speed bar, where the thumb is when the script gets here.
void click_bar(Scenario& s, BarPart part) {
    // The thumb is looked up when the script arrives here, as an earlier click may have moved it.
    // `part` is captured by value because click_bar has returned by then.
    test::input_when_reached(s, [&s, part]() -> std::vector<InputEvent> {
        BarParts p = bar_parts(s);
        int x = 0;
        switch (part) {
        case BarPart::LeftArrow: x = p.bar.left + p.arrow / 2; break;
        case BarPart::RightArrow: x = p.bar.right - p.arrow / 2; break;
        // Halfway between the arrow and the thumb, which works even when little shaft is left. At
        // position 15 the thumb starts at 20 on a 170 pixel bar, so only pixels 18 and 19 are
        // free, and this picks 19.
        case BarPart::ShaftLeft: x = (p.bar.left + p.arrow + p.thumb_left) / 2; break;
        case BarPart::ShaftRight: x = (p.thumb_right + p.bar.right - p.arrow) / 2; break;
        }
        // The pointer moves first, so that the press and the release both land on the chosen part.
        return {{.kind = InputKind::MouseMove, .x = x, .y = p.y},
                {.kind = InputKind::ButtonDown, .x = x, .y = p.y},
                {.kind = InputKind::ButtonUp, .x = x, .y = p.y}};
    });
}

// One scenario per test, on a 640x480 desktop. A test queues its script, calls run() once and then
// checks.
class Setup : public ::testing::Test {
protected:
    Scenario s{{640, 480}};
    // The pointer starts clear of the dialog, which spans (11,32) to (347,237), so it touches no
    // control until a test moves it.
    void SetUp() override { s.script().start_cursor_at(600, 450); }
    int run() { return s.run("", host::Presentation::Windowed); }
    // Meant for after run(): left_over answers with a text, which is empty when nothing is left,
    // so a failure shows what remained.
    void expect_clean() { EXPECT_EQ(test::left_over(s), ""); }
};

// With no file at all the dialog falls back on speed 100 and an open lock, and Set Password is
// disabled because it follows the lock switch.
TEST_F(Setup, WithNothingStoredTheBarIsAtOneHundredAndNoPasswordCanBeSet) {
    Controls c;
    std::string tree;
    s.script().at(100).call([&] {
        c = controls(s);
        // A missing dialog leaves `tree` empty, and the ASSERT on `c.up` then stops the test
        // before the dump is compared.
        if (c.up) tree = test::dump_window(*s.runtime(), test::find_top(s, setup_title));
    });
    s.script().key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    ASSERT_TRUE(c.up);
    EXPECT_EQ(c.pos, 100);
    EXPECT_EQ(c.min, 10);
    EXPECT_EQ(c.max, 200);
    EXPECT_EQ(c.checked, 0u);
    EXPECT_FALSE(c.set_enabled);
    EXPECT_EQ(c.focus, IDOK) << "the first tab stop has the focus";
    // 8, 28 dialog units from the screen's corner at the system font's 8 x 16 base units.
    const char* expected =
        "#32770 id=0 (11,32 336x205) style=90C80080 \"Tamrex Screen Saver Setup\"\n"
        "  BUTTON id=1 (250,74 80x24) style=50010001 \"&OK\"\n"
        "  BUTTON id=2 (250,106 80x24) style=50010000 \"&Cancel\"\n"
        "  BUTTON id=-1 (22,166 314x60) style=50000007 \"Password Options\"\n"
        "  BUTTON id=201 (192,182 132x32) style=58010000 disabled \"&Set Password...\"\n"
        "  BUTTON id=202 (30,192 156x20) style=50010003 \"&Password Protected\"\n"
        "  BUTTON id=-1 (22,66 194x86) style=50000007 \"Speed\"\n"
        "  SCROLLBAR id=200 (36,116 170x18) style=50000000 \"\"\n"
        "  STATIC id=-1 (36,96 40x16) style=50020000 \"Slow\"\n"
        "  STATIC id=-1 (166,96 40x16) style=50020000 \"Fast\"\n";
    EXPECT_EQ(tree, expected);
    EXPECT_EQ(s.read_ini(), "") << "Cancel writes nothing, not even an empty file";
    expect_clean();
}

// The file holds a comment line and a foreign section so that comparing the whole text shows up a
// rewrite of any part of it, not just of the saver's keys.
TEST_F(Setup, TheLockSwitchEnablesSetPasswordAndCancelLeavesTheFileAsItWas) {
    const std::string ini = std::string("; kept as it is\r\n") + section + "PWProtected=0\r\nSpeed=50\r\n[Other]\r\nx=1\r\n";
    s.write_ini(ini);
    std::vector<Controls> seen;
    auto look = [&] { seen.push_back(controls(s)); };
    s.script().at(100).call(look);
    test::click_item(s, setup_title, IDC_PWPROTECTED);
    // Space goes to the control with the focus, so it toggles the switch only because the click
    // before it moved the focus there.
    s.script().call(look).key(VK_SPACE, ' ').call(look);
    test::click_item(s, setup_title, IDC_PWPROTECTED);
    s.script().call(look).key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    // Asserted, not expected, since the checks below index `seen` and the arrays of four side by
    // side.
    ASSERT_EQ(seen.size(), 4u);
    const UINT checked[] = {0, 1, 0, 1};
    const BOOL enabled[] = {FALSE, TRUE, FALSE, TRUE};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].checked, checked[i]) << "step " << i;
        EXPECT_EQ(seen[i].set_enabled, enabled[i]) << "step " << i;
    }
    EXPECT_EQ(seen[1].focus, IDC_PWPROTECTED) << "a click gives the box the focus";
    EXPECT_EQ(seen[0].pos, 50);
    EXPECT_EQ(s.read_ini(), ini);
    expect_clean();
}

TEST_F(Setup, DraggingTheThumbChangesNothingStoredUntilOK) {
    const std::string ini = std::string(section) + "Speed=100\r\n";
    s.write_ini(ini);
    int during = 0, released = 0;
    std::string file_during, file_released;
    // The drag comes in two batches with the button still down between them, so that the step at
    // 200 sees the dialog in the middle of it.
    test::input_when_reached(s, [&]() -> std::vector<InputEvent> {
        BarParts p = bar_parts(s);
        int x = (p.thumb_left + p.thumb_right) / 2;
        return {{.kind = InputKind::MouseMove, .x = x, .y = p.y},
                {.kind = InputKind::ButtonDown, .x = x, .y = p.y},
                {.kind = InputKind::MouseMove, .x = x + 15, .y = p.y},
                {.kind = InputKind::MouseMove, .x = x + 30, .y = p.y + 2}};
    });
    s.script().at(200).call([&] {
        during = controls(s).pos;
        file_during = s.read_ini();
    });
    test::input_when_reached(s, [&]() -> std::vector<InputEvent> {
        // While the thumb is held the scroll position is still the old one, so bar_parts gives the
        // same middle as before the drag. Adding 30 again puts the release exactly where the last
        // move ended.
        BarParts p = bar_parts(s);
        int x = (p.thumb_left + p.thumb_right) / 2 + 30;
        return {{.kind = InputKind::ButtonUp, .x = x, .y = p.y + 2}};
    });
    s.script().call([&] {
        released = controls(s).pos;
        file_released = s.read_ini();
    });
    s.script().key(VK_RETURN);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(during, 100) << "the position follows the thumb only when it is let go";
    // 30 pixels of a 118 pixel span stand for about 48 of the 190 steps, so roughly 148 is to be
    // expected. The bounds are loose, as only a clear move that stays short of the end matters
    // here.
    EXPECT_GT(released, 110);
    EXPECT_LT(released, 200);
    EXPECT_EQ(file_during, ini);
    EXPECT_EQ(file_released, ini);
    // Speed was already in the file and is replaced where it stood, while PWProtected is new and
    // goes after it.
    EXPECT_EQ(s.read_ini(), std::string(section) + "Speed=" + std::to_string(released) + "\r\nPWProtected=0\r\n");
    expect_clean();
}

// One run per row, each in a process of its own: the stored speed, the clicks on the bar,
// the position they leave, which OK writes.
TEST(SetupSpeed, ClicksOnTheBarStopAtItsEndsAndOKWritesThePosition) {
    // An arrow moves the position by 1 and a click on the shaft by 10, both held to 10..200. From
    // 15 a page left would be 5 and stops at 10; from 195 a page right would be 205 and stops at
    // 200. The last row goes 100, 101, 100, 99.
    struct Row {
        const char* what;
        int stored;
        std::vector<BarPart> clicks;
        int expected;
    };
    const Row rows[] = {
        {"paging left from 15", 15, {BarPart::ShaftLeft}, 10},
        {"paging right from 195", 195, {BarPart::ShaftRight}, 200},
        {"two pages right from 100", 100, {BarPart::ShaftRight, BarPart::ShaftRight}, 120},
        {"a page left from 100", 100, {BarPart::ShaftLeft}, 90},
        {"the left arrow at 10", 10, {BarPart::LeftArrow}, 10},
        {"the right arrow at 200", 200, {BarPart::RightArrow}, 200},
        {"the right arrow, then the left one twice", 100, {BarPart::RightArrow, BarPart::LeftArrow, BarPart::LeftArrow}, 99},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&row] {
            Scenario s{{640, 480}};
            s.write_ini(std::string(section) + "Speed=" + std::to_string(row.stored) + "\r\n");
            s.script().start_cursor_at(600, 450).at(100);
            for (BarPart part : row.clicks) click_bar(s, part);
            int pos = 0;
            s.script().call([&] { pos = controls(s).pos; }).key(VK_RETURN);
            int code = s.run("", host::Presentation::Windowed);
            // The line end is part of the search, as "Speed=10" alone would also be found in
            // "Speed=100".
            std::string want = "Speed=" + std::to_string(row.expected) + "\r\n";
            bool ok = code == 0 && pos == row.expected && s.read_ini().find(want) != std::string::npos;
            const std::string left = test::left_over(s);
            if (!left.empty()) std::fprintf(stderr, "left over: %s\n", left.c_str());
            ok = ok && left.empty();
            // The child answers with a bare bool, so the values behind a failure are printed here.
            if (!ok)
                std::fprintf(stderr, "%s: exit %d, position %d (expected %d), file:\n%s\n", row.what, code, pos,
                             row.expected, s.read_ini().c_str());
            return ok;
        });
    }
}

// A value that is not a number ends at 10 just as 0 does, and not at the 100 the dialog takes when
// no speed is stored.
TEST(SetupSpeed, AStoredSpeedOutsideTheRangeOpensAtTheNearerEndAndOKWritesIt) {
    struct Row {
        const char* stored;
        int expected;
    };
    // The profile reader gives a 16-bit number: 40000 is read as -25536.
    const Row rows[] = {{"0", 10}, {"9", 10}, {"-40", 10}, {"201", 200}, {"5000", 200}, {"40000", 10}, {"fast", 10}};
    for (const Row& row : rows) {
        test::expect_in_child(std::string("Speed=") + row.stored, [&row] {
            Scenario s{{640, 480}};
            s.write_ini(std::string(section) + "PWProtected=0\r\nSpeed=" + row.stored + "\r\n");
            s.script().start_cursor_at(600, 450).at(100);
            int pos = 0;
            s.script().call([&] { pos = controls(s).pos; }).key(VK_RETURN);
            int code = s.run("", host::Presentation::Windowed);
            std::string want = std::string(section) + "PWProtected=0\r\nSpeed=" + std::to_string(row.expected) + "\r\n";
            // The whole file is compared: with both keys present, OK replaces their values and
            // keeps their order.
            bool ok = code == 0 && pos == row.expected && s.read_ini() == want;
            const std::string left = test::left_over(s);
            if (!left.empty()) std::fprintf(stderr, "left over: %s\n", left.c_str());
            ok = ok && left.empty();
            if (!ok)
                std::fprintf(stderr, "Speed=%s: exit %d, position %d (expected %d), file:\n%s\n", row.stored, code,
                             pos, row.expected, s.read_ini().c_str());
            return ok;
        });
    }
}

// The click leaves the focus on the check box, and Enter still presses OK, the default button.
TEST_F(Setup, OKWithTheLockTickedAndNoPasswordWritesTheSwitch) {
    s.script().at(100);
    test::click_item(s, setup_title, IDC_PWPROTECTED);
    s.script().key(VK_RETURN);
    EXPECT_EQ(run(), 0);
    std::string ini = s.read_ini();
    EXPECT_NE(ini.find("PWProtected=1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Speed=100\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Password="), std::string::npos) << "no password is made up: " << ini;
    expect_clean();
}

// The focus starts on OK, so the first Tab goes to Cancel. With the lock on, the forward round is
// Cancel, Set Password, the lock switch and OK again; with it off, Set Password is disabled and
// passed over in both directions.
TEST(SetupKeys, TabVisitsTheTabStopsInTemplateOrderAndSkipsADisabledOne) {
    struct Row {
        const char* what;
        const char* lock;
        std::vector<std::pair<bool, int>> keys;  // shift held, the focus after the Tab
    };
    const Row rows[] = {
        {"lock on", "1",
         {{false, IDCANCEL}, {false, IDC_SETPASSWORD}, {false, IDC_PWPROTECTED}, {false, IDOK}, {true, IDC_PWPROTECTED},
          {true, IDC_SETPASSWORD}}},
        {"lock off", "0", {{false, IDCANCEL}, {false, IDC_PWPROTECTED}, {false, IDOK}, {true, IDC_PWPROTECTED}, {true, IDCANCEL}}},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&row] {
            Scenario s{{640, 480}};
            s.write_ini(std::string(section) + "PWProtected=" + row.lock + "\r\n");
            s.script().start_cursor_at(600, 450).at(100);
            std::vector<int> focus;
            for (auto [shift, expected] : row.keys) {
                (void)expected;
                // Shift is held around the Tab alone, so it is up again before the next key.
                if (shift) s.script().key_down(VK_SHIFT);
                s.script().key(VK_TAB);
                if (shift) s.script().key_up(VK_SHIFT);
                s.script().call([&] { focus.push_back(controls(s).focus); });
            }
            s.script().key(VK_ESCAPE);
            int code = s.run("", host::Presentation::Windowed);
            bool ok = code == 0 && focus.size() == row.keys.size();
            const std::string left = test::left_over(s);
            if (!left.empty()) std::fprintf(stderr, "left over: %s\n", left.c_str());
            ok = ok && left.empty();
            // `ok` already holds that both lists are equally long, so the index stays within
            // row.keys.
            for (size_t i = 0; ok && i < focus.size(); ++i) ok = focus[i] == row.keys[i].second;
            if (!ok) {
                std::fprintf(stderr, "%s: exit %d, focus went to", row.what, code);
                for (int f : focus) std::fprintf(stderr, " %d", f);
                std::fprintf(stderr, "\n");
            }
            return ok;
        });
    }
}

// The order matters: Alt+P ticks the lock, which enables the button that Alt+S presses. Both
// dialogs have a Cancel on the letter C, so Alt+C also shows that the key goes to the dialog on
// top, and `change_gone` asks for the setup dialog to be still up.
TEST_F(Setup, AltWithTheUnderlinedLettersWorksEveryControl) {
    Controls after_p;
    bool change_up = false, change_gone = false;
    s.script().at(100);
    test::alt_key(s, 'p');
    s.script().call([&] { after_p = controls(s); });
    test::alt_key(s, 's');
    s.script().call([&] { change_up = test::find_top(s, test::change_title) != 0; });
    test::alt_key(s, 'c');
    s.script().call([&] { change_gone = test::find_top(s, test::change_title) == 0 && controls(s).up; });
    test::alt_key(s, 'o');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(after_p.checked, 1u);
    EXPECT_EQ(after_p.focus, IDC_PWPROTECTED);
    EXPECT_TRUE(after_p.set_enabled);
    EXPECT_TRUE(change_up) << "Alt+S opens the change-password dialog";
    EXPECT_TRUE(change_gone) << "Alt+C there cancels it alone";
    // There was no file before, so both keys are new, and PWProtected is written ahead of Speed.
    EXPECT_EQ(s.read_ini(), std::string(section) + "PWProtected=1\r\nSpeed=100\r\n") << "Alt+O is OK";
    expect_clean();
}

// Both settings are changed first, the speed by the right arrow and the lock by Alt+P, so that the
// unchanged file proves they were dropped.
TEST_F(Setup, ClosingTheDesktopWindowCancelsAndWritesNothing) {
    const std::string ini = std::string(section) + "PWProtected=1\r\nSpeed=30\r\n";
    s.write_ini(ini);
    s.script().at(100);
    click_bar(s, BarPart::RightArrow);
    test::alt_key(s, 'p');
    s.script().quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(s.read_ini(), ini);
    expect_clean();
}

TEST_F(Setup, GoldenImageOfTheDialog) {
    // compare_golden answers with an empty text on a match, so this start value makes the test
    // fail if the dialog never came up.
    std::string result = "not shown";
    s.script().at(100).call([&] {
        if (HWND dlg = test::find_top(s, setup_title))
            result = test::compare_golden("setup", s.display(), test::window_rect(s, dlg));
    });
    s.script().key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(result, "");
}

}  // namespace
