// The password that guards the saver: the enter-password dialog over the running saver,
// wrong and right passwords, the message box, and what is left over afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "host/accounting.h"
#include "host/user/window_manager.h"
#include "saver/saver.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/window_dump.h"

namespace {

using host::MouseButton;
using test::Scenario;

// Gives the form a password takes in the file. The buffer is zeroed and one byte longer than
// PASSWORD_MAX, so strncpy leaves it terminated even when it cuts a long password, and
// ScramblePassword then works on it in place.
std::string scrambled(const char* typed) {
    char buffer[PASSWORD_MAX + 1] = {};
    std::strncpy(buffer, typed, PASSWORD_MAX);
    ScramblePassword(buffer);
    return buffer;
}

// Speed=200 means ticks of 50 ms, and with a frame every 11 ticks the saver first paints at 550
// ms. The times in the scripts below lean on that: whatever happens before 550 has a black screen
// behind it.
std::string ini_with(const char* password, const char* lock = "1") {
    return std::string("[Screen Saver.Vorn]\r\nPWProtected=") + lock + "\r\nSpeed=200\r\nPassword=" +
           scrambled(password) + "\r\n";
}

// The top-level window with this title, or 0.
HWND find_top(Scenario& s, const char* title) {
    host::WindowManager& wm = s.runtime()->windows();
    for (HWND t : wm.top_level()) {
        if (wm.get(t)->text == title) return t;
    }
    return 0;
}

HWND password_dialog(Scenario& s) { return find_top(s, "Screen Saver Password"); }
HWND message_box(Scenario& s) { return find_top(s, "Invalid password"); }

std::string edit_text(Scenario& s) {
    char buffer[64] = {};
    GetDlgItemText(password_dialog(s), IDC_PASSWORD, buffer, sizeof buffer);
    return buffer;
}

// The handle must belong to a live window, since the result of the lookup is dereferenced at once.
host::Rect window_rect(Scenario& s, HWND hwnd) { return s.runtime()->windows().get(hwnd)->rect; }

struct LeftOver {
    int windows, dcs, objects, instances, timers;
};

// The values are matched to the fields of LeftOver by position, so the two orders must be changed
// together.
LeftOver left_over(const Scenario& s) {
    const host::Accounting& a = s.at_program_end();
    return {a.windows, a.device_contexts, a.gdi_objects, a.proc_instances, a.timers};
}

// Googletest builds a new fixture for each test, so every test starts with its own screen and
// script. The script is only recorded until run() plays it, which is why the tests collect values
// in callbacks and check them afterwards.
class Password : public ::testing::Test {
protected:
    Scenario s{{1024, 768}};
    void SetUp() override { s.script().start_cursor_at(500, 400); }
    // Call this only after run() has returned, as it reads the counts taken at the end of the
    // program.
    void expect_clean() {
        LeftOver l = left_over(s);
        EXPECT_EQ(l.windows, 0);
        EXPECT_EQ(l.dcs, 0);
        EXPECT_EQ(l.objects, 0);
        EXPECT_EQ(l.instances, 0);
        EXPECT_EQ(l.timers, 0);
    }
};

TEST_F(Password, AKeyOpensTheDialogAtItsTemplatesPlaceWithItsControls) {
    s.write_ini(ini_with("secret"));
    std::string tree;
    HWND focus = 0;
    HWND edit = 0;
    s.script().at(200).key('A', 'a').at(400).call([&] {
        // If the dialog is missing, the tree stays empty and the comparison below fails, instead
        // of the callback working on a null handle.
        HWND dlg = password_dialog(s);
        if (!dlg) return;
        tree = test::dump_window(*s.runtime(), dlg);
        focus = GetFocus();
        edit = GetDlgItem(dlg, IDC_PASSWORD);
    });
    // The dialog is still open when the quit arrives, and the run must end with code 0 all the
    // same.
    s.script().quit();
    EXPECT_EQ(s.run(), 0);
    // 144, 110 dialog units from the saver's client area at 6 x 13 base units; the frame is
    // five pixels each side and the caption 19 more on top.
    const char* expected =
        "#32770 id=0 (211,155 253x157) style=90C800C2 \"Screen Saver Password\"\n"
        "  STATIC id=-1 (222,187 234x46) style=50020000 \"This screen saver is password protected. You must type in "
        "the screen saver password to turn off the screen saver.\"\n"
        "  STATIC id=-1 (245,241 60x23) style=50020000 \"Password:\"\n"
        "  EDIT id=201 (305,238 120x23) style=508100A0 \"\"\n"
        "  BUTTON id=1 (267,278 60x23) style=50010001 \"&OK\"\n"
        "  BUTTON id=2 (348,278 60x23) style=50010000 \"&Cancel\"\n";
    // The origin works out as 144 * 6 / 4 = 216, less 5 = 211 across, and 110 * 13 / 8 = 178.75,
    // rounded to 179, less 5 + 19 = 155 down. The controls are placed from the client corner at
    // (216,179).
    EXPECT_EQ(tree, expected);
    EXPECT_EQ(focus, edit) << "the first tab stop has the focus";
}

TEST_F(Password, AWrongPasswordIsReportedAndTheFieldEmptied) {
    s.write_ini(ini_with("secret"));
    std::string box_text, field_after;
    HWND owner = 0, focus_after = 0, edit = 0;
    bool box_up = false;
    // The 99 can't pass for a real count of 0, so the check fails if the callback never runs.
    size_t bells_before = 99, bells_with_box = 0;
    s.script().at(200).key('A', 'a').at(300).call([&] { bells_before = s.display().bells().size(); });
    s.script().type("wrong").key(VK_RETURN).at(400).call([&] {
        bells_with_box = s.display().bells().size();
        HWND box = message_box(s);
        box_up = box != 0;
        if (!box) return;
        owner = s.runtime()->windows().get(box)->owner;
        // The message is found by elimination: it is the child whose text is neither empty nor the
        // button's "OK".
        for (HWND c : s.runtime()->windows().get(box)->children) {
            const std::string& t = s.runtime()->windows().get(c)->text;
            if (!t.empty() && t != "OK") box_text = t;
        }
    });
    // This Enter goes to the message box and closes it. The dialog below it has stayed open, so
    // its field can be read at 500.
    s.script().key(VK_RETURN).at(500).call([&] {
        field_after = edit_text(s);
        focus_after = GetFocus();
        edit = GetDlgItem(password_dialog(s), IDC_PASSWORD);
    });
    // The quit at 5000 is only a backstop: it ends the run if the password is refused, and the
    // check that the clock stopped before 5000 then fails.
    s.script().type("SeCrEt").key(VK_RETURN).at(5000).quit();
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(box_up);
    EXPECT_EQ(bells_before, 0u);
    EXPECT_EQ(bells_with_box, 1u) << "the message box rings the bell once";
    EXPECT_EQ(box_text, "The password you entered is not correct.");
    EXPECT_NE(owner, 0);
    EXPECT_EQ(field_after, "");
    EXPECT_EQ(focus_after, edit) << "the focus goes back to the field";
    EXPECT_LT(s.display().now(), 5000u) << "the right password in another case ends the saver";
    expect_clean();
}

TEST_F(Password, CancelKeepsTheSaverRunningAndItPaintsAroundTheDialog) {
    s.write_ini(ini_with("secret"));
    std::vector<uint32_t> dialog_first, dialog_later;
    std::vector<uint32_t> outside_first, outside_later;
    host::Rect dlg_rect;
    // Takes every seventh column of the dialog, and one pixel from each 8-line band at x = 50,
    // which is left of the dialog's edge at 211. Both lists stay empty if the dialog is not up.
    auto grab = [&](std::vector<uint32_t>& in, std::vector<uint32_t>& out) {
        HWND dlg = password_dialog(s);
        if (!dlg) return;
        dlg_rect = window_rect(s, dlg);
        for (int y = dlg_rect.top; y < dlg_rect.bottom; ++y)
            for (int x = dlg_rect.left; x < dlg_rect.right; x += 7) in.push_back(s.pixel(x, y));
        for (int y = 0; y < 768; y += 8) out.push_back(s.pixel(50, y));
    };
    bool running_after_cancel = false;
    int paints_before = 0;
    // At 900 the frame of 550 is already on screen. By 4000 six more have followed, from 1100 to
    // 3850, so the two grabs have repaints between them.
    s.script().at(200).key('A', 'a').at(900).call([&] { grab(dialog_first, outside_first); });
    s.script().at(4000).call([&] { grab(dialog_later, outside_later); });
    s.script().key(VK_ESCAPE).at(4500).call([&] {
        // A count of 1 leaves just the saver's own window, so the dialog has been destroyed and
        // not merely hidden.
        running_after_cancel = s.runtime()->windows().count() == 1 && !password_dialog(s);
        paints_before = static_cast<int>(s.display().presents().size());
    });
    s.script().at(6000).quit();
    EXPECT_EQ(s.run(), 0);
    // Two empty lists would compare equal, so the dialog must have been seen before the comparison
    // means anything.
    ASSERT_FALSE(dialog_first.empty());
    EXPECT_EQ(dialog_first, dialog_later) << "frames painted behind the dialog leave it alone";
    EXPECT_NE(outside_first, outside_later) << "the bands go on around the dialog";
    EXPECT_TRUE(running_after_cancel);
    EXPECT_GT(static_cast<int>(s.display().presents().size()), paints_before) << "and after it";
    // The one request comes from the key that opened the dialog; the Escape that cancels it must
    // not add a second.
    EXPECT_EQ(s.count_messages(WMU_CLOSEREQUEST), 1);
    expect_clean();
}

TEST_F(Password, KeysTypedIntoTheDialogMakeNoNewCloseRequest) {
    s.write_ini(ini_with("secret"));
    std::string typed;
    // Backspace turns "abc 123" into "abc 12", Left puts the caret before the 2 and Delete removes
    // it, which leaves "abc 1".
    s.script().at(200).key('A', 'a').at(300).type("abc 123").key(VK_BACK, '\b').key(VK_LEFT).key(VK_DELETE);
    s.script().at(400).call([&] { typed = edit_text(s); }).key(VK_ESCAPE).at(600).quit();
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(typed, "abc 1");
    EXPECT_EQ(s.count_messages(WMU_CLOSEREQUEST), 1);
}

TEST_F(Password, TypingStopsAtTwentyCharacters) {
    s.write_ini(ini_with("abcdefghijklmnopqrst"));
    std::string typed;
    s.script().at(200).key('A', 'a').at(300).type("abcdefghijklmnopqrstuvwxy");
    s.script().at(400).call([&] { typed = edit_text(s); }).key(VK_RETURN).at(3000).quit();
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(typed, "abcdefghijklmnopqrst");
    // 25 characters are typed and 20 fit, which makes 5 bells. A refused password would add a
    // sixth through its message box.
    EXPECT_EQ(s.display().bells().size(), 5u) << "each refused character rings the bell";
    EXPECT_LT(s.display().now(), 3000u) << "the twenty characters kept are the password";
}

TEST_F(Password, ThreeWrongTriesThenTheRightOne) {
    s.write_ini(ini_with("secret"));
    s.script().at(200).key('A', 'a');
    // In each round the first Enter submits the try and the second closes the message box.
    // "secrets" begins with the right password, so a comparison that stopped at the stored length
    // would let it through.
    for (const char* wrong : {"one", "two", "secrets"}) s.script().wait(100).type(wrong).key(VK_RETURN).wait(100).key(VK_RETURN);
    s.script().wait(100).type("secret").key(VK_RETURN).at(9000).quit();
    EXPECT_EQ(s.run(), 0);
    EXPECT_LT(s.display().now(), 9000u);
    // The count also shows that the password dialog is set up once and survives the wrong tries.
    EXPECT_EQ(s.count_messages(WM_INITDIALOG), 4) << "the dialog and three message boxes";
    expect_clean();
}

TEST_F(Password, APasswordChangedInTheFileIsTheOneAskedNext) {
    s.write_ini(ini_with("first"));
    bool box_up = false;
    // The file is rewritten while the saver runs and no dialog is open. The next dialog must
    // therefore go by the new contents and not by a password kept from the first one.
    s.script().at(200).key('A', 'a').wait(100).key(VK_ESCAPE).wait(100).call([&] { s.write_ini(ini_with("second")); });
    s.script().move_by(40, 0).wait(100).type("first").key(VK_RETURN).wait(100).call([&] { box_up = message_box(s) != 0; });
    s.script().key(VK_RETURN).wait(100).type("second").key(VK_RETURN).at(9000).quit();
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(box_up) << "the old password is refused";
    EXPECT_LT(s.display().now(), 9000u) << "the new one is taken";
}

// The mouse opens the dialog, picks the field and presses OK; the password itself is still typed.
TEST_F(Password, TheMouseAloneUnlocksTheSaver) {
    s.write_ini(ini_with("secret"));
    host::Rect edit, ok;
    s.script().at(200).click().at(300).call([&] {
        HWND dlg = password_dialog(s);
        if (!dlg) return;
        edit = window_rect(s, GetDlgItem(dlg, IDC_PASSWORD));
        ok = window_rect(s, GetDlgItem(dlg, IDOK));
    });
    // The places are those the layout test pins down.
    s.script().move_to(320, 250).click().type("secret").move_to(297, 290).click().at(3000).quit();
    EXPECT_EQ(s.run(), 0);
    // Confirms that the fixed click points hit their targets: the field spans 305 to 425 by 238 to
    // 261, the button 267 to 327 by 278 to 301.
    EXPECT_TRUE(edit.contains({320, 250}));
    EXPECT_TRUE(ok.contains({297, 290}));
    EXPECT_LT(s.display().now(), 3000u);
}

TEST_F(Password, ALostScreenIsPaintedAgain) {
    s.write_ini(ini_with("secret"));
    std::vector<uint32_t> before, after;
    auto grab = [&](std::vector<uint32_t>& out) {
        HWND dlg = password_dialog(s);
        if (!dlg) return;
        host::Rect r = window_rect(s, dlg);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(s.pixel(x, y));
    };
    s.script().at(100).key('A', 'a').at(200).call([&] {
        // The copy must be taken before the white fill. Both grabs fall before the first frame at
        // 550, so no frame of the saver comes between them.
        grab(before);
        host::Surface screen = s.display().surface();
        for (int y = 0; y < screen.height; ++y) std::fill_n(screen.row(y), screen.width, 0xFFFFFFu);
    });
    // The saver's own area is painted by its next frame; it answers erasing with nothing.
    s.script().screen_lost().at(250).call([&] { grab(after); });
    s.script().key(VK_ESCAPE).at(300).quit();
    EXPECT_EQ(s.run(), 0);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before, after) << "the dialog is drawn again whole";
}

TEST_F(Password, GoldenImagesOfTheDialogAndTheMessageBox) {
    s.write_ini(ini_with("secret"));
    // A match is reported as an empty string, so this starting text makes the test fail when a
    // window never appears.
    std::string dialog_result = "not shown", box_result = "not shown";
    // A black screen behind, so the images hold only the dialogs: the saver's first frame
    // comes after 11 ticks of 50 ms.
    s.script().at(100).key('A', 'a').at(150).type("abc").at(200).call([&] {
        if (HWND dlg = password_dialog(s)) dialog_result = test::compare_golden("enter-password", s.display(), window_rect(s, dlg));
    });
    s.script().key(VK_RETURN).at(250).call([&] {
        if (HWND box = message_box(s)) box_result = test::compare_golden("invalid-password", s.display(), window_rect(s, box));
    });
    // Enter closes the message box and Escape the dialog beneath it, so neither is open when the
    // quit comes.
    s.script().key(VK_RETURN).key(VK_ESCAPE).at(400).quit();
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(dialog_result, "");
    EXPECT_EQ(box_result, "");
}

}  // namespace
