// The edit and button controls inside a dialog on the memory display: typing, the limit,
// selection and the editing keys; a button pressed with the mouse and released inside or
// outside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/test_module.h"

namespace {

using host::InputScript;
using host::MouseButton;

constexpr int id_field = 20;
constexpr int id_push = 21;

// Positions and sizes are in dialog units, which this font scales by 6/4 across and 13/8 down. The
// button's x of 4 becomes 6 pixels, so 5 + 6 = 11, and its y of 24 becomes 39, so 24 + 39 = 63.
// The mouse tests click at fixed screen points, so changing the layout, font or styles moves the
// targets. The edit comes first so that it gets the initial focus and the scripted typing.
const DLGITEMTEMPLATE16 items[] = {
    {id_field, "EDIT", "", 4, 4, 80, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_CHILD | WS_VISIBLE},
    {id_push, "BUTTON", "Push", 4, 24, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
// At the screen's corner: the client area starts at (5, 24) and the button at (11, 63).
const DLGTEMPLATE16 dialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_ABSALIGN, 0, 0, 100, 44, "Controls",
                              8, "MS Sans Serif", items, 2};
const RESOURCE16 resources[] = {{RT_DIALOG, "CONTROLS", &dialog}, {0, 0, 0}};

// The dialog procedure has no context argument, so a run's settings reach it through these
// globals, which must be set before DialogBox sends WM_INITDIALOG. Zero leaves the edit's own
// limit alone.
int g_limit = 0;
// Unlike the limit, this is not reset by run(), so a test that sets it must put it back to null.
const char* g_initial = nullptr;
std::vector<std::string>* g_events = nullptr;

// Returning TRUE from WM_INITDIALOG leaves the choice of focus to the dialog manager, which picks
// the first tab stop, the edit.
BOOL CALLBACK ControlsProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        if (g_limit) SendDlgItemMessage(hDlg, id_field, EM_LIMITTEXT, g_limit, 0);
        if (g_initial) SetDlgItemText(hDlg, id_field, g_initial);
        return TRUE;
    }
    // In the 16-bit message layout wParam is the control's id and the notification code is the
    // high word of lParam.
    if (msg == WM_COMMAND && g_events) {
        if (wParam == id_push && HIWORD(lParam) == BN_CLICKED) g_events->push_back("clicked");
        if (wParam == id_field && HIWORD(lParam) == EN_MAXTEXT) g_events->push_back("maxtext");
        return TRUE;
    }
    return FALSE;
}

// The selection starts at -1, a value LOWORD and HIWORD cannot give, so a run whose final read
// never happened cannot pass for a caret at 0.
struct Outcome {
    std::string text;
    int sel_start = -1, sel_end = -1;
    std::vector<std::string> events;
};

const test::TestModule module({TEST_EXPORT(ControlsProc)}, resources);

// Everything is queued on the script first and played while DialogBox runs its loop. When act is
// called dlg is therefore still 0; act may only use it inside a call() step, which reads it
// through the reference later.
Outcome run(const std::function<void(InputScript&, HWND&)>& act, int limit = 0) {
    InputScript script;
    host::MemoryDisplay display({640, 480}, script);
    host::Runtime runtime(display, host::Presentation::Windowed);
    runtime.set_module(module.definition());
    Outcome out;
    g_limit = limit;
    g_events = &out.events;
    HWND dlg = 0;
    script.at(10).call([&] { dlg = runtime.windows().top_level().front(); });
    act(script, dlg);
    // The text and selection must be read before EndDialog, while the controls still exist.
    // EM_GETSEL packs the start in the low word and the end in the high word, so 0 to 3 comes back
    // as 0x00030000.
    script.wait(10).call([&] {
        char text[80] = {};
        GetDlgItemText(dlg, id_field, text, sizeof text);
        out.text = text;
        DWORD sel = static_cast<DWORD>(SendDlgItemMessage(dlg, id_field, EM_GETSEL, 0, 0));
        out.sel_start = LOWORD(sel);
        out.sel_end = HIWORD(sel);
        EndDialog(dlg, 1);
        // Something for the dialog's loop to wake up to after the flag is set.
        PostMessage(dlg, WM_NULL, 0, 0);
    });
    EXPECT_EQ(DialogBox(0, "CONTROLS", 0, ControlsProc), 1);
    // The pointer refers to this call's local result, so it must not outlive the call.
    g_events = nullptr;
    return out;
}

