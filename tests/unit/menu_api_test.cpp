// The menu calls on their own: building and changing menus item by item (by command, found
// in pop-ups too, and by position), the states and texts they report, the two forms of
// template, and menus going with the window whose bar they are.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/kernel/module_image.h"
#include "host/runtime.h"
#include "host/user/menu.h"
#include "host/user/window_manager.h"
#include "tests/support/test_module.h"

namespace {

// Handles nothing itself, so what the window test sees of bars and system menus is the host's
// default handling.
LRESULT CALLBACK MenuApiProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Lives at file level, so it outlasts the runtime of each test, which is given its definition.
const test::TestModule module({TEST_EXPORT(MenuApiProc)});

// GoogleTest builds a new fixture for each test, so no menu handle or count carries over from one
// test to the next.
class MenuApi : public testing::Test {
protected:
    MenuApi() : display({320, 240}, script), runtime(display, host::Presentation::FullScreen) {
        runtime.set_module(module.definition());
    }
    // The texts of a menu's items, "-" for a separator and ">" before a pop-up's.
    static std::string texts(HMENU m) {
        std::string out;
        // The count is -1 for a handle that is no menu, so the loop does not run and the result
        // looks like that of a menu without items.
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            char buf[64];
            GetMenuString(m, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
            UINT state = GetMenuState(m, static_cast<UINT>(i), MF_BYPOSITION);
            if (!out.empty()) out += "|";
            out += (state & MF_SEPARATOR) ? "-" : (state & MF_POPUP) ? std::string(">") + buf : std::string(buf);
        }
        return out;
    }
    // Declaration order matters: the display is built from the script and the runtime from the
    // display, so they must be constructed in this order.
    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
};

TEST_F(MenuApi, ItemsAreAddedChangedAndTakenAwayByCommandOrPosition) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 11, "&Open"));
    ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 13, "E&xit\tAlt+F4"));
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, file, "&File"));
    ASSERT_TRUE(AppendMenu(bar, MF_STRING, 20, "&Go"));
    // The call is stored and not run while the table is built. The menu named here is the one
    // whose texts are compared, which may differ from the one the call is given: inserting before
    // 13 through the bar changes the pop-up.
    struct Step {
        const char* what;
        std::function<BOOL()> call;
        BOOL result;
        HMENU menu;
        const char* texts;
    };
    // The steps build on each other, so their order is part of the test: 12 is inserted before it
    // is deleted, and position 1 of the pop-up is still the separator when it is removed. A
    // refused call must leave the texts of the step before.
    const Step steps[] = {
        {"the menus as built", [] { return TRUE; }, TRUE, bar, ">&File|&Go"},
        {"the pop-up as built", [] { return TRUE; }, TRUE, file, "&Open|-|E&xit\tAlt+F4"},
        {"inserted before a command of the pop-up, through the bar",
         [&] { return InsertMenu(bar, 13, MF_BYCOMMAND | MF_STRING, 12, "&Save"); }, TRUE, file,
         "&Open|-|&Save|E&xit\tAlt+F4"},
        {"inserted by position -1: at the end", [&] { return InsertMenu(bar, 0xFFFF, MF_BYPOSITION, 30, "&Help"); },
         TRUE, bar, ">&File|&Go|&Help"},
        {"changed by command", [&] { return ModifyMenu(bar, 20, MF_BYCOMMAND | MF_STRING, 21, "&Run"); }, TRUE, bar,
         ">&File|&Run|&Help"},
        {"no such command", [&] { return ModifyMenu(bar, 99, MF_BYCOMMAND, 1, "x"); }, FALSE, bar, ">&File|&Run|&Help"},
        {"removed by position", [&] { return RemoveMenu(file, 1, MF_BYPOSITION); }, TRUE, file,
         "&Open|&Save|E&xit\tAlt+F4"},
        {"deleted by command", [&] { return DeleteMenu(bar, 12, MF_BYCOMMAND); }, TRUE, file, "&Open|E&xit\tAlt+F4"},
        {"a pop-up that is no menu", [&] { return AppendMenu(bar, MF_POPUP, 0x7777, "&Bad"); }, FALSE, bar,
         ">&File|&Run|&Help"},
        {"a bitmap item is refused", [&] { return AppendMenu(bar, MF_BITMAP, 40, nullptr); }, FALSE, bar,
         ">&File|&Run|&Help"},
    };
    for (const Step& s : steps) {
        // The call has to run before the texts are read, since it makes the change they show.
        EXPECT_EQ(s.call(), s.result) << s.what;
        EXPECT_EQ(texts(s.menu), s.texts) << s.what;
    }
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // Position 1 now holds "&Run", a plain item, which has no pop-up to give.
    EXPECT_EQ(GetSubMenu(bar, 1), 0);
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFF) << "a pop-up has no id";
    // The id is 21 because the change by command replaced the id 20 along with the text.
    EXPECT_EQ(GetMenuItemID(bar, 1), 21);
    // A position past the end gives the same value as a pop-up, so the value alone does not tell
    // the two apart.
    EXPECT_EQ(GetMenuItemID(bar, 9), 0xFFFF);
    // The steps leave two items in the pop-up, "&Open" and "E&xit", hence the 2 in the high byte.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (2u << 8) | MF_POPUP) << "a pop-up's count in the high byte";
    EXPECT_EQ(GetMenuState(bar, 77, MF_BYCOMMAND), 0xFFFF);
    EXPECT_EQ(GetMenuItemCount(0x1234), -1);
    // The bar goes with its pop-ups.
    EXPECT_TRUE(DestroyMenu(bar));
    // Only the bar was destroyed, yet the pop-up's handle is dead too; a count of -1 is how these
    // tests recognise a menu that is gone.
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_FALSE(DestroyMenu(bar));
}

