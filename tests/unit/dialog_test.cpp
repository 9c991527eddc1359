// The dialog manager's modal loop on the memory display: the order of owner and dialog
// messages, EndDialog from WM_INITDIALOG, closing, system-modal input and MessageBox.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/message_log.h"
#include "tests/support/test_module.h"

namespace {

using host::InputScript;
using host::MouseButton;

// Shared by the three templates below. OK is the only button, so an IDCANCEL in these dialogs
// comes from the dialog manager or the system menu and not from a control.
const DLGITEMTEMPLATE16 items[] = {
    {IDOK, "BUTTON", "OK", 4, 4, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
// Positions and sizes are in dialog units, which scale with the font, so they differ from the
// pixels the mouse steps use.
const DLGTEMPLATE16 plain = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 100, 60, 60, 24, "Plain", 8,
                             "MS Sans Serif", items, 1};
const DLGTEMPLATE16 sysmodal = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL, 100, 60, 60, 24,
                                "Modal", 8, "MS Sans Serif", items, 1};
// Differs from sysmodal only by WS_SYSMENU, which gives the caption the box that the system-menu
// test clicks.
const DLGTEMPLATE16 sysmodal_menu = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_SYSMODAL, 100,
                                     60, 60, 24, "Modal", 8, "MS Sans Serif", items, 1};
// Two fields that take the focus; in the second dialog the first starts disabled.
const DLGITEMTEMPLATE16 fields[] = {
    {101, "EDIT", "", 4, 4, 40, 12, WS_TABSTOP | WS_BORDER | WS_CHILD | WS_VISIBLE},
    {102, "EDIT", "", 4, 20, 40, 12, WS_TABSTOP | WS_BORDER | WS_CHILD | WS_VISIBLE},
};
// Field 101 starts with WS_DISABLED, so 102 is the first control that can take the focus when the
// dialog is made.
const DLGITEMTEMPLATE16 fields_first_disabled[] = {
    {101, "EDIT", "", 4, 4, 40, 12, WS_TABSTOP | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_DISABLED},
    {102, "EDIT", "", 4, 20, 40, 12, WS_TABSTOP | WS_BORDER | WS_CHILD | WS_VISIBLE},
};
const DLGTEMPLATE16 two_fields = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 100, 60, 60, 40, "Fields", 8,
                                  "MS Sans Serif", fields, 2};
const DLGTEMPLATE16 two_fields_first_disabled = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 100, 60, 60, 40,
                                                 "Fields", 8, "MS Sans Serif", fields_first_disabled, 2};
const RESOURCE16 resources[] = {{RT_DIALOG, "PLAIN", &plain},
                                {RT_DIALOG, "FIELDS", &two_fields},
                                {RT_DIALOG, "FIELDSFIRSTOFF", &two_fields_first_disabled},
                                {RT_DIALOG, "SYSMODAL", &sysmodal},
                                {RT_DIALOG, "SYSMENUMODAL", &sysmodal_menu},
                                {0, 0, 0}};

// A dialog procedure is a plain function and can't capture anything, so each test puts its lambda
// here and TestDialogProc passes the messages on. While it is empty every message is answered
// FALSE.
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> g_dialog;

BOOL CALLBACK TestDialogProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_dialog ? g_dialog(h, m, w, l) : FALSE; }

LRESULT CALLBACK OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

const test::TestModule module({TEST_EXPORT(TestDialogProc), TEST_EXPORT(OwnerProc)}, resources);

// Each test gets a script, a display, a runtime with this module and the class "Owner", and a log
// of the messages the runtime's hook reports. A test fills the script first, then calls DialogBox,
// which plays it and returns when the dialog ends, and then checks the log.
class DialogTest : public testing::Test {
protected:
    DialogTest() : display({640, 480}, script), runtime(display, host::Presentation::Windowed) {
        runtime.set_module(module.definition());
        runtime.set_message_hook([this](HWND h, UINT m, WPARAM w, LPARAM l) { log.push_back({h, m, w, l}); });
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "Owner";
        RegisterClass(&wc);
    }
    ~DialogTest() override {
        // The windows left are destroyed with the runtime, after the log has gone.
        runtime.set_message_hook(nullptr);
        // The lambda refers to locals of the test body, which have gone by now, so the global must
        // not keep it for the next test.
        g_dialog = nullptr;
    }

