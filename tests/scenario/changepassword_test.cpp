// The change-password dialog over the configuration dialog: the old password when one is
// stored, the new one typed twice, its two message boxes, what is written and when, and a
// write the system refuses.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "host/kernel/instance_lock.h"
#include "host/user/help/help_window.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/setup_run.h"

namespace {

using test::change_title;
using test::Scenario;
using test::setup_title;

// The tests compare CONTROL.INI byte for byte, so the expected text is built with the file's own
// CR LF line ends.
const char* const section = "[Screen Saver.Vorn]\r\n";

// Scrambles with the program's own ScramblePassword, so the expected files follow it if it
// changes. The buffer is one byte longer than PASSWORD_MAX and starts zeroed, so a longer password
// is cut and still ends in NUL.
std::string scrambled(const std::string& typed) {
    char buffer[PASSWORD_MAX + 1] = {};
    std::strncpy(buffer, typed.c_str(), PASSWORD_MAX);
    ScramblePassword(buffer);
    return buffer;
}

// An empty argument leaves out the Password line altogether. That is a different file from one
// with "Password=" and no value, which is what storing an empty password writes. The line comes
// last, where the program adds it to a file that had none.
std::string ini_with(const std::string& password) {
    std::string ini = std::string(section) + "PWProtected=1\r\nSpeed=50\r\n";
    if (!password.empty()) ini += "Password=" + scrambled(password) + "\r\n";
    return ini;
}

// A copy of the dialog's state, taken by a script step while the dialog exists. The checks run
// after the program has ended, when there is no window left to ask.
struct Fields {
    bool up = false;
    std::string old_text, new_text, retype_text;
    BOOL old_enabled = FALSE, label_enabled = FALSE;
    int focus = 0;
};

Fields fields(Scenario& s) {
    Fields f;
    HWND dlg = test::find_top(s, change_title);
    // With no dialog up the defaults are returned, so tests assert `up` before they trust the
    // rest.
    if (!dlg) return f;
    f.up = true;
    f.old_text = test::item_text(s, change_title, IDC_OLDPW);
    f.new_text = test::item_text(s, change_title, IDC_NEWPW);
    f.retype_text = test::item_text(s, change_title, IDC_RETYPEPW);
    f.old_enabled = IsWindowEnabled(GetDlgItem(dlg, IDC_OLDPW));
    f.label_enabled = IsWindowEnabled(GetDlgItem(dlg, IDC_OLDPWLABEL));
    HWND focus = GetFocus();
    // The focus counts only when it is on a direct child of this dialog. In a message box or in
    // setup it is reported as 0.
    f.focus = focus && GetParent(focus) == dlg ? GetDlgCtrlID(focus) : 0;
    return f;
}

struct Box {
    bool up = false;
    std::string text;
    HWND owner = 0;
    bool owner_is_change = false;
    bool owner_is_setup = false;
};

Box box(Scenario& s, const char* caption) {
    Box b;
    HWND hwnd = test::find_top(s, caption);
    if (!hwnd) return b;
    b.up = true;
    b.text = test::box_text(s, hwnd);
    b.owner = s.runtime()->windows().get(hwnd)->owner;
    // The test for a non-zero owner matters: find_top gives 0 for a window that is not there, and
    // a box without an owner would otherwise match a missing dialog.
    b.owner_is_change = b.owner && b.owner == test::find_top(s, change_title);
    b.owner_is_setup = b.owner && b.owner == test::find_top(s, setup_title);
    return b;
}

// Each test first queues its keys, clicks and callbacks on the script, then run() plays them
// against the program. Callbacks fill local variables by reference, and the expectations follow
// run(). A step queued after run() would come too late.
class ChangePassword : public ::testing::Test {
protected:
    Scenario s{{640, 480}};
    void SetUp() override { s.script().start_cursor_at(600, 450); }
    // With an empty command line the program shows its setup dialog. The saver itself is started
    // with "/s", as the case test at the end does.
    int run() { return s.run("", host::Presentation::Windowed); }
    // Setup is up with the lock on; "&Set Password..." opens the dialog.
    void open() {
        s.script().at(100);
        test::click_item(s, setup_title, IDC_SETPASSWORD);
        s.script().wait(10);
    }
    // left_over describes what the run failed to release. Comparing with the empty string puts
    // that description into the failure message.
    void expect_clean() { EXPECT_EQ(test::left_over(s), ""); }
};

// How the dialog opens, with no password stored and with one: the old field and its label,
// where the caret is, and the dialog as a golden image.
struct Opening {
    const char* name;
    const char* stored;  // the password in CONTROL.INI, "" for none
    const char* golden;
    bool old_enabled;
    int focus;         // the control with the caret
};

// GoogleTest finds this overload by the argument's type and prints the row's name in messages
// instead of the bytes of the struct.
void PrintTo(const Opening& o, std::ostream* out) { *out << o.name; }

class ChangePasswordOpening : public ChangePassword, public ::testing::WithParamInterface<Opening> {};

TEST_P(ChangePasswordOpening, TheOldFieldIsAskedForOnlyWhenAPasswordIsStored) {
    const Opening& o = GetParam();
    s.write_ini(ini_with(o.stored));
    Fields f;
    // compare_golden returns an empty string for a match. Starting from another text makes the
    // test fail when the dialog never came up and no comparison was made.
    std::string golden = "not shown";
    open();
    s.script().call([&] {
        f = fields(s);
        if (HWND dlg = test::find_top(s, change_title))
            golden = test::compare_golden(o.golden, s.display(), test::window_rect(s, dlg));
    });
    // The first Escape cancels the password dialog and the second cancels setup. The wait lets the
    // first dialog go before the second key arrives.
    s.script().key(VK_ESCAPE).wait(10).key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    ASSERT_TRUE(f.up);
    EXPECT_EQ(f.old_enabled, o.old_enabled);
    EXPECT_EQ(f.label_enabled, o.old_enabled);
    EXPECT_EQ(f.focus, o.focus) << "the caret is not in the first field that takes it";
    EXPECT_EQ(golden, "");
    // Opening the dialog and cancelling it must leave the file exactly as it was.
    EXPECT_EQ(s.read_ini(), ini_with(o.stored));
    expect_clean();
}

INSTANTIATE_TEST_SUITE_P(Stored, ChangePasswordOpening,
                         ::testing::Values(Opening{"NoPassword", "", "change-password", false, IDC_NEWPW},
                                           Opening{"APassword", "secret", "change-password-old", true, IDC_OLDPW}),
                         [](const ::testing::TestParamInfo<Opening>& row) { return std::string(row.param.name); });

TEST_F(ChangePassword, TheRightOldPasswordAndTwoEmptyFieldsStoreAnEmptyPassword) {
    s.write_ini(ini_with("secret"));
    bool closed = false;
    std::string file_then;
    open();
    test::alt_key(s, 'd');
    // "SECRET" is accepted for the stored "secret", so the old password is compared without regard
    // to case. Enter then presses OK with both new fields still empty.
    s.script().type("SECRET").key(VK_RETURN).call([&] {
        closed = !test::find_top(s, change_title) && test::find_top(s, setup_title);
        file_then = s.read_ini();
    });
    s.script().key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(closed);
    // The line stays, with nothing after the equals sign. ini_with("") cannot be used here because
    // it has no Password line.
    std::string expected = std::string(section) + "PWProtected=1\r\nSpeed=50\r\nPassword=\r\n";
    EXPECT_EQ(file_then, expected) << "written at once";
    EXPECT_EQ(s.read_ini(), expected) << "and setup's Cancel does not take it back";
    expect_clean();
}

TEST_F(ChangePassword, AWrongOldPasswordEmptiesOnlyTheOldField) {
    s.write_ini(ini_with("secret"));
    Box b;
    Fields after;
    std::string golden = "not shown";
    open();
    // The caret starts in the old field; the new ones are filled first.
    s.script().key(VK_TAB).type("abc").key(VK_TAB).type("abc");
    test::alt_key(s, 'd');
    // Both snapshots of the box are taken while it is up, since the Enter in the next step
    // dismisses it.
    s.script().type("wrong").key(VK_RETURN).call([&] {
        b = box(s, "Invalid Password");
        if (HWND hwnd = test::find_top(s, "Invalid Password"))
            golden = test::compare_golden("invalid-old-password", s.display(), test::window_rect(s, hwnd));
    });
    s.script().key(VK_RETURN).call([&] { after = fields(s); });
    // Then the right one, and the new password is taken.
    s.script().type("secret").key(VK_RETURN).wait(10).key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    ASSERT_TRUE(b.up);
    EXPECT_EQ(b.text, "The password you entered is not correct.");
    EXPECT_TRUE(b.owner_is_change);
    EXPECT_EQ(golden, "");
    ASSERT_TRUE(after.up) << "the dialog stays";
    EXPECT_EQ(after.old_text, "");
    EXPECT_EQ(after.new_text, "abc");
    EXPECT_EQ(after.retype_text, "abc");
    EXPECT_EQ(after.focus, IDC_OLDPW) << "the focus goes back where it was";
    EXPECT_EQ(s.read_ini(), ini_with("abc"));
    expect_clean();
}

TEST_F(ChangePassword, ARetypeThatDiffersEmptiesBothNewFields) {
    s.write_ini(ini_with(""));
    Box b;
    Fields after;
    std::string golden = "not shown", file_then;
    open();
    // No password is stored, so the caret starts in the new field. The two words must differ by a
    // letter and not just by case, because a retype in another case is accepted.
    s.script().type("abc").key(VK_TAB).type("abd").key(VK_RETURN).call([&] {
        b = box(s, "Password Not Verified");
        if (HWND hwnd = test::find_top(s, "Password Not Verified"))
            golden = test::compare_golden("password-not-verified", s.display(), test::window_rect(s, hwnd));
    });
    s.script().key(VK_RETURN).call([&] {
        after = fields(s);
        // Reading the file while the dialog is still up shows that the refused OK wrote nothing at
        // that moment, not only that the file is right at the end.
        file_then = s.read_ini();
    });
    s.script().key(VK_ESCAPE).wait(10).key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    ASSERT_TRUE(b.up);
    EXPECT_EQ(b.text, "The new password and retyped password must be identical.");
    EXPECT_TRUE(b.owner_is_change);
    EXPECT_EQ(golden, "");
    ASSERT_TRUE(after.up);
    EXPECT_EQ(after.new_text, "");
    EXPECT_EQ(after.retype_text, "");
    // The focus stays in the retype field, where Enter was pressed, although both fields were
    // emptied.
    EXPECT_EQ(after.focus, IDC_RETYPEPW);
    EXPECT_EQ(file_then, ini_with(""));
    EXPECT_EQ(s.read_ini(), ini_with(""));
    expect_clean();
}

TEST_F(ChangePassword, TypingStopsAtTwentyCharactersAndThoseAreStored) {
    s.write_ini(ini_with(""));
    Fields f;
    open();
    // 25 letters are typed into each field and the first 20, a to t, are kept. The second word is
    // in capitals, so the retype check must also pass on the cut texts without regard to case.
    s.script().type("abcdefghijklmnopqrstuvwxy").key(VK_TAB).type("ABCDEFGHIJKLMNOPQRSTUVWXY");
    // The fields are read before Enter, because an accepted password closes the dialog.
    s.script().call([&] { f = fields(s); }).key(VK_RETURN).wait(10).key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(f.new_text, "abcdefghijklmnopqrst");
    EXPECT_EQ(f.retype_text, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(s.read_ini(), ini_with("abcdefghijklmnopqrst"));
    expect_clean();
}

TEST_F(ChangePassword, ClosingTheDesktopWindowOverAMessageBoxEndsEverythingAndWritesNothing) {
    s.write_ini(ini_with("secret"));
    bool box_up = false;
    open();
    // A password is stored, so the first "abc" lands in the old field and is wrong. That brings up
    // the box, with the password dialog and setup still open beneath it.
    s.script().type("abc").key(VK_TAB).type("abc").key(VK_RETURN).call([&] { box_up = box(s, "Invalid Password").up; });
    // The quit arrives with three windows stacked on each other, and each has to end without its
    // OK being taken.
    s.script().quit();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(box_up);
    EXPECT_EQ(s.read_ini(), ini_with("secret"));
    expect_clean();
}

// Which help topic is shown, and which of the two dialogs are still up, at one moment of the
// script.
struct Help {
    HWND window = 0;
    uint32_t topic = 0;
    bool change_up = false;
    bool setup_up = false;
};

Help help(Scenario& s) {
    // The values are given by position, so their order must match the fields of Help.
    return {host::help::help_window(*s.runtime()), host::help::shown_topic(*s.runtime()),
            test::find_top(s, change_title) != 0, test::find_top(s, setup_title) != 0};
}

// The help window comes up active and over part of the dialog; a click on the dialog's
// caption brings the dialog back, as a person would.
void back_to_change_dialog(Scenario& s) {
    // The position is worked out when the script gets here, not when the step is queued, because
    // the dialog does not exist before the run.
    test::input_when_reached(s, [&s]() -> std::vector<host::InputEvent> {
        host::Rect r = test::window_rect(s, test::find_top(s, change_title));
        int x = r.left + 40, y = r.top + 12;
        return {{.kind = host::InputKind::MouseMove, .x = x, .y = y},
                {.kind = host::InputKind::ButtonDown, .x = x, .y = y},
                {.kind = host::InputKind::ButtonUp, .x = x, .y = y}};
    });
    // Gives the dialog time to become active, so that the keys that follow go to it and not to the
    // help window.
    s.script().wait(10);
}

TEST_F(ChangePassword, HelpOpensTopic9000AndCancelClosesItWithTheDialog) {
    s.write_ini(ini_with(""));
    Help opened, cancelled;
    open();
    test::alt_key(s, 'h');
    s.script().call([&] { opened = help(s); });
    back_to_change_dialog(s);
    // This Escape has to reach the dialog, which is why the dialog was brought back first. The
    // next one cancels setup.
    s.script().key(VK_ESCAPE).wait(10).call([&] { cancelled = help(s); });
    s.script().key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    EXPECT_NE(opened.window, 0) << "Help opens the help window";
    EXPECT_EQ(opened.topic, 9000u);
    EXPECT_TRUE(opened.change_up) << "and the dialog stays";
    EXPECT_EQ(cancelled.window, 0) << "Cancel closes the help with the dialog";
    EXPECT_FALSE(cancelled.change_up);
    EXPECT_TRUE(cancelled.setup_up);
    EXPECT_EQ(s.read_ini(), ini_with(""));
    expect_clean();
}

TEST_F(ChangePassword, AfterOKTheHelpStaysOpenPastSetupWhoseLockIsAlreadyLetGo) {
    s.write_ini(ini_with(""));
    Help after_ok, after_setup;
    bool lock_free = false;
    open();
    // Both fields are filled before Help is opened, so the OK below also shows that going to the
    // help and back keeps what was typed.
    s.script().type("abc").key(VK_TAB).type("abc");
    test::alt_key(s, 'h');
    back_to_change_dialog(s);
    // The first Alt+O is OK in the password dialog, the second, after the snapshot, is OK in
    // setup.
    test::alt_key(s, 'o');
    s.script().call([&] { after_ok = help(s); });
    test::alt_key(s, 'o');
    s.script().call([&] {
        after_setup = help(s);
        // The saver can start while the help is still being read.
        host::InstanceLock saver;
        std::string error;
        // The lock is asked for in the same Windows directory that setup used, so getting it
        // proves that setup no longer holds it, even with its help window on the screen.
        lock_free = saver.acquire(s.windir(), error);
    });
    // The help window's own close ends the host.
    s.script().quit();
    EXPECT_EQ(run(), 0);
    EXPECT_NE(after_ok.window, 0) << "a password set with OK leaves the help open";
    EXPECT_FALSE(after_ok.change_up);
    EXPECT_NE(after_setup.window, 0) << "and setup's own end too";
    EXPECT_FALSE(after_setup.setup_up);
    EXPECT_TRUE(lock_free) << "the instance lock goes when WinMain returns";
    EXPECT_EQ(s.read_ini(), ini_with("abc"));
    expect_clean();
}

// Help from the dialog, used as a person would: Search for a keyword and go to its topic,
// Back, the History window, then the help window made narrower by its sizing frame: the text
// wraps anew and the scroll bar follows the window's new right edge.
struct HelpSeen {
    uint32_t topic = 0;
    std::vector<std::string> history;
    int range = 0;
    host::Rect window, client, text, bar;
};

// The callback `note` takes five snapshots: the first topic, the topic found, the topic after
// Back, the History window, and the help window after the drag. The checks below refer to them by
// that order.
TEST_F(ChangePassword, HelpSearchesGoesToATopicGoesBackShowsHistoryAndRewrapsWhenSized) {
    s.write_ini(ini_with(""));
    std::vector<HelpSeen> seen;
    auto note = [&] {
        HelpSeen h;
        host::Runtime& rt = *s.runtime();
        HWND help = host::help::help_window(rt);
        // Without a help window an empty entry is still added, so the later snapshots keep their
        // places in the list.
        if (!help) return seen.push_back(h);
        h.topic = host::help::shown_topic(rt);
        if (HWND history = host::help::history_window(rt)) {
            HWND list = GetDlgItem(history, 100);
            for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
                // LB_GETTEXT is not told the size of the buffer, so a title must fit in 127
                // characters and the NUL.
                char text[128] = {};
                SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), FARPTR(text));
                h.history.push_back(text);
            }
        }
        HWND bar = GetDlgItem(help, host::help::id::bar);
        int lo = 0;
        // Only the upper end of the range is kept. It grows with the number of lines the text
        // wraps to.
        GetScrollRange(bar, SB_CTL, &lo, &h.range);
        h.window = rt.windows().get(help)->rect;
        h.client = rt.windows().get(help)->client;
        h.text = rt.windows().get(GetDlgItem(help, host::help::id::text))->rect;
        h.bar = rt.windows().get(bar)->rect;
        seen.push_back(h);
    };
    open();
    test::alt_key(s, 'h');
    s.script().call(note);
    test::alt_key(s, 's');
    // The first Enter looks up the keyword and the second goes to the topic found, each with a
    // wait for the window to follow.
    s.script().type("speed").key(VK_RETURN).wait(10).key(VK_RETURN).wait(10).call(note);
    test::alt_key(s, 'b');
    s.script().call(note);
    test::alt_key(s, 't');
    s.script().call(note);
    // The sizing frame's bottom right corner, dragged 120 pixels to the left.
    test::input_when_reached(s, [this]() -> std::vector<host::InputEvent> {
        host::Rect r = s.runtime()->windows().get(host::help::help_window(*s.runtime()))->rect;
        // The right and bottom edges lie just outside the rectangle, so subtracting 2 lands on the
        // frame itself, one pixel in from its last one.
        int x = r.right - 2, y = r.bottom - 2;
        using host::InputKind;
        // The pointer moves in two steps, by 60 and then 120 pixels in all, with the button down.
        // Its y never changes, so the width must shrink by exactly 120 and the height must stay.
        return {{.kind = InputKind::MouseMove, .x = x, .y = y},
                {.kind = InputKind::ButtonDown, .x = x, .y = y},
                {.kind = InputKind::MouseMove, .x = x - 60, .y = y},
                {.kind = InputKind::MouseMove, .x = x - 120, .y = y},
                {.kind = InputKind::ButtonUp, .x = x - 120, .y = y}};
    });
    s.script().wait(10).call(note);
    // Cancel in the dialog closes the help, and the History window with it.
    back_to_change_dialog(s);
    s.script().key(VK_ESCAPE).wait(10).key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    // Asserted, since the lines below index the list up to entry 4.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].topic, 9000u) << "Help opens the password topic";
    EXPECT_EQ(seen[1].topic, 9001u) << "\"speed\" is a keyword of the set-up topic";
    EXPECT_EQ(seen[2].topic, 9000u) << "Back";
    // The latest topic comes first and each is listed once. The visits were 9000, 9001 and 9000
    // again, and the list shows the password topic, then the set-up topic.
    EXPECT_EQ(seen[3].history, (std::vector<std::string>{"Screen Saver Passwords", "Setting Up a Screen Saver"}));
    const HelpSeen& before = seen[3];
    const HelpSeen& after = seen[4];
    EXPECT_EQ(after.window.width(), before.window.width() - 120) << "the frame was dragged";
    EXPECT_EQ(after.window.height(), before.window.height());
    EXPECT_GT(after.range, before.range) << "narrower, the text takes more lines";
    EXPECT_EQ(after.bar.right, after.client.right) << "the bar at the new right edge";
    EXPECT_EQ(after.bar.bottom, after.client.bottom);
    // The text area ends exactly where the bar begins, so the two neither overlap nor leave a gap
    // after sizing.
    EXPECT_EQ(after.text.right, after.bar.left);
    expect_clean();
}

