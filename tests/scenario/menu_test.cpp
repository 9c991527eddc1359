// A window's menu bar worked with the mouse and the keys: the messages the window gets, in
// order (WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUCHAR, WM_COMMAND), and the
// command it is given, for opening, moving, picking, cancelling, mnemonics and greyed items.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/user/window_manager.h"
#include "tests/support/in_child.h"
#include "tests/support/menu_window.h"
#include "tests/support/message_log.h"
#include "tests/support/scenario.h"
#include "tests/support/setup_run.h"

namespace {

using test::any;
using test::Expect;
using test::menu_window;
using test::Scenario;
using test::Sequence;

// The scripts rest the cursor at (600, 450), outside this rectangle, while (200, 200) and (300,
// 250) are inside it. Changing the rectangle means checking those points again.
const host::Rect place{40, 30, 440, 330};

// WM_COMMAND is in the filter so that its place after the closing WM_MENUSELECT is checked as
// well. A message not listed here cannot make a sequence fail.
constexpr UINT menu_messages[] = {WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUCHAR, WM_COMMAND};

// The window's share of the menu messages.
test::MessageLog menu_log(const Scenario& s) {
    // The log is narrowed by message and then by window. The window's handle is read from the
    // record, so this has to be called after the run has filled both.
    test::MessageLog only = test::only_messages(s.messages(), {std::begin(menu_messages), std::end(menu_messages)});
    return test::only_window(only, menu_window().hwnd);
}

// The expected entries, from the window's menus as its WinMain made them.
Expect init() { return {WM_INITMENU, menu_window().bar, 0}; }
// The low word is the pop-up's position in the menu that holds it: 0 for File, 1 for View, 4 for
// Recent. FALSE in the high word says it is not the system menu.
Expect popup(HMENU m, int index) { return {WM_INITMENUPOPUP, m, MAKELPARAM(index, FALSE)}; }
// An item that opens a pop-up has no command id, so the first parameter carries the pop-up's
// handle. The flags go in the low word and the bar that holds the item in the high word.
Expect bar_select(HMENU m, UINT flags) { return {WM_MENUSELECT, m, MAKELPARAM(MF_POPUP | MF_HILITE | flags, menu_window().bar)}; }
// Also used for an item that opens a sub-menu: the handle is then passed as `id` and the caller
// adds MF_POPUP to `flags`.
Expect select(UINT id, HMENU in, UINT flags) { return {WM_MENUSELECT, id, MAKELPARAM(MF_HILITE | flags, in)}; }
// Flags of 0xFFFF with a null menu report that the menu has closed. When an item is picked, this
// comes before its WM_COMMAND.
Expect closed() { return {WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)}; }
// A zero second parameter marks a command that comes from a menu and not from a control.
Expect command(UINT id) { return {WM_COMMAND, id, 0}; }
Expect menu_char(char c, HMENU in) { return {WM_MENUCHAR, static_cast<WPARAM>(c), MAKELPARAM(MF_POPUP, in)}; }