TEST_F(MenuApi, EnableAndCheckGiveThePreviousState) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "&One");
    AppendMenu(m, MF_STRING | MF_GRAYED | MF_CHECKED, 2, "&Two");
    struct Row {
        const char* what;
        std::function<long()> call;
        long before;
        UINT state_after;
    };
    // Each row starts from the state the last one left. Enabling reports only the grey or disabled
    // part and checking only the check mark: item One is disabled and checked when it is enabled
    // by position, yet the call gives MF_DISABLED and the check mark stays.
    const Row rows[] = {
        {"grey One", [m] { return EnableMenuItem(m, 1, MF_BYCOMMAND | MF_GRAYED); }, MF_ENABLED, MF_GRAYED},
        {"disable One", [m] { return EnableMenuItem(m, 1, MF_BYCOMMAND | MF_DISABLED); }, MF_GRAYED, MF_DISABLED},
        {"check One", [m] { return static_cast<long>(CheckMenuItem(m, 1, MF_BYCOMMAND | MF_CHECKED)); }, MF_UNCHECKED,
         MF_DISABLED | MF_CHECKED},
        {"enable One by position", [m] { return EnableMenuItem(m, 0, MF_BYPOSITION | MF_ENABLED); }, MF_DISABLED,
         MF_CHECKED},
        {"uncheck One", [m] { return static_cast<long>(CheckMenuItem(m, 1, MF_UNCHECKED)); }, MF_CHECKED, 0},
        {"no item 9", [m] { return EnableMenuItem(m, 9, MF_BYCOMMAND); }, -1, 0},
    };
    for (const Row& r : rows) {
        long before = r.call();
        if (r.before == -1) {
            // Narrowing to 16 bits accepts -1 whether it arrives as -1 or as 65535. The row's
            // state_after is not looked at, as there is no item to ask.
            EXPECT_EQ(static_cast<int16_t>(before), -1) << r.what;
            continue;
        }
        EXPECT_EQ(before, r.before) << r.what;
        EXPECT_EQ(GetMenuState(m, 1, MF_BYCOMMAND), r.state_after) << r.what;
    }
    EXPECT_EQ(GetMenuState(m, 2, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED | MF_CHECKED)) << "Two is untouched";
    DestroyMenu(m);
}

// The template of a resource script's MENU statement, as a table and in the binary form.
const MENUITEMTEMPLATE16 template_items[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 1, "&New"},
    {MF_POPUP, 0, "&Recent"},
    {MF_STRING | MF_END, 2, "One"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING | MF_GRAYED | MF_END, 3, "E&xit"},
    {MF_STRING | MF_END, 4, "&Go"},
};
// The table is flat, each pop-up followed by its own items, and MF_END marks the last item of a
// level: "One" closes "&Recent", "E&xit" closes "&File" and "&Go" closes the bar. The 7 must match
// the number of entries.
const MENUTEMPLATE16 menu_template{template_items, 7};

