// What ends the saver and what does not, with the real WinMain on the memory display.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "host/accounting.h"
#include "host/user/window_manager.h"
#include "saver/saver.h"
#include "tests/support/scenario.h"

namespace {

using host::InputScript;
using host::MouseButton;
using test::Scenario;

// One input and its expected result: `closes` is true when no window may be left at 700 ms.
// `input` appends to a script already standing at 200 ms, so it adds steps and waits but no start
// time, and its waits have to fit in the 500 ms before the look.
struct WakeRow {
    const char* name;
    std::function<void(InputScript&)> input;
    bool closes;
};

// Runs the saver with the cursor at (500, 400), gives it `input` at 200 ms, and looks at
// 700 ms whether the saver window is still there. A saver still running is then ended
// through the desktop's quit request, so every run ends with exit code 0.
struct WakeOutcome {
    // The defaults of -1 differ from the 0 that the tests expect, so a field that is never filled
    // cannot pass.
    int exit_code = -1;
    bool running_at_700 = false;
    // Counted over the whole run, the quit at 700 ms included. The rows with a working lock are
    // still running then and expect exactly 1, so the quit must not add a request.
    int close_requests = 0;
    int button_downs = 0;
    int proc_instances_after = -1;
};

WakeOutcome run_wake(const std::string& ini, const std::function<void(InputScript&)>& input) {
    Scenario s({1024, 768});
    if (!ini.empty()) s.write_ini(ini);
    WakeOutcome out;
    s.script().start_cursor_at(500, 400);
    s.script().at(200);
    input(s.script());
    // The whole script is laid down before run() starts, and this call happens inside run(), while
    // the runtime exists. Any window counts here, the password dialog as well as the saver's own.
    s.script().at(700).call([&] { out.running_at_700 = s.runtime()->windows().count() > 0; }).quit();
    out.exit_code = s.run();
    out.close_requests = s.count_messages(WMU_CLOSEREQUEST);
    out.button_downs = s.count_messages(WM_LBUTTONDOWN);
    // Taken from the record of the program's end, so it can be read only after run() has returned.
    out.proc_instances_after = s.at_program_end().proc_instances;
    return out;
}

TEST(Wakeup, EachRuleOfInput) {
    // The pointer rows fix a limit of 25 px, right or down, measured from the start on each axis
    // separately. From (500, 400), x = 526 closes the saver, while (525, 425) does not, though it
    // is about 35 px away in a straight line. The jiggle goes 520, 480, 520: its last step is 40
    // px to the right but ends only 20 px from the start, so comparing with the previous position
    // would fail that row.
    const WakeRow rows[] = {
        {"a key", [](InputScript& s) { s.key('A', 'a'); }, true},
        {"a system key (Alt)", [](InputScript& s) { s.key(VK_MENU); }, true},
        {"a key held down only", [](InputScript& s) { s.key_down(VK_SHIFT); }, true},
        {"a key released only", [](InputScript& s) { s.key_up('A'); }, false},
        {"the left button", [](InputScript& s) { s.click(MouseButton::Left); }, true},
        {"the right button", [](InputScript& s) { s.click(MouseButton::Right); }, true},
        {"the middle button", [](InputScript& s) { s.click(MouseButton::Middle); }, true},
        {"a button released only", [](InputScript& s) { s.button_up(MouseButton::Left); }, false},
        {"26 px right", [](InputScript& s) { s.move_by(26, 0); }, true},
        {"26 px down", [](InputScript& s) { s.move_by(0, 26); }, true},
        {"25 px right", [](InputScript& s) { s.move_by(25, 0); }, false},
        {"25 px down", [](InputScript& s) { s.move_by(0, 25); }, false},
        {"25 px right and down", [](InputScript& s) { s.move_by(25, 25); }, false},
        {"300 px left", [](InputScript& s) { s.move_by(-300, 0); }, false},
        {"300 px up", [](InputScript& s) { s.move_by(0, -300); }, false},
        {"far up and left", [](InputScript& s) { s.move_by(-400, -300); }, false},
        {"a jiggle of 20 px each way", [](InputScript& s) { s.move_by(20, 20).wait(50).move_by(-40, -40).wait(50).move_by(40, 40); }, false},
        {"small moves adding up to 30 px right",
         [](InputScript& s) {
             // The fifth step reaches x = 525, still within the limit; the sixth reaches 530 and
             // closes the saver, although no single step is longer than 5 px.
             for (int i = 0; i < 6; ++i) s.move_by(5, 0).wait(20);
         },
         true},
        {"far left, then 30 px right of the start", [](InputScript& s) { s.move_by(-200, 0).wait(50).move_by(230, 0); }, true},
        {"losing activation", [](InputScript& s) { s.focus_lost(); }, true},
        {"nothing", [](InputScript&) {}, false},
    };
    for (const WakeRow& row : rows) {
        // The row runs in a forked child and only its exit status comes back, so the outcome is
        // folded into one bool and the details go to stderr.
        test::expect_in_child(row.name, [&] {
            WakeOutcome o = run_wake("", row.input);
            bool ok = o.exit_code == 0 && o.running_at_700 == !row.closes;
            if (!ok)
                std::fprintf(stderr, "%s: exit %d, %s at 700 ms (expected %s)\n", row.name, o.exit_code,
                             o.running_at_700 ? "running" : "closed", row.closes ? "closed" : "running");
            return ok;
        });
    }
}

TEST(Wakeup, TwoTriggersMakeOneRequestAndTheRestOfTheInputIsDropped) {
    // No wait separates the key from the button, and either of them alone closes the saver. A
    // second request would mean that the saver still answers input after it has asked to close.
    WakeOutcome o = run_wake("", [](InputScript& s) { s.key('A', 'a').button_down(MouseButton::Left); });
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_FALSE(o.running_at_700);
    EXPECT_EQ(o.close_requests, 1);
    EXPECT_EQ(o.button_downs, 0) << "the click queued behind the key is discarded";
}

// Staying open takes both a non-zero PWProtected and a non-empty Password; the rows take away one
// of them at a time.
TEST(Wakeup, ThePasswordLockDecidesWhetherTheSaverCloses) {
    struct Row {
        const char* name;
        const char* ini;
        bool closes;
    };
    // A saver that must ask for its password keeps running while the dialog waits.
    const Row rows[] = {
        {"lock on, password stored", "[Screen Saver.Vorn]\r\nPWProtected=1\r\nPassword=ABC\r\n", false},
        {"lock on, empty password", "[Screen Saver.Vorn]\r\nPWProtected=1\r\nPassword=\r\n", true},
        {"lock on, no password key", "[Screen Saver.Vorn]\r\nPWProtected=1\r\n", true},
        {"lock off, password stored", "[Screen Saver.Vorn]\r\nPWProtected=0\r\nPassword=ABC\r\n", true},
        {"lock on as any non-zero value", "[Screen Saver.Vorn]\nPWProtected=7\nPassword=ABC\n", false},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.name, [&] {
            WakeOutcome o = run_wake(row.ini, [](InputScript& s) { s.key('A', 'a').button_down(MouseButton::Left); });
            // One request is expected whether or not the saver closes, because the lock refuses
            // after the request, not before it. The procedure instances must also be back to 0
            // when the quit ends a run whose dialog is still waiting.
            bool ok = o.exit_code == 0 && o.running_at_700 == !row.closes && o.close_requests == 1 &&
                      o.button_downs == 0 && o.proc_instances_after == 0;
            if (!ok)
                std::fprintf(stderr, "%s: exit %d, %s at 700 ms, %d requests, %d clicks, %d procedure instances\n",
                             row.name, o.exit_code, o.running_at_700 ? "running" : "closed", o.close_requests,
                             o.button_downs, o.proc_instances_after);
            return ok;
        });
    }
}