host::Point middle(const host::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The script is written before the window exists, so the item's place is worked out in the lambda,
// when the run reaches this input. `item` is captured by value because the lambda is called after
// this function has returned.
void click_bar(Scenario& s, size_t item) {
    test::click_when_reached(s, [&s, item] { return middle(test::bar_item(s, item)); });
}
// The topmost pop-up is looked up when the click is due, so the same call works after another
// pop-up has taken the first one's place. Positions count separators: in File, Open is 0, the
// separator 1 and Print Topic 2. With no pop-up open a default point is used, since front() needs
// a non-empty list.
void click_popup_item(Scenario& s, size_t item) {
    test::click_when_reached(s, [&s, item] {
        std::vector<HWND> open = test::open_popups(s);
        return open.empty() ? host::Point{} : test::popup_item(s, open.front(), item);
    });
}

// `expected` is a function and not a ready sequence because the menu handles in it are known only
// once the menu program has run. `commands` is compared with the window's own record, apart from
// the message log.
struct Row {
    const char* what;
    std::function<void(Scenario&)> input;
    std::function<Sequence()> expected;
    std::vector<UINT> commands;
};

TEST(Menu, MessagesAndCommandsOfTheMenuBar) {
    using test::idm_exit;
    using test::idm_open;
    using test::idm_status;
    using test::idm_toolbar;
    // A reference to the function, not to its result: each m() fetches the record at the time of
    // the call, after the run has filled in the handles.
    auto& m = menu_window;
    // Mouse rows carry MF_MOUSESELECT and keyboard rows do not. A pop-up opened with the mouse
    // starts with no item lit, so a click on File ends at popup(); opened with the keys it lights
    // its first item, so Alt+F adds a select of Open. Esc from a pop-up back to the bar adds no
    // entry; closed() appears once, when the whole menu ends.
    const Row rows[] = {
        {"a click on File, then on Open",
         [](Scenario& s) { click_bar(s, 0); click_popup_item(s, 0); },
         [&] { return Sequence{init(), bar_select(m().file, MF_MOUSESELECT), popup(m().file, 0),
                               select(idm_open, m().file, MF_MOUSESELECT), closed(), command(idm_open)}; },
         {idm_open}},
        {"a click on File, then outside the menu",
         [](Scenario& s) { click_bar(s, 0); test::click_when_reached(s, [] { return host::Point{300, 250}; }); },
         [&] { return Sequence{init(), bar_select(m().file, MF_MOUSESELECT), popup(m().file, 0), closed()}; },
         {}},
        {"a click on File, the mouse over View, a click on Status Bar",
         [](Scenario& s) {
             click_bar(s, 0);
             // With File open, moving over View is enough to open View in its place, without a
             // click. The log shows this as a second bar_select and popup, with no closed()
             // between them.
             test::input_when_reached(s, [&s]() -> std::vector<host::InputEvent> {
                 host::Point p = middle(test::bar_item(s, 1));
                 return {{.kind = host::InputKind::MouseMove, .x = p.x, .y = p.y}};
             });
             // Item 1 is now View's Status Bar, because the topmost pop-up is looked up after the
             // move.
             click_popup_item(s, 1);
         },
         [&] { return Sequence{init(), bar_select(m().file, MF_MOUSESELECT), popup(m().file, 0),
                               bar_select(m().view, MF_MOUSESELECT), popup(m().view, 1),
                               select(idm_status, m().view, MF_MOUSESELECT), closed(), command(idm_status)}; },
         {idm_status}},
        {"a click on the greyed Print Topic does nothing; Esc twice closes",
         [](Scenario& s) { click_bar(s, 0); click_popup_item(s, 2); s.script().key(VK_ESCAPE).key(VK_ESCAPE); },
         [&] { return Sequence{init(), bar_select(m().file, MF_MOUSESELECT), popup(m().file, 0), closed()}; },
         {}},
        {"Alt alone lights File; Enter opens it with Open lit; Down passes the separator",
         [](Scenario& s) {
             // Alt lights File without opening it, and Enter reports File again before its pop-up,
             // hence two equal bar_select entries. Down goes from Open at 0 past the separator to
             // the greyed Print Topic at 2, which can be lit though not picked, then to Exit at 3.
             s.script().key_down(VK_MENU).key_up(VK_MENU).key(VK_RETURN).key(VK_DOWN).key(VK_DOWN).key(VK_RETURN);
         },
         [&] { return Sequence{init(), bar_select(m().file, 0), bar_select(m().file, 0), popup(m().file, 0),
                               select(idm_open, m().file, 0), select(test::idm_print, m().file, MF_GRAYED),
                               select(idm_exit, m().file, 0), closed(), command(idm_exit)}; },
         {idm_exit}},
        {"Alt+V opens View with Toolbar lit; Enter picks it",
         [](Scenario& s) { test::alt_with(s, 'V', 'v'); s.script().key(VK_RETURN); },
         [&] { return Sequence{init(), bar_select(m().view, 0), popup(m().view, 1),
                               select(idm_toolbar, m().view, MF_CHECKED), closed(), command(idm_toolbar)}; },
         {idm_toolbar}},
        {"F10, Right, Down, Down, Enter: View's Status Bar",
         [](Scenario& s) { s.script().key(VK_F10).key(VK_RIGHT).key(VK_DOWN).key(VK_DOWN).key(VK_RETURN); },
         [&] { return Sequence{init(), bar_select(m().file, 0), bar_select(m().view, 0), bar_select(m().view, 0),
                               popup(m().view, 1), select(idm_toolbar, m().view, MF_CHECKED),
                               select(idm_status, m().view, 0), closed(), command(idm_status)}; },
         {idm_status}},
        {"Alt+F, Right: View opens in File's place; Left: back to File; X picks Exit",
         [](Scenario& s) { test::alt_with(s, 'F', 'f'); s.script().key(VK_RIGHT).key(VK_LEFT).key('X', 'x'); },
         [&] { return Sequence{init(), bar_select(m().file, 0), popup(m().file, 0), select(idm_open, m().file, 0),
                               bar_select(m().view, 0), popup(m().view, 1), select(idm_toolbar, m().view, MF_CHECKED),
                               bar_select(m().file, 0), popup(m().file, 0), select(idm_open, m().file, 0),
                               select(idm_exit, m().file, 0), closed(), command(idm_exit)}; },
         {idm_exit}},
        {"Alt+F, P: the greyed item's letter is no one's; Esc back to the bar, Esc out",
         [](Scenario& s) { test::alt_with(s, 'F', 'f'); s.script().key('P', 'p').key(VK_ESCAPE).key(VK_ESCAPE); },
         [&] { return Sequence{init(), bar_select(m().file, 0), popup(m().file, 0), select(idm_open, m().file, 0),
                               menu_char('p', m().file), closed()}; },
         {}},
        {"Alt+F, Alt: the second Alt closes the menu",
         [](Scenario& s) { test::alt_with(s, 'F', 'f'); s.script().key(VK_MENU); },
         [&] { return Sequence{init(), bar_select(m().file, 0), popup(m().file, 0), select(idm_open, m().file, 0),
                               closed()}; },
         {}},
    };
    for (const Row& row : rows) {
        // Each row has a child of its own, so the recorded handles and commands of one row do not
        // reach the next.
        test::expect_in_child(row.what, [&] {
            Scenario s{{640, 480}};
            test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
            s.script().start_cursor_at(600, 450).at(100);
            row.input(s);
            s.script().wait(10);
            // Alt+F4 closes the window and so lets run() return. The row's own input has to leave
            // the menu closed before this point.
            test::alt_with(s, VK_F4);
            EXPECT_EQ(s.run(""), 0);
            // Both checks must follow run(): it fills the message log, and expected() reads
            // handles that the program makes.
            EXPECT_TRUE(test::matches(menu_log(s), row.expected()));
            EXPECT_EQ(menu_window().commands, row.commands);
            // The EXPECT macros record failures without stopping the lambda, so they are turned
            // into its result here.
            return !testing::Test::HasFailure();
        });
    }
}

// Runs the menu program in a child with `setup` after the window's record is made, `input`,
// then Alt+F4; checks the window's menu messages and commands.
void expect_run(const char* what, std::function<void()> setup, std::function<void(Scenario&)> input,
                std::function<Sequence()> expected, std::vector<UINT> commands) {
    test::expect_in_child(what, [&] {
        Scenario s{{640, 480}};
        test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
        // The order matters: the record must exist before `setup` puts a handler in it, and the
        // handler must be in place before run() for it to see WM_CREATE.
        setup();
        s.script().start_cursor_at(600, 450).at(100);
        input(s);
        s.script().wait(10);
        test::alt_with(s, VK_F4);
        EXPECT_EQ(s.run(""), 0);
        EXPECT_TRUE(test::matches(menu_log(s), expected()));
        EXPECT_EQ(menu_window().commands, commands);
        return !testing::Test::HasFailure();
    });
}

// The pop-up is announced before it can be used, so a program may grey items at that moment. The
// click on Open must then give neither a select nor a command and leave the pop-up open, which is
// why two Esc keys follow.
TEST(Menu, AnItemGreyedAsItsPopupOpensCannotBePicked) {
    auto& m = menu_window;
    expect_run(
        "Open greyed in WM_INITMENUPOPUP, then clicked",
        [] {
            menu_window().on_message = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                // The message's first parameter is the handle of the pop-up about to open, so
                // View's opening would not change File.
                if (msg == WM_INITMENUPOPUP && wParam == menu_window().file)
                    EnableMenuItem(menu_window().file, test::idm_open, MF_BYCOMMAND | MF_GRAYED);
                // An empty result gives no answer of the handler's own; the message has only been
                // watched.
                return std::nullopt;
            };
        },
        [](Scenario& s) { click_bar(s, 0); click_popup_item(s, 0); s.script().key(VK_ESCAPE).key(VK_ESCAPE); },
        [&] { return Sequence{init(), bar_select(m().file, MF_MOUSESELECT), popup(m().file, 0), closed()}; }, {});
}

