// The dialog manager's keyboard interface, driven through DialogBox on the memory display
// with a template of its own: Tab order, the arrows in a group, Enter, Esc, mnemonics and
// the default button's border following the focus.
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

// None of the three is 1 or 2, the values of IDOK and IDCANCEL, so every lookup by id finds a
// single control.
constexpr int id_label = 10;
constexpr int id_name = 11;
constexpr int id_apply = 3;

// The order of the entries is the Tab order. The label has no WS_TABSTOP, so the edit is the first
// stop. WS_GROUP on OK closes the label's group and opens one that runs to the end, so the arrows
// go round OK, Cancel and Apply without reaching the edit. OK has no mnemonic of its own.
const DLGITEMTEMPLATE16 items[] = {
    {id_label, "STATIC", "&Name:", 4, 6, 30, 10, SS_LEFT | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {id_name, "EDIT", "", 36, 4, 80, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_CHILD | WS_VISIBLE},
    {IDOK, "BUTTON", "OK", 4, 24, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {IDCANCEL, "BUTTON", "&Cancel", 48, 24, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {id_apply, "BUTTON", "&Apply", 92, 24, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
// The closing 5 is the number of entries in items and has to change with them.
const DLGTEMPLATE16 dialog = {WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 10, 10, 140, 44, "Keys", 8,
                              "MS Sans Serif", items, 5};
const RESOURCE16 resources[] = {{RT_DIALOG, "KEYS", &dialog}, {0, 0, 0}};

// Points into the Outcome of the run_keys call in progress and is null at other times, which
// KeysProc checks before it records anything.
std::vector<int>* g_commands = nullptr;

// TRUE for WM_INITDIALOG lets the dialog manager place the first focus. In the 16-bit WM_COMMAND
// the id is in wParam and the notification code in the high word of lParam. A click is only
// recorded and never ends the dialog, so its state can still be read after Enter or Esc.
BOOL CALLBACK KeysProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) return TRUE;
    // Button clicks only; the edit's notifications are not what the keys are about.
    if (msg == WM_COMMAND && HIWORD(lParam) == BN_CLICKED && g_commands) {
        g_commands->push_back(static_cast<int>(wParam));
        return TRUE;
    }
    return FALSE;
}

struct Outcome {
    int focus_id = 0;
    std::vector<int> commands;
    int default_styled = 0;  // the button drawn with the heavy border
    std::string name;
};

const test::TestModule module({TEST_EXPORT(KeysProc)}, resources);

// The input is scripted first and played while DialogBox runs its loop. The last step of the
// script reads the dialog and ends it, since the windows are gone once DialogBox returns. Each
// call has its own display and runtime, so no focus or text is carried from one row to the next.
Outcome run_keys(const std::function<void(InputScript&)>& keys) {
    InputScript script;
    host::MemoryDisplay display({640, 480}, script);
    host::Runtime runtime(display, host::Presentation::Windowed);
    runtime.set_module(module.definition());
    Outcome out;
    g_commands = &out.commands;
    script.at(10);
    keys(script);
    // The wait lets the loop handle the last key before the state is read.
    script.wait(10).call([&] {
        HWND focus = GetFocus();
        out.focus_id = GetDlgCtrlID(focus);
        // The dialog's handle is kept nowhere, so it is found from the control with the focus.
        HWND dlg = runtime.windows().top_level_of(focus);
        for (int id : {IDOK, IDCANCEL, id_apply}) {
            host::Window* w = runtime.windows().get(GetDlgItem(dlg, id));
            // The low four bits of a button's style are its type: 1 is BS_DEFPUSHBUTTON and 0 a
            // plain push button. Zero in default_styled means that none of the three had the
            // border.
            if (w && (w->style & 0x0F) == BS_DEFPUSHBUTTON) out.default_styled = id;
        }
        char name[32] = {};
        GetDlgItemText(dlg, id_name, name, sizeof name);
        out.name = name;
        // No control has the id 7, so this result shows that the dialog ended here.
        EndDialog(dlg, 7);
        // Something for the dialog's loop to wake up to after the flag is set.
        PostMessage(dlg, WM_NULL, 0, 0);
    });
    int result = DialogBox(0, "KEYS", 0, KeysProc);
    // The vector belongs to this call, so the pointer must not outlive it.
    g_commands = nullptr;
    EXPECT_EQ(result, 7);
    return out;
}

TEST(DialogKeys, KeyboardInterface) {
    struct Row {
        const char* name;
        std::function<void(InputScript&)> keys;
        int focus_id;
        std::vector<int> commands;
        int default_styled;
        const char* typed;
    };
    auto shift_tab = [](InputScript& s) { s.key_down(VK_SHIFT).key(VK_TAB).key_up(VK_SHIFT); };
    // Turns a small letter into its virtual key, which is the capital's code: 'c' gives 'C'. It
    // holds for a to z only.
    auto alt = [](InputScript& s, char c) { s.key_down(VK_MENU).key(static_cast<uint8_t>(c - 'a' + 'A'), c).key_up(VK_MENU); };
    // Each row gives the focus, the clicks, the bordered button and the edit's text after its
    // keys. Four Tabs go from the edit to OK, Cancel, Apply and back to the edit, where the border
    // returns to OK. A mnemonic can click a button without moving the focus: in the row that types
    // "a" on OK, Apply is clicked and OK keeps both focus and border.
    const Row rows[] = {
        {"first tab stop has the focus", [](InputScript&) {}, id_name, {}, IDOK, ""},
        {"Tab", [](InputScript& s) { s.key(VK_TAB); }, IDOK, {}, IDOK, ""},
        {"Tab twice", [](InputScript& s) { s.key(VK_TAB).key(VK_TAB); }, IDCANCEL, {}, IDCANCEL, ""},
        {"Tab round to the start", [](InputScript& s) { s.key(VK_TAB).key(VK_TAB).key(VK_TAB).key(VK_TAB); }, id_name, {}, IDOK, ""},
        {"Shift+Tab wraps to the last", shift_tab, id_apply, {}, id_apply, ""},
        {"Enter in the edit gives the default", [](InputScript& s) { s.key(VK_RETURN); }, id_name, {IDOK}, IDOK, ""},
        {"Enter with the focus on Cancel", [](InputScript& s) { s.key(VK_TAB).key(VK_TAB).key(VK_RETURN); }, IDCANCEL, {IDCANCEL}, IDCANCEL, ""},
        {"Esc", [](InputScript& s) { s.key(VK_ESCAPE); }, id_name, {IDCANCEL}, IDOK, ""},
        {"Alt+C presses Cancel", [&](InputScript& s) { alt(s, 'c'); }, id_name, {IDCANCEL}, IDOK, ""},
        {"Alt+N on a label focuses the edit it labels", [&](InputScript& s) { s.key(VK_TAB); alt(s, 'n'); }, id_name, {}, IDOK, ""},
        {"a plain letter is typed in the edit", [](InputScript& s) { s.type("ca"); }, id_name, {}, IDOK, "ca"},
        {"a plain letter is a mnemonic on a button", [](InputScript& s) { s.key(VK_TAB).type("a"); }, IDOK, {id_apply}, IDOK, ""},
        {"Right moves inside the button group", [](InputScript& s) { s.key(VK_TAB).key(VK_RIGHT); }, IDCANCEL, {}, IDCANCEL, ""},
        {"Left wraps inside the group", [](InputScript& s) { s.key(VK_TAB).key(VK_LEFT); }, id_apply, {}, id_apply, ""},
        {"Space clicks the focused button", [](InputScript& s) { s.key(VK_TAB).key(VK_TAB).key(VK_SPACE, ' '); }, IDCANCEL, {IDCANCEL}, IDCANCEL, ""},
    };
    int n = 0;
    for (const Row& row : rows) {
        ++n;
        Outcome o = run_keys(row.keys);
        EXPECT_EQ(o.focus_id, row.focus_id) << "row " << n << ": " << row.name << ": focus";
        EXPECT_EQ(o.commands, row.commands) << "row " << n << ": " << row.name << ": commands";
        EXPECT_EQ(o.default_styled, row.default_styled) << "row " << n << ": " << row.name << ": heavy border";
        EXPECT_EQ(o.name, row.typed) << "row " << n << ": " << row.name << ": text";
    }
}

TEST(DialogKeys, AMissingTemplateGivesMinusOne) {
    InputScript script;
    host::MemoryDisplay display({640, 480}, script);
    host::Runtime runtime(display, host::Presentation::Windowed);
    runtime.set_module(module.definition());
    // The module's only dialog is "KEYS", so no window is made and no loop is entered; the empty
    // script would have nothing to end one with.
    EXPECT_EQ(DialogBox(0, "NO_SUCH_DIALOG", 0, KeysProc), -1);
    EXPECT_EQ(runtime.windows().count(), 0);
}

}  // namespace