TEST(Edit, TypingAndEditingKeys) {
    struct Row {
        const char* name;
        std::function<void(InputScript&)> keys;
        const char* text;
        int sel_start, sel_end;
    };
    auto shifted = [](InputScript& s, uint8_t vk) { s.key_down(VK_SHIFT).key(vk).key_up(VK_SHIFT); };
    // Each row gets a fresh dialog. In the collapse row the caret is at 4 after "abcd", two
    // shifted Lefts select 2 to 4, and the plain Left lands on 2, not 1.
    const Row rows[] = {
        {"typing", [](InputScript& s) { s.type("hello"); }, "hello", 5, 5},
        {"Backspace", [](InputScript& s) { s.type("hello").key(VK_BACK, '\b'); }, "hell", 4, 4},
        {"Backspace at the start does nothing", [](InputScript& s) { s.type("hi").key(VK_HOME).key(VK_BACK, '\b'); }, "hi", 0, 0},
        {"Delete after Left", [](InputScript& s) { s.type("abc").key(VK_LEFT).key(VK_LEFT).key(VK_DELETE); }, "ac", 1, 1},
        {"Delete at the end does nothing", [](InputScript& s) { s.type("abc").key(VK_DELETE); }, "abc", 3, 3},
        {"Home then typing inserts", [](InputScript& s) { s.type("bc").key(VK_HOME).type("a"); }, "abc", 1, 1},
        {"Shift+Home selects back to the start", [&](InputScript& s) { s.type("abc"); shifted(s, VK_HOME); }, "abc", 0, 3},
        {"typing replaces the selection", [&](InputScript& s) { s.type("abc"); shifted(s, VK_LEFT); s.type("x"); }, "abx", 3, 3},
        {"Left collapses a selection to its start", [&](InputScript& s) { s.type("abcd"); shifted(s, VK_LEFT); shifted(s, VK_LEFT); s.key(VK_LEFT); }, "abcd", 2, 2},
        {"Backspace deletes the selection", [&](InputScript& s) { s.type("abcd"); shifted(s, VK_HOME); s.key(VK_BACK, '\b'); }, "", 0, 0},
        {"control characters are not typed", [](InputScript& s) { s.key('X', '\x01').type("a"); }, "a", 1, 1},
    };
    int n = 0;
    for (const Row& row : rows) {
        ++n;
        Outcome o = run([&](InputScript& s, HWND&) { row.keys(s); });
        EXPECT_EQ(o.text, row.text) << "row " << n << ": " << row.name;
        EXPECT_EQ(o.sel_start, row.sel_start) << "row " << n << ": " << row.name << ": selection start";
        EXPECT_EQ(o.sel_end, row.sel_end) << "row " << n << ": " << row.name << ": selection end";
    }
}

TEST(Edit, TheLimitRefusesTypingButNotTheProgramsText) {
    // Of seven keys, "a" to "e" fill the limit and "f" and "g" are refused, giving two
    // notifications.
    Outcome typed = run([](InputScript& s, HWND&) { s.type("abcdefg"); }, 5);
    EXPECT_EQ(typed.text, "abcde");
    EXPECT_EQ(typed.events, (std::vector<std::string>{"maxtext", "maxtext"})) << "each refused key says so";

    // Text set by the program is kept whole; the user can delete but not add.
    Outcome set = run(
        [](InputScript& s, HWND& dlg) {
            // The 16 characters already exceed the limit of 5, so "x" is refused and Backspace
            // then removes the final "e".
            s.call([&] { SetDlgItemText(dlg, id_field, "longer than five"); }).key(VK_END).type("x").key(VK_BACK, '\b');
        },
        5);
    EXPECT_EQ(set.text, "longer than fiv");
}

TEST(Edit, TheFirstFocusSelectsTheTextAndTypingReplacesIt) {
    // The text is set during WM_INITDIALOG, before the edit gets the focus, so the selection
    // covers all six characters.
    g_initial = "preset";
    Outcome at_start = run([](InputScript&, HWND&) {});
    Outcome typed = run([](InputScript& s, HWND&) { s.type("new"); });
    g_initial = nullptr;
    EXPECT_EQ(at_start.text, "preset");
    EXPECT_EQ(at_start.sel_start, 0);
    EXPECT_EQ(at_start.sel_end, 6);
    EXPECT_EQ(typed.text, "new");
}

TEST(Button, AClickCountsOnlyWhenReleasedOverIt) {
    // The button is at (11, 63) to (71, 86) on the screen.
    Outcome inside = run([](InputScript& s, HWND&) { s.move_to(30, 70).click(); });
    EXPECT_EQ(inside.events, (std::vector<std::string>{"clicked"}));
    // The point (200, 200) lies outside the whole dialog, so the button learns of the release only
    // by holding the mouse capture.
    Outcome outside = run([](InputScript& s, HWND&) {
        s.move_to(30, 70).button_down(MouseButton::Left).move_to(200, 200).button_up(MouseButton::Left);
    });
    EXPECT_TRUE(outside.events.empty()) << "released away from it";
    Outcome back = run([](InputScript& s, HWND&) {
        s.move_to(30, 70).button_down(MouseButton::Left).move_to(200, 200).move_to(40, 75).button_up(MouseButton::Left);
    });
    EXPECT_EQ(back.events, (std::vector<std::string>{"clicked"})) << "moved away and back while held";
}

}  // namespace