    // The window covers 300 x 300 pixels from (x, 0); with x at 320 it reaches from 320 to 620.
    HWND make_owner(int x = 0) { return CreateWindow("Owner", "", WS_POPUP | WS_VISIBLE, x, 0, 300, 300, 0, 0, 0, 0); }

    // The position in the log of the first `msg` to `hwnd` (with this wParam, if given).
    int at(HWND hwnd, UINT msg, int wParam = -1) const {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].hwnd == hwnd && log[i].message == msg && (wParam < 0 || log[i].wParam == static_cast<WPARAM>(wParam)))
                return static_cast<int>(i);
        // Stands for a message that never came, which the tests use to check that a window was not
        // shown or not clicked.
        return -1;
    }

    // The order of these members matters: the display is built on the script and the runtime on
    // the display, and they are destroyed in reverse.
    InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    test::MessageLog log;
};

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndEnabledBeforeItIsHidden) {
    HWND owner = make_owner();
    HWND dlg = 0;
    bool owner_enabled_inside = true;
    g_dialog = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) dlg = h;
        return m == WM_INITDIALOG;
    };
    script.at(10).call([&] { owner_enabled_inside = IsWindowEnabled(owner); }).key(VK_RETURN);
    // The capture copies the first function into inner before g_dialog is replaced. Calling
    // g_dialog by name from here would call this same lambda without end.
    g_dialog = [&, inner = g_dialog](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL {
        if (m == WM_COMMAND && w == IDOK) EndDialog(h, 42);
        return inner(h, m, w, l) || m == WM_COMMAND;
    };
    EXPECT_EQ(DialogBox(0, "PLAIN", owner, TestDialogProc), 42);
    EXPECT_FALSE(owner_enabled_inside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Without a real handle the lookups in the log below would mean nothing, so the test stops
    // here.
    ASSERT_NE(dlg, 0);
    // These four lines check one sequence: WM_INITDIALOG, owner disabled, dialog shown, owner
    // enabled, dialog hidden, dialog destroyed. The owner has to be enabled before the dialog is
    // hidden, because a disabled window can't take the activation, and it would go elsewhere.
    EXPECT_LT(at(dlg, WM_INITDIALOG), at(owner, WM_ENABLE, FALSE));
    EXPECT_LT(at(owner, WM_ENABLE, FALSE), at(dlg, WM_SHOWWINDOW, TRUE));
    EXPECT_LT(at(owner, WM_ENABLE, TRUE), at(dlg, WM_SHOWWINDOW, FALSE)) << "enabled before the dialog is hidden";
    EXPECT_LT(at(dlg, WM_SHOWWINDOW, FALSE), at(dlg, WM_DESTROY));
    EXPECT_EQ(GetActiveWindow(), owner) << "the activation goes back to the owner";
    EXPECT_EQ(runtime.windows().count(), 1);
}

// When WM_INITDIALOG answers TRUE the focus goes to the first tab stop as the procedure left
// the dialog: it may have enabled, disabled or hidden controls. wParam names the first one
// there was before the procedure ran.
TEST_F(DialogTest, TheFirstFocusIsLookedForAgainAfterInitDialog) {
    struct Row {
        const char* what;
        const char* dialog;
        std::function<void(HWND)> init;
        // TRUE asks the dialog manager to set the focus; FALSE says the procedure has already done
        // so.
        BOOL answer;
        int wparam_id;
        int focus_id;
    };
    // In the second row wParam names 101, the procedure then disables it, and the focus goes to
    // 102. The fourth row is the reverse: 101 is disabled when wParam is chosen, so that names
    // 102, but once enabled 101 gets the focus.
    const Row rows[] = {
        {"nothing changed", "FIELDS", [](HWND) {}, TRUE, 101, 101},
        {"the first field disabled", "FIELDS", [](HWND d) { EnableWindow(GetDlgItem(d, 101), FALSE); }, TRUE, 101, 102},
        {"the first field hidden", "FIELDS", [](HWND d) { ShowWindow(GetDlgItem(d, 101), SW_HIDE); }, TRUE, 101, 102},
        {"a disabled first field enabled", "FIELDSFIRSTOFF", [](HWND d) { EnableWindow(GetDlgItem(d, 101), TRUE); },
         TRUE, 102, 101},
        {"the procedure sets the focus itself", "FIELDS", [](HWND d) { SetFocus(GetDlgItem(d, 102)); }, FALSE, 101, 102},
    };
    for (const Row& row : rows) {
        int wparam_id = -1, focus_id = -1;
        g_dialog = [&](HWND h, UINT m, WPARAM w, LPARAM) -> BOOL {
            // Esc arrives as IDCANCEL although the template has no such button, and this is how
            // each row ends its dialog.
            if (m == WM_COMMAND && w == IDCANCEL) EndDialog(h, 1);
            if (m != WM_INITDIALOG) return FALSE;
            wparam_id = GetDlgCtrlID(static_cast<HWND>(w));
            row.init(h);
            return row.answer;
        };
        // The rows add to one script, so each begins with a wait counted from the row before it.
        // The focus is read before Esc, while the dialog still exists.
        script.wait(10).call([&] { focus_id = GetDlgCtrlID(GetFocus()); }).key(VK_ESCAPE);
        EXPECT_EQ(DialogBox(0, row.dialog, 0, TestDialogProc), 1) << row.what;
        EXPECT_EQ(wparam_id, row.wparam_id) << row.what;
        EXPECT_EQ(focus_id, row.focus_id) << row.what;
    }
}

TEST_F(DialogTest, EndDialogInInitDialogEndsItBeforeItIsShown) {
    HWND dlg = 0;
    g_dialog = [&](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            dlg = h;
            // The dialog is over before its loop begins, so the script needs no step to end it.
            EndDialog(h, 5);
        }
        return m == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBox(0, "PLAIN", 0, TestDialogProc), 5);
    EXPECT_EQ(at(dlg, WM_SHOWWINDOW), -1);
    EXPECT_EQ(runtime.windows().count(), 0);
}

