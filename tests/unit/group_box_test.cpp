// Siblings stacked in template order: a group box created before the push button and the
// edit drawn inside it lies on top of them, answers HTTRANSPARENT and covers nothing, so
// clicks reach the controls and the box is painted beneath them. A child's WS_BORDER lies
// on the control's own rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/test_module.h"

namespace {

using host::InputScript;
using host::Rect;

// Runs a modal dialog on a memory display, drives it with scripted input, then checks what was
// drawn and which window got which message. The fixture's hook logs each window and message pair
// and StackedProc logs command ids, so a click can be followed from hit test to receiver.
// DialogBox returns only after the script's Escape has ended the dialog, so handles, pixels and
// the golden result are captured by script callbacks while it is up and checked afterwards.
constexpr int id_group = 30;
constexpr int id_field = 31;

const DLGITEMTEMPLATE16 items[] = {
    {id_group, "BUTTON", "&Group", 4, 4, 112, 40, BS_GROUPBOX | WS_CHILD | WS_VISIBLE},
    {IDOK, "BUTTON", "OK", 10, 18, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    // The edit reaches over the group box's right edge: the frame runs beneath it.
    {id_field, "EDIT", "edit", 60, 19, 64, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_CHILD | WS_VISIBLE},
};
const DLGTEMPLATE16 dialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_ABSALIGN, 8, 8, 130, 50, "Stacked",
                              8, "MS Sans Serif", items, 3};
const RESOURCE16 resources[] = {{RT_DIALOG, "STACKED", &dialog}, {0, 0, 0}};

struct Seen {
    std::vector<WPARAM> commands;
} g_seen;

BOOL CALLBACK StackedProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND) {
        // wParam is the bare control id, as in 16-bit Windows, where the notification code travels
        // in lParam. The edit's notifications are left out so that the list holds only the
        // button's and Escape's commands.
        if (wParam != id_field) g_seen.commands.push_back(wParam);
        // Only Cancel ends the dialog. OK is logged and leaves it open, so the script can go on
        // clicking after the button.
        if (wParam == IDCANCEL) EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

Rect window_rect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right, r.bottom};
}

const test::TestModule module({TEST_EXPORT(StackedProc)}, resources);

class GroupBox : public testing::Test {
protected:
    GroupBox() : display({400, 300}, script), runtime(display, host::Presentation::Windowed, {400, 300}) {
        runtime.set_module(module.definition());
        runtime.set_message_hook([this](HWND h, UINT m, WPARAM, LPARAM) { received.push_back({h, m}); });
        g_seen = {};
    }
    // Members are destroyed in reverse order, so received goes before runtime. Without this, a
    // message sent while the runtime shuts down would be pushed into a dead vector.
    ~GroupBox() override { runtime.set_message_hook(nullptr); }

    int count(HWND hwnd, UINT msg) const {
        int n = 0;
        for (const auto& r : received) n += r.first == hwnd && r.second == msg;
        return n;
    }

    InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    std::vector<std::pair<HWND, UINT>> received;
};

TEST_F(GroupBox, GoldenImageAndClicksThatPassThroughItToTheControls) {
    HWND dlg = 0, group = 0, push = 0, field = 0;
    std::string golden;
    HWND focus_after_field_click = 0;
    script.at(10).call([&] {
        dlg = GetActiveWindow();
        group = GetDlgItem(dlg, id_group);
        push = GetDlgItem(dlg, IDOK);
        field = GetDlgItem(dlg, id_field);
        golden = test::compare_golden("group-box", display, window_rect(dlg));
        Rect p = window_rect(push);
        Rect f = window_rect(field);
        Rect g = window_rect(group);
        // The button, the edit, then the group box's own frame below them.
        script.at(20).move_to((p.left + p.right) / 2, (p.top + p.bottom) / 2).click();
        // In dialog units the edit runs from 60 to 124 and the group box ends at 116, so a click
        // near the edit's left end lies under both.
        script.at(30).move_to(f.left + 4, (f.top + f.bottom) / 2).click();
        script.at(40).call([&] { focus_after_field_click = GetFocus(); });
        // bottom is exclusive, so bottom - 1 is the box's last pixel row. The button and the edit
        // end well above it.
        script.at(50).move_to(g.left + 20, g.bottom - 1).click();
        script.at(60).key(VK_ESCAPE);
    });
    EXPECT_EQ(DialogBox(0, "STACKED", 0, StackedProc), 0);
    EXPECT_EQ(golden, "");
    ASSERT_NE(group, 0);
    EXPECT_EQ(g_seen.commands, (std::vector<WPARAM>{IDOK, IDCANCEL}));
    EXPECT_EQ(count(push, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(count(field, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(focus_after_field_click, field);
    // A lower bound, because the pointer moves may cause hit tests of their own.
    EXPECT_GE(count(group, WM_NCHITTEST), 3) << "every click asks the group box first: it is on top";
    EXPECT_EQ(count(group, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(count(dlg, WM_LBUTTONDOWN), 1) << "a click on the frame goes to the dialog beneath it";
}

TEST_F(GroupBox, AnEditBorderLiesOnTheControlsRectangle) {
    Rect f;
    uint32_t black = 0x000000;
    uint32_t white = 0xFFFFFF;
    std::vector<uint32_t> probes;
    script.at(10).call([&] {
        f = window_rect(GetDlgItem(GetActiveWindow(), id_field));
        int mid = (f.top + f.bottom) / 2;
        probes = {display.pixel(f.left, mid),      display.pixel(f.left + 1, mid), display.pixel(f.right - 1, mid),
                  display.pixel(f.right - 2, mid), display.pixel(f.left + 5, f.top), display.pixel(f.left + 5, f.bottom - 1),
                  display.pixel(f.left - 1, mid)};
    });
    script.at(20).key(VK_ESCAPE);
    EXPECT_EQ(DialogBox(0, "STACKED", 0, StackedProc), 0);
    // Stops here if the callback never ran, before the subscripts below read an empty vector.
    ASSERT_EQ(probes.size(), 7u);
    EXPECT_EQ(probes[0], black) << "left edge of the control";
    EXPECT_EQ(probes[1], white) << "inside the left edge";
    EXPECT_EQ(probes[2], black) << "right edge";
    EXPECT_EQ(probes[3], white);
    EXPECT_EQ(probes[4], black) << "top edge";
    EXPECT_EQ(probes[5], black) << "bottom edge";
    EXPECT_EQ(probes[6], white) << "the dialog outside it";
}

}  // namespace
