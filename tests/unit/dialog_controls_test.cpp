// Check boxes, disabled controls and nested modal dialogs on the memory display: an automatic
// check box toggles before BN_CLICKED and a plain one does not; disabled controls take no
// input and Tab, the arrows and mnemonics pass them by; a dialog in the system font is laid
// out in its 8 x 16 base units from the screen's corner; and a dialog opened from a dialog,
// with a message box opened from it, gives the enabling, activation and focus back level by
// level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/test_module.h"

namespace {

using host::InputScript;
using host::MouseButton;

constexpr int id_first = 10;
constexpr int id_second = 11;
constexpr int id_auto = 12;
constexpr int id_plain = 13;
constexpr int id_gone = 14;
constexpr int id_last = 15;
constexpr int id_box = 20;

// In the system font (no font named), with no owner: from the screen's corner.
const DLGITEMTEMPLATE16 outer_items[] = {
    {id_first, "BUTTON", "&First", 4, 4, 40, 12, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {id_second, "BUTTON", "&Second", 48, 4, 40, 12, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {id_auto, "BUTTON", "&Automatic", 4, 20, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {id_plain, "BUTTON", "&Plain", 4, 32, 60, 10, BS_CHECKBOX | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {id_gone, "BUTTON", "&Gone", 4, 44, 40, 12,
     BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_DISABLED | WS_CHILD | WS_VISIBLE},
    {id_last, "BUTTON", "&Last", 48, 44, 40, 12, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
const DLGTEMPLATE16 outer = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, 28, 100, 60, "Outer", 0, nullptr,
                             outer_items, 6};
const DLGITEMTEMPLATE16 inner_items[] = {
    {IDOK, "BUTTON", "OK", 4, 4, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {id_box, "BUTTON", "&Box", 48, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
const DLGTEMPLATE16 inner = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 14, 27, 92, 22, "Inner",
                             8, "MS Sans Serif", inner_items, 2};
const RESOURCE16 resources[] = {{RT_DIALOG, "OUTER", &outer}, {RT_DIALOG, "INNER", &inner}, {0, 0, 0}};

std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> g_outer;
std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> g_inner;

BOOL CALLBACK OuterProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_outer ? g_outer(h, m, w, l) : FALSE; }
BOOL CALLBACK InnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return g_inner ? g_inner(h, m, w, l) : FALSE; }

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

const test::TestModule module({TEST_EXPORT(OuterProc), TEST_EXPORT(InnerProc), TEST_EXPORT(PlainProc)}, resources);

class DialogControlsTest : public testing::Test {
protected:
    DialogControlsTest() : display({640, 480}, script), runtime(display, host::Presentation::Windowed) {
        runtime.set_module(module.definition());
    }
    ~DialogControlsTest() override {
        g_outer = nullptr;
        g_inner = nullptr;
    }

    // Runs the outer dialog with the script; Esc at the end closes it.
    int run_outer(std::vector<std::string>& events) {
        g_outer = [&events, this](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL {
            if (m == WM_INITDIALOG) {
                dlg = h;
                return TRUE;
            }
            if (m != WM_COMMAND) return FALSE;
            if (w == IDCANCEL) {
                EndDialog(h, 7);
                return TRUE;
            }
            if (HIWORD(l) == BN_CLICKED) {
                std::string e = "clicked " + std::to_string(w);
                if (w == id_auto || w == id_plain) e += " checked " + std::to_string(IsDlgButtonChecked(h, static_cast<int>(w)));
                events.push_back(e);
            }
            return TRUE;
        };
        script.wait(10).key(VK_ESCAPE);
        return DialogBox(0, "OUTER", 0, OuterProc);
    }

    int focus_id() const { return GetDlgCtrlID(GetFocus()); }

    InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    HWND dlg = 0;
};

TEST_F(DialogControlsTest, TheSystemFontDialogUsesItsBaseUnitsFromTheScreensCorner) {
    RECT client{};
    POINT origin{};
    script.at(10).call([&] {
        GetClientRect(dlg, &client);
        ClientToScreen(dlg, &origin);
    });
    std::vector<std::string> events;
    EXPECT_EQ(run_outer(events), 7);
    EXPECT_EQ(LOWORD(GetDialogBaseUnits()), 8);
    EXPECT_EQ(HIWORD(GetDialogBaseUnits()), 16);
    EXPECT_EQ(origin.x, 16) << "8 dialog units from the screen's left";
    EXPECT_EQ(origin.y, 56) << "28 dialog units from the screen's top";
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 120);
}

TEST_F(DialogControlsTest, CheckBoxesToggleBeforeTheClickIsTold) {
    std::vector<int> states;
    script.at(10).key(VK_TAB).key(VK_TAB).wait(5);  // First, Second, then the automatic box
    script.call([&] { states.push_back(focus_id()); });
    script.key(VK_SPACE, ' ');                                   // checks it
    script.key_down(VK_MENU).key('A', 'a').key_up(VK_MENU);      // its mnemonic clears it
    script.key_down(VK_MENU).key('P', 'p').key_up(VK_MENU);      // the plain box: told, not toggled
    script.wait(5).call([&] {
        states.push_back(focus_id());
        CheckDlgButton(dlg, id_plain, 5);
        states.push_back(static_cast<int>(IsDlgButtonChecked(dlg, id_plain)));
        CheckDlgButton(dlg, id_first, 1);
        states.push_back(static_cast<int>(IsDlgButtonChecked(dlg, id_first)));
    });
    // The automatic box's square: the dialog's client area is at (16, 56), the box at (8, 40) in it.
    script.wait(10).move_to(29, 106).click();
    std::vector<std::string> events;
    run_outer(events);
    EXPECT_EQ(events, (std::vector<std::string>{"clicked 12 checked 1", "clicked 12 checked 0", "clicked 13 checked 0",
                                                "clicked 12 checked 1"}));
    EXPECT_EQ(states, (std::vector<int>{id_auto, id_plain, 1, 0}))
        << "the mnemonic focuses the box; any non-zero checks; a push button keeps no check";
}

TEST_F(DialogControlsTest, DisabledControlsAreSkippedAndTakeNoInput) {
    std::vector<int> tab_order;
    script.at(10);
    // Calls and keys are kept apart in time, so each key is handled before the next look.
    for (int i = 0; i < 4; ++i) script.call([&] { tab_order.push_back(focus_id()); }).key(VK_TAB).wait(5);
    // The arrows in the group of "Gone" and "Last" pass "Gone" by; Tab then wraps round.
    script.call([&] { tab_order.push_back(focus_id()); }).key(VK_LEFT).wait(5).call([&] { tab_order.push_back(focus_id()); });
    script.key(VK_TAB).wait(5).call([&] { tab_order.push_back(focus_id()); });
    bool redraw_asked = false;
    script.key_down(VK_MENU).key('G', 'g').key_up(VK_MENU);  // nothing: "Gone" is disabled
    // "Gone" at (8, 88) in the client area at (16, 56): 80 x 24.
    script.wait(10).move_to(64, 156).click().wait(5);
    script.call([&] {
        HWND last = GetDlgItem(dlg, id_last);
        UpdateWindow(last);
        EnableWindow(last, FALSE);
        redraw_asked = !runtime.windows().get(last)->update.empty();
        EnableWindow(GetDlgItem(dlg, id_gone), TRUE);
    });
    script.key_down(VK_MENU).key('G', 'g').key_up(VK_MENU);  // now it answers
    std::vector<std::string> events;
    run_outer(events);
    EXPECT_EQ(tab_order, (std::vector<int>{id_first, id_second, id_auto, id_plain, id_last, id_last, id_first}));
    EXPECT_TRUE(redraw_asked) << "EnableWindow redraws the control";
    EXPECT_EQ(events, (std::vector<std::string>{"clicked 14"}));
}

TEST_F(DialogControlsTest, NestedModalDialogsGiveEnablingActivationAndFocusBack) {
    struct Seen {
        bool outer_enabled, inner_enabled;
        HWND active;
        int focus;
    };
    std::vector<Seen> seen;
    HWND inner_dlg = 0;
    HWND box = 0;
    auto note = [&] {
        seen.push_back({IsWindowEnabled(dlg) != FALSE, inner_dlg && IsWindowEnabled(inner_dlg), GetActiveWindow(),
                        focus_id()});
    };
    g_inner = [&](HWND h, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) {
            inner_dlg = h;
            return TRUE;
        }
        if (m == WM_COMMAND && w == id_box) {
            MessageBox(h, "Deeper", "Box", MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
        }
        if (m == WM_COMMAND && (w == IDOK || w == IDCANCEL)) {
            EndDialog(h, static_cast<int>(w));
            return TRUE;
        }
        return FALSE;
    };
    std::vector<std::string> events;
    script.at(10).key(VK_TAB);  // the focus on "Second"
    script.call([&] {
        // "Second" opens the inner dialog, owned by the outer one.
        g_outer = [&, base = g_outer](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL {
            if (m == WM_COMMAND && w == id_second) {
                DialogBox(0, "INNER", h, InnerProc);
                return TRUE;
            }
            return base(h, m, w, l);
        };
    });
    script.key(VK_SPACE, ' ').wait(10).call(note);            // 0: inside the inner dialog
    script.key(VK_TAB).key(VK_RETURN).wait(10).call([&] {     // "&Box" pressed: the message box
        box = GetActiveWindow();
        note();                                               // 1
    });
    script.key(VK_RETURN).wait(10).call(note);                // 2: the box closed
    script.key(VK_ESCAPE).wait(10).call(note);                // 3: the inner dialog closed
    run_outer(events);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].outer_enabled);
    EXPECT_EQ(seen[0].active, inner_dlg);
    EXPECT_FALSE(seen[1].outer_enabled);
    EXPECT_FALSE(seen[1].inner_enabled) << "the box's owner is disabled";
    EXPECT_NE(box, inner_dlg);
    EXPECT_TRUE(seen[2].inner_enabled);
    EXPECT_EQ(seen[2].active, inner_dlg);
    EXPECT_EQ(seen[2].focus, id_box) << "the focus is back on the button that opened the box";
    EXPECT_TRUE(seen[3].outer_enabled);
    EXPECT_EQ(seen[3].active, dlg);
    EXPECT_EQ(seen[3].focus, id_second) << "the focus is back on the button that opened the inner dialog";
    EXPECT_EQ(runtime.windows().count(), 0);
}

TEST_F(DialogControlsTest, CheckBoxLook) {
    std::string result = "not compared";
    script.at(10).key(VK_TAB).key(VK_TAB).key(VK_SPACE, ' ').wait(5).call([&] {
        EnableWindow(GetDlgItem(dlg, id_plain), FALSE);
        CheckDlgButton(dlg, id_plain, 1);
    });
    script.wait(10).call([&] {
        RECT r;
        GetWindowRect(dlg, &r);
        result = test::compare_golden("check-boxes", display, {r.left, r.top, r.right, r.bottom});
    });
    std::vector<std::string> events;
    run_outer(events);
    EXPECT_EQ(result, "");
}

}  // namespace

TEST_F(DialogControlsTest, AWindowBroughtToTheFrontIsPaintedWhereItWasCovered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);  // white
    wc.lpszClassName = "White";
    RegisterClass(&wc);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1);  // navy
    wc.lpszClassName = "Navy";
    RegisterClass(&wc);
    HWND below = CreateWindow("White", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, 0);
    HWND above = CreateWindow("Navy", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0, 0, 0, 0);
    uint32_t before = 0;
    uint32_t after = 0;
    script.at(10).call([&] { before = display.pixel(150, 150); });
    // A press on the part of the white window still in view brings it to the front.
    script.move_to(50, 50).click().wait(10).call([&] { after = display.pixel(150, 150); });
    script.wait(10).call([] { PostQuitMessage(0); });
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    EXPECT_EQ(before, 0x000080u) << "the navy window on top";
    EXPECT_EQ(after, 0xFFFFFFu) << "the white one painted over it once in front";
    EXPECT_EQ(GetActiveWindow(), below);
    DestroyWindow(above);
    DestroyWindow(below);
}