constexpr UINT idm_one = 401, idm_two = 402;
// Set while the window is being created, so the expected sequences must read it after the run;
// before that it is 0.
HMENU g_recent = 0;

// File gets a pop-up of its own at its end: Recent, with One and Two.
void add_recent() {
    menu_window().on_message = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // At WM_CREATE the window already has its menu bar, and no menu has been opened yet, so
        // Recent is in place for the first one.
        if (msg != WM_CREATE) return std::nullopt;
        g_recent = CreatePopupMenu();
        AppendMenu(g_recent, MF_STRING, idm_one, "&One");
        AppendMenu(g_recent, MF_STRING, idm_two, "&Two");
        // Sub-menu 0 of the bar is File. Recent lands after Exit, at position 4, the index the
        // tests expect in WM_INITMENUPOPUP. With MF_POPUP the handle stands where an id would.
        AppendMenu(GetSubMenu(GetMenu(hwnd), 0), MF_POPUP, g_recent, "&Recent");
        return std::nullopt;
    };
}

TEST(Menu, ASubMenuOpensAtTheRightWithRightAndClosesWithLeft) {
    auto& m = menu_window;
    expect_run(
        "Alt+F, Up to Recent, Right, Down, Left, Right, Enter", add_recent,
        [](Scenario& s) {
            test::alt_with(s, 'F', 'f');
            // Up from Open at 0 wraps round to Recent at 4. Right opens the sub-menu with One lit,
            // and Down moves to Two. Left closes it, and the next Right opens it afresh with One
            // lit again, so Enter picks One and not Two.
            s.script().key(VK_UP).key(VK_RIGHT).key(VK_DOWN).key(VK_LEFT).key(VK_RIGHT).key(VK_RETURN);
        },
        [&] {
            // Left adds no entry of its own: after Two the next entry is the sub-menu's second
            // opening.
            return Sequence{init(), bar_select(m().file, 0), popup(m().file, 0), select(test::idm_open, m().file, 0),
                            select(g_recent, m().file, MF_POPUP), popup(g_recent, 4), select(idm_one, g_recent, 0),
                            select(idm_two, g_recent, 0), popup(g_recent, 4), select(idm_one, g_recent, 0), closed(),
                            command(idm_one)};
        },
        {idm_one});
    expect_run(
        "a click on File, the mouse on Recent, a click on Two", add_recent,
        [](Scenario& s) {
            click_bar(s, 0);
            // Resting the mouse on Recent opens the sub-menu without a click. front() relies on
            // the click before it having opened File.
            test::input_when_reached(s, [&s]() -> std::vector<host::InputEvent> {
                host::Point p = test::popup_item(s, test::open_popups(s).front(), 4);
                return {{.kind = host::InputKind::MouseMove, .x = p.x, .y = p.y}};
            });
            click_popup_item(s, 1);  // the sub-menu is the topmost pop-up
        },
        [&] {
            // Opened by the mouse, the sub-menu lights nothing at first, so its popup entry is
            // followed directly by the select of Two.
            return Sequence{init(), bar_select(m().file, MF_MOUSESELECT), popup(m().file, 0),
                            select(g_recent, m().file, MF_POPUP | MF_MOUSESELECT), popup(g_recent, 4),
                            select(idm_two, g_recent, MF_MOUSESELECT), closed(), command(idm_two)};
        },
        {idm_two});
}