TEST(Wakeup, ARefusedCloseLeavesTheSaverListeningForTheNextAttempt) {
    // Lock on with a password: each attempt is cancelled in the dialog; the saver must take
    // new input afterwards and ask again (one request per attempt).
    WakeOutcome o = run_wake("[Screen Saver.Vorn]\nPWProtected=1\nPassword=ABC\n", [](InputScript& s) {
        // Three triggers: a key, a move of 40 px and the loss of focus. Each Escape answers the
        // dialog of the trigger before it; if it reached the saver as a key of its own, the count
        // would pass 3. The third dialog is still unanswered when the quit comes.
        s.key('A').wait(50).key(VK_ESCAPE).wait(50).move_by(40, 0).wait(50).key(VK_ESCAPE).wait(50).focus_lost();
    });
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_TRUE(o.running_at_700);
    EXPECT_EQ(o.close_requests, 3);
}

TEST(Wakeup, TheCursorIsHiddenOverTheSaver) {
    Scenario s({640, 480});
    // Starts as false, so the test also fails if the scripted look never happens.
    bool hidden = false;
    s.script().start_cursor_at(100, 100);
    s.script().at(50).call([&] { hidden = !s.display().cursor_visible(); }).key(VK_ESCAPE);
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(hidden);
}

}  // namespace