// A password retyped in another case is taken, and the saver then opens to any case of it.
// Each run is a process of its own: setup stores the password, then one saver per form.
TEST(ChangePasswordCase, ARetypeInAnotherCaseIsTakenAndEveryCaseUnlocksTheSaver) {
    // A directory apart from those of the scenarios. The password file is handed on through it,
    // because variables changed in a child process do not come back to this one.
    std::filesystem::path dir = test::make_temp_dir("vorn-case");
    std::filesystem::path stored = dir / "CONTROL.INI";
    test::expect_in_child("setup stores the password", [&] {
        Scenario s{{640, 480}};
        s.write_ini(ini_with(""));
        s.script().start_cursor_at(600, 450).at(100);
        test::click_item(s, setup_title, IDC_SETPASSWORD);
        // Back in setup the focus is on "Set Password...", which Enter would press again.
        s.script().wait(10).type("Secret").key(VK_TAB).type("sECRET").key(VK_RETURN).wait(10);
        test::alt_key(s, 'o');
        int code = s.run("", host::Presentation::Windowed);
        std::ofstream(stored, std::ios::binary) << s.read_ini();
        // The file must match "Secret", the form typed first, and not the retyped one.
        bool ok = code == 0 && s.read_ini() == ini_with("Secret");
        const std::string left = test::left_over(s);
        if (!left.empty()) std::fprintf(stderr, "left over: %s\n", left.c_str());
        ok = ok && left.empty();
        if (!ok) std::fprintf(stderr, "exit %d, file:\n%s\n", code, s.read_ini().c_str());
        // The returned value is the child's verdict, and the reasons for a failure are printed to
        // the error output beforehand.
        return ok;
    });
    std::ifstream in(stored, std::ios::binary);
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* typed : {"Secret", "sECRET", "secret"}) {
        test::expect_in_child(std::string("the saver opens to ") + typed, [&] {
            Scenario s{{640, 480}};
            s.write_ini(ini);
            // The key at 200 ms disturbs the saver, which has to ask for the password because the
            // stored file has the lock on. The answer is typed at 300 ms.
            s.script().start_cursor_at(300, 300).at(200).key('A', 'a').at(300).type(typed).key(VK_RETURN);
            s.script().at(5000).quit();
            int code = s.run("/s");
            // The quit at 5000 ms ends a run whose password was not accepted, and that can also
            // give exit code 0. Only ending before 5000 on the display's clock shows that the
            // password opened the saver.
            bool ok = code == 0 && s.display().now() < 5000;
            const std::string left = test::left_over(s);
            if (!left.empty()) std::fprintf(stderr, "left over: %s\n", left.c_str());
            ok = ok && left.empty();
            if (!ok) std::fprintf(stderr, "%s: exit %d at %llu ms\n", typed, code, (unsigned long long)s.display().now());
            return ok;
        });
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// A write the system refuses: the box says why, the dialog stays with what was typed, and
// nothing is changed. OK is tried in both dialogs.
struct Refused {
    Box change_box, setup_box;
    Fields change_after;
    bool setup_up_after = false;
};

void try_both_oks(Scenario& s, Refused& r) {
    s.script().at(100);
    // Both callers start with the lock off. Alt+P turns it on, which also gives setup's own OK a
    // change to write, and Alt+S opens the password dialog.
    test::alt_key(s, 'p');
    test::alt_key(s, 's');
    s.script().type("abc").key(VK_TAB).type("abc").key(VK_RETURN).call([&] { r.change_box = box(s, "Settings Not Saved"); });
    s.script().key(VK_RETURN).call([&] { r.change_after = fields(s); });
    // Escape leaves the password dialog after its refused OK, and Enter then goes to setup's OK,
    // so the second box must belong to setup.
    s.script().key(VK_ESCAPE).wait(10).key(VK_RETURN).call([&] { r.setup_box = box(s, "Settings Not Saved"); });
    s.script().key(VK_RETURN).call([&] { r.setup_up_after = test::find_top(s, setup_title) != 0; });
    // Setup cannot save, so it is left by cancelling.
    s.script().key(VK_ESCAPE);
}

void expect_refused(const Refused& r, const std::string& reason) {
    // A failed assertion returns from this helper only. The caller goes on to its own checks of
    // the file and of what is left over.
    ASSERT_TRUE(r.change_box.up);
    EXPECT_EQ(r.change_box.text.rfind("The settings could not be saved.", 0), 0u) << r.change_box.text;
    EXPECT_NE(r.change_box.text.find(reason), std::string::npos) << r.change_box.text;
    EXPECT_TRUE(r.change_box.owner_is_change);
    ASSERT_TRUE(r.change_after.up) << "the change-password dialog stays";
    EXPECT_EQ(r.change_after.new_text, "abc");
    EXPECT_EQ(r.change_after.retype_text, "abc");
    ASSERT_TRUE(r.setup_box.up);
    EXPECT_NE(r.setup_box.text.find(reason), std::string::npos) << r.setup_box.text;
    EXPECT_TRUE(r.setup_box.owner_is_setup);
    EXPECT_TRUE(r.setup_up_after) << "setup stays";
}

TEST_F(ChangePassword, AFileTurnedIntoADirectoryIsReportedAndLeftAlone) {
    // A directory under the file's name can be neither read as settings nor replaced by a file,
    // and it makes the write fail without special rights or a full disk.
    std::filesystem::create_directory(s.windir() / "CONTROL.INI");
    Refused r;
    try_both_oks(s, r);
    EXPECT_EQ(run(), 0);
    expect_refused(r, (s.windir() / "CONTROL.INI").string() + ": Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(s.windir() / "CONTROL.INI"));
    // Nothing may have been put inside the directory in the attempt to write.
    EXPECT_TRUE(std::filesystem::is_empty(s.windir() / "CONTROL.INI"));
    expect_clean();
}

// Makes the Windows directory a small file system of its own, in a mount namespace of this
// process; empty when that worked, otherwise why not.
std::string mount_small_filesystem(const std::filesystem::path& dir) {
    // This usually needs privileges, and the returned reason then becomes the text with which the
    // test is skipped.
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    // A new namespace can still share mount events with the one it came from. Making everything
    // private first keeps the small file system from appearing outside this process.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mounts cannot be made private: ") + std::strerror(errno);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        return std::string("no tmpfs can be mounted: ") + std::strerror(errno);
    return "";
}

// Fills the file system that holds `dir` until the system says no more.
void fill(const std::filesystem::path& dir) {
    int fd = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    // When the filler cannot be created nothing is filled, and the test then fails because the
    // expected box does not come up.
    if (fd < 0) return;
    char block[4096] = {};
    // Whole blocks go first for speed: 64 KiB takes at most 16 of them. The loop ends when a write
    // returns -1 for lack of space.
    while (write(fd, block, sizeof block) > 0) {
    }
    // A last partial block may still fit.
    while (write(fd, block, 1) > 0) {
    }
    // The filler file stays behind on purpose, as deleting it would give the space back.
    close(fd);
}

TEST_F(ChangePassword, AFullFileSystemIsReportedAndTheFileLeftAsItWas) {
    // Mounted before the settings are written, because the mount hides whatever the directory held
    // until then.
    std::string why = mount_small_filesystem(s.windir());
    if (!why.empty()) GTEST_SKIP() << "a full file system cannot be made here: " << why;
    // The lock off, so that setup's OK has something to change.
    const std::string ini = std::string(section) + "PWProtected=0\r\nSpeed=50\r\n";
    s.write_ini(ini);
    // The space is used up at 50 ms, when the program has already started, and before try_both_oks
    // sends its first key at 100 ms.
    s.script().at(50).call([&] { fill(s.windir()); });
    Refused r;
    try_both_oks(s, r);
    EXPECT_EQ(run(), 0);
    expect_refused(r, "No space left on device");
    // The old content must survive in full. Emptying the file first and then running out of space
    // would fail here.
    EXPECT_EQ(s.read_ini(), ini);
    for (const auto& entry : std::filesystem::directory_iterator(s.windir())) {
        std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "a half-written copy left behind: " << name;
    }
    expect_clean();
}

// The write-failure box shows the file's path, so its golden image needs the same path on
// every machine: a fixed Windows directory, taken by one test at a time.
TEST_F(ChangePassword, GoldenImageOfTheWriteFailureBox) {
    const std::filesystem::path fixed = "/tmp/vorn-golden-windir";
    // The lock file lies beside the directory and not in it, since the directory is deleted and
    // made anew while the lock is held.
    int lock = ::open("/tmp/vorn-golden-windir.lock", O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    std::error_code ec;
    // Clears what an interrupted earlier run may have left, so the test starts from the same state
    // each time.
    std::filesystem::remove_all(fixed, ec);
    // CONTROL.INI is made as a directory, which causes the same refusal as in the directory test
    // above.
    std::filesystem::create_directories(fixed / "CONTROL.INI");
    // Points the program at the fixed directory, and so must be set before run() starts it.
    setenv("WIN16_WINDIR", fixed.c_str(), 1);
    std::string golden = "not shown";
    s.script().at(100).key(VK_RETURN).call([&] {
        if (HWND hwnd = test::find_top(s, "Settings Not Saved"))
            golden = test::compare_golden("settings-not-saved", s.display(), test::window_rect(s, hwnd));
    });
    s.script().key(VK_RETURN).wait(10).key(VK_ESCAPE);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(golden, "");
    std::filesystem::remove_all(fixed, ec);
    // Closing the descriptor lets the lock go. It comes after the removal, because otherwise the
    // next test could already be using the directory while it is being deleted.
    close(lock);
}

}  // namespace