TEST(Menu, TrackPopupMenuOpensWhereItIsToldAndPostsTheCommand) {
    auto& m = menu_window;
    auto setup = [] {
        menu_window().on_message = [](HWND hwnd, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (msg != WM_RBUTTONUP) return std::nullopt;
            // The two halves of lParam are signed 16-bit client coordinates; the casts keep a
            // negative one negative. TrackPopupMenu takes screen coordinates, hence the conversion
            // after this.
            POINT p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
            ClientToScreen(hwnd, &p);
            TrackPopupMenu(menu_window().view, TPM_LEFTALIGN, p.x, p.y, 0, hwnd, nullptr);
            // A value, unlike an empty result, answers the message.
            return 0;
        };
    };
    auto right_click = [](Scenario& s) {
        s.script().move_to(200, 200).click(host::MouseButton::Right).wait(10);
    };
    expect_run(
        "a right click, then Status Bar clicked", setup,
        [=](Scenario& s) { right_click(s); click_popup_item(s, 1); },
        [&] {
            // No bar takes part, so there is no bar_select: WM_INITMENU carries View's own handle,
            // and the pop-up's index is 0 and not the 1 it has on the bar.
            return Sequence{{WM_INITMENU, m().view, 0}, popup(m().view, 0), select(test::idm_status, m().view, MF_MOUSESELECT),
                            closed(), command(test::idm_status)};
        },
        {test::idm_status});
    // One Esc is enough here, as there is no bar to go back to.
    expect_run(
        "a right click, then Esc", setup, [=](Scenario& s) { right_click(s); s.script().key(VK_ESCAPE); },
        [&] { return Sequence{{WM_INITMENU, m().view, 0}, popup(m().view, 0), closed()}; }, {});
}