TEST_F(DialogTest, ClosingTheDialogIsItsCancel) {
    std::vector<WPARAM> commands;
    g_dialog = [&](HWND h, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_COMMAND) {
            commands.push_back(w);
            EndDialog(h, 0);
        }
        return m == WM_INITDIALOG || m == WM_COMMAND;
    };
    // Alt is held down round F4, as the key alone would not close the window.
    script.at(10).key_down(VK_MENU).key(VK_F4).key_up(VK_MENU);
    EXPECT_EQ(DialogBox(0, "PLAIN", 0, TestDialogProc), 0);
    // Comparing the whole vector also proves that the command came only once.
    EXPECT_EQ(commands, std::vector<WPARAM>{IDCANCEL}) << "Alt+F4 closes through IDCANCEL; the dialog decides";
}

TEST_F(DialogTest, TheSystemMenuOfASystemModalDialogClosesItAsItsCancel) {
    // The dialog's window is at (145, 74): its system-menu box is about (159, 84), and its
    // menu hangs from the client area's corner (150, 98), with Close the last of its lines.
    struct Row {
        const char* what;
        std::function<void()> input;
        // 77 when the dialog ended through IDCANCEL, 1 when it ended through OK.
        int result;
    };
    // The last three rows open the menu and leave it without choosing Close, so the final Enter
    // has to reach OK. In the row with Esc, the key must close the menu alone: if it got to the
    // dialog it would give 77. Two clicks 100 apart count as a double click and two 600 apart do
    // not, so the limit tested lies between them.
    const Row rows[] = {
        {"a click on the box, then on Close", [&] { script.move_to(159, 84).click().wait(10).move_to(180, 134).click(); }, 77},
        {"Alt+Space, then C", [&] { script.key_down(VK_MENU).key(VK_SPACE, ' ').key('C', 'c').key_up(VK_MENU); }, 77},
        {"Alt+Space, Down, Enter", [&] { script.key_down(VK_MENU).key(VK_SPACE, ' ').key_up(VK_MENU).key(VK_DOWN).key(VK_RETURN); }, 77},
        {"a double click on the box", [&] { script.move_to(159, 84).click().wait(100).click(); }, 77},
        {"two clicks on the box too far apart", [&] { script.move_to(159, 84).click().wait(600).click().wait(10).key(VK_RETURN); }, 1},
        {"Alt+Space, Esc, Enter", [&] { script.key_down(VK_MENU).key(VK_SPACE, ' ').key_up(VK_MENU).key(VK_ESCAPE).key(VK_RETURN); }, 1},
        {"a click on the box, one outside, Enter", [&] { script.move_to(159, 84).click().wait(10).move_to(600, 400).click().key(VK_RETURN); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<WPARAM> commands;
        // Set again for each row because it refers to that row's own commands.
        g_dialog = [&](HWND h, UINT m, WPARAM w, LPARAM) -> BOOL {
            if (m == WM_COMMAND) {
                commands.push_back(w);
                EndDialog(h, w == IDCANCEL ? 77 : 1);
            }
            return m == WM_INITDIALOG || m == WM_COMMAND;
        };
        script.wait(10);
        row.input();
        EXPECT_EQ(DialogBox(0, "SYSMENUMODAL", 0, TestDialogProc), row.result);
        // One command in all shows that opening or leaving the menu sent none of its own.
        EXPECT_EQ(commands.size(), 1u);
        EXPECT_EQ(runtime.windows().count(), 0) << "the menu is gone with the dialog";
    }
}

TEST_F(DialogTest, ASystemModalDialogTakesAllInput) {
    // "PLAIN" is the comparison: the same clicks reach the other window there, which proves that
    // only DS_SYSMODAL keeps them away in the second round.
    for (const char* name : {"PLAIN", "SYSMODAL"}) {
        SCOPED_TRACE(name);
        // at() finds the first match, so messages from the round before must not remain.
        log.clear();
        // At 320 the window lies under the click at (500, 200).
        HWND other = make_owner(320);
        // The dialog has no owner, so only system-modality keeps the other window's input away.
        g_dialog = [](HWND h, UINT m, WPARAM, LPARAM) -> BOOL {
            if (m == WM_COMMAND) EndDialog(h, 1);
            return m == WM_INITDIALOG || m == WM_COMMAND;
        };
        // The click on the other window activates it when it may; one on the dialog's
        // caption (at 150, 98 less its frame) brings the dialog back for the Enter.
        script.wait(10).move_to(500, 200).click().wait(10).move_to(170, 80).click().wait(10).key(VK_RETURN);
        EXPECT_EQ(DialogBox(0, name, 0, TestDialogProc), 1);
        bool clicked = at(other, WM_LBUTTONDOWN) >= 0;
        EXPECT_EQ(clicked, std::string(name) == "PLAIN");
        // The fixture lives through both rounds, so the window is removed before the next one is
        // made.
        DestroyWindow(other);
    }
}

TEST_F(DialogTest, AMessageBoxWithOkIgnoresEscAndEndsOnEnter) {
    HWND box = 0;
    bool still_up_after_esc = false;
    host::Rect r;
    script.at(10).call([&] {
        // MessageBox gives no handle to its caller, so the box is taken as the active window while
        // it is up. Its rectangle has to be copied now, since the window is gone when MessageBox
        // returns.
        box = GetActiveWindow();
        r = runtime.windows().get(box)->rect;
    });
    // The wait lets Esc be handled before the box is looked for. With OK as its only button the
    // box has no Cancel for Esc to choose.
    script.key(VK_ESCAPE).wait(10).call([&] { still_up_after_esc = IsWindow(box); });
    script.key(VK_RETURN);
    EXPECT_EQ(MessageBox(0, "Text", "Caption", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_TRUE(still_up_after_esc);
    // Equal margins on a screen 640 wide make the two edges add up to 640, as 220 and 420 would.
    EXPECT_EQ(r.left + r.right, 640) << "centred across the screen";
    EXPECT_EQ(runtime.windows().count(), 0);
}

}  // namespace