TEST_F(MenuApi, BothFormsOfTemplateMakeTheSameMenu) {
    std::string error;
    std::vector<uint8_t> binary = host::layout_menu_template(menu_template, error);
    ASSERT_EQ(error, "");
    HMENU from_binary = LoadMenuIndirect(binary.data());
    const RESOURCE16 resources[] = {{RT_MENU, "MAIN", &menu_template}, {nullptr, nullptr, nullptr}};
    runtime.set_resources(resources);
    // The resource is named "MAIN", so this also shows that the case of a name does not matter.
    HMENU from_table = LoadMenu(0, "main");
    for (HMENU m : {from_binary, from_table}) {
        ASSERT_NE(m, 0);
        EXPECT_EQ(texts(m), ">&File|&Go");
        HMENU file = GetSubMenu(m, 0);
        EXPECT_EQ(texts(file), "&New|>&Recent|-|E&xit");
        EXPECT_EQ(texts(GetSubMenu(file, 1)), "One");
        // The item carries MF_END in the template, but the state reported is MF_GRAYED alone.
        EXPECT_EQ(GetMenuState(m, 3, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED)) << "found inside the pop-ups";
    }
    EXPECT_EQ(LoadMenu(0, "OTHER"), 0);
    // Both menus go before the live count is taken, so that count is the baseline for the failed
    // loads below.
    DestroyMenu(from_binary);
    DestroyMenu(from_table);
    // A table whose level never ends, and a binary template of another version, make no
    // menu and leave nothing behind.
    const size_t live = host::menus(runtime).count();
    // "&New" ends the pop-up's level, but "&File" lacks MF_END and nothing follows it, so the
    // entries run out with the bar's level still open.
    const MENUITEMTEMPLATE16 open_ended[] = {{MF_POPUP, 0, "&File"}, {MF_STRING | MF_END, 1, "&New"}};
    const MENUTEMPLATE16 bad_table{open_ended, 2};
    const RESOURCE16 bad[] = {{RT_MENU, "BAD", &bad_table}, {nullptr, nullptr, nullptr}};
    runtime.set_resources(bad);
    EXPECT_EQ(LoadMenu(0, "BAD"), 0);
    // Only the version at the front changes; the rest is the template that loaded above, so the
    // refusal comes from the version alone.
    binary[0] = 1;
    EXPECT_EQ(LoadMenuIndirect(binary.data()), 0);
    // Equal counts show that no pop-up made before a failure stays behind.
    EXPECT_EQ(host::menus(runtime).count(), live);
}

TEST_F(MenuApi, AWindowsBarTakesRoomFromItsClientAreaAndGoesWithIt) {
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuApiProc;
    wc.lpszClassName = "MenuApi";
    ASSERT_TRUE(RegisterClass(&wc));
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&Go");
    HWND hwnd = CreateWindow("MenuApi", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, 0, bar, 0, 0);
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(GetMenu(hwnd), bar);
    RECT with{}, without{};
    GetClientRect(hwnd, &with);
    EXPECT_TRUE(SetMenu(hwnd, 0));
    GetClientRect(hwnd, &without);
    // A client rectangle starts at 0, so the difference of the bottoms is the difference in
    // height.
    EXPECT_EQ(without.bottom - with.bottom, GetSystemMetrics(SM_CYMENU)) << "the bar's height comes back";
    EXPECT_EQ(GetMenuItemCount(bar), 1) << "the menu taken off stays the program's";
    // Putting the bar back also ties it to the window again, which the check after DestroyWindow
    // depends on.
    EXPECT_TRUE(SetMenu(hwnd, bar));
    GetClientRect(hwnd, &without);
    EXPECT_EQ(without.bottom, with.bottom);
    HMENU system = GetSystemMenu(hwnd, FALSE);
    EXPECT_EQ(GetMenuItemCount(system), 7) << "Restore, Move, Size, Minimize, Maximize, a separator, Close";
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), 0);
    EXPECT_EQ(GetMenuItemCount(system), -1) << "the window's copy is thrown away";
    // The reset made the old handle useless, so a new copy is fetched for the last check to watch.
    system = GetSystemMenu(hwnd, FALSE);
    // Made with WS_MAXIMIZE, a window starts maximized: its frame just off the screen.
    HWND big = CreateWindow("MenuApi", "", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | WS_VISIBLE, 10, 10, 100, 80, 0, 0, 0, 0);
    RECT r{};
    GetWindowRect(big, &r);
    EXPECT_TRUE(IsZoomed(big));
    // The position and size asked for, 10, 10, 100 and 80, give way to the 320-pixel screen
    // widened by one frame on either side.
    EXPECT_EQ(r.left, -GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.right, 320 + GetSystemMetrics(SM_CXFRAME));
    DestroyWindow(big);
    DestroyWindow(hwnd);
    EXPECT_EQ(GetMenuItemCount(bar), -1) << "the bar goes with the window";
    EXPECT_EQ(GetMenuItemCount(system), -1) << "and so does its system menu";
}

}  // namespace