TEST(Menu, TrackPopupMenuAlignsThePopupToItsPoint) {
    struct Place {
        const char* what;
        UINT align;
        int left_of_point;  // how far the pop-up's left edge is left of the point, in widths / 2
    };
    // The last number is in half widths. For a pop-up 120 wide at x = 300, the left edge is
    // expected at 300, 240 and 180.
    const Place rows[] = {{"left", TPM_LEFTALIGN, 0}, {"centre", TPM_CENTERALIGN, 1}, {"right", TPM_RIGHTALIGN, 2}};
    for (const Place& row : rows) {
        test::expect_in_child(row.what, [&] {
            Scenario s{{640, 480}};
            test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
            const UINT align = row.align;
            menu_window().on_message = [align](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                if (msg != WM_RBUTTONUP) return std::nullopt;
                // The point is fixed and does not come from the click at (200, 200), so the
                // expected edges depend on the alignment alone.
                TrackPopupMenu(menu_window().view, align, 300, 200, 0, hwnd, nullptr);
                return 0;
            };
            host::Rect popup;
            s.script().start_cursor_at(600, 450).at(100).move_to(200, 200).click(host::MouseButton::Right).wait(10);
            // The rectangle is taken while the pop-up is open; the Esc after it closes the pop-up,
            // and there would be nothing left to measure.
            s.script().call([&] { popup = test::window_rect(s, test::open_popups(s).front()); }).key(VK_ESCAPE);
            test::alt_with(s, VK_F4);
            EXPECT_EQ(s.run(""), 0);
            EXPECT_EQ(popup.top, 200);
            // The product is formed before the halving, so an odd width rounds once: 121 gives 60
            // for the centre and the full 121 for the right.
            EXPECT_EQ(popup.left, 300 - popup.width() * row.left_of_point / 2);
            return !testing::Test::HasFailure();
        });
    }
}

}  // namespace
