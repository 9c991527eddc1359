// A sizable overlapped window: dragging its sizing frame by each edge and corner (kept to
// the smallest size), maximizing and restoring it by its box, its caption and its system
// menu, minimizing it, and the system menu's greyed commands in each state.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/user/nonclient.h"
#include "host/user/window_manager.h"
#include "tests/support/in_child.h"
#include "tests/support/menu_window.h"
#include "tests/support/message_log.h"
#include "tests/support/scenario.h"
#include "tests/support/setup_run.h"

namespace {

using host::Point;
using host::Rect;
using test::menu_window;
using test::Scenario;

// Sizes, maximizes, minimizes and restores a real window through scripted input, and compares its
// rectangle, its state and the messages it was sent. Each scenario sets up the shared
// menu_window() at this rectangle, 400 wide and 300 high, given as left, top, right and bottom.
// The script finds its click and drag points from the live window when it reaches them, since
// earlier steps may have moved it. A test notes the length of the message log just before the
// action and later looks only at what came after. Alt+F4 closes the window at the end, and the
// checks on the results follow the run.
const Rect place{40, 30, 440, 330};
constexpr int edge = 5;  // SM_CXFRAME

// The window's handle is read on each call, so this works only while the window exists, from
// within a script step.
Rect window_now(Scenario& s) { return test::window_rect(s, menu_window().hwnd); }

// A point of the window found when the script gets there, from its rectangle.
void drag_when_reached(Scenario& s, std::function<Point(const Rect&)> from, Point by) {
    // `from` and `by` are copied into the lambda, as it runs long after this function has
    // returned.
    test::input_when_reached(s, [&s, from, by]() -> std::vector<host::InputEvent> {
        using host::InputKind;
        Point p = from(window_now(s));
        // The pointer stops halfway on purpose, so that the window is tracked over more than one
        // move. The moves are relative to the grabbed point: an edge taken 2 pixels inside and
        // dragged by 40 ends 40 further on, not under the pointer.
        return {{.kind = InputKind::MouseMove, .x = p.x, .y = p.y},
                {.kind = InputKind::ButtonDown, .x = p.x, .y = p.y},
                {.kind = InputKind::MouseMove, .x = p.x + by.x / 2, .y = p.y + by.y / 2},
                {.kind = InputKind::MouseMove, .x = p.x + by.x, .y = p.y + by.y},
                {.kind = InputKind::ButtonUp, .x = p.x + by.x, .y = p.y + by.y}};
    });
    // Leaves some time after the release, so that the next step sees the window in its final
    // place.
    s.script().wait(10);
}

// The middle of the minimize or maximize box.
Point box(Scenario& s, bool maximize) {
    // The layout is worked out from the window's present size, so the same code finds the boxes of
    // a normal, a maximized or a minimized window.
    host::Window* w = s.runtime()->windows().get(menu_window().hwnd);
    host::FrameLayout f = host::frame_layout({w->rect.width(), w->rect.height()}, w->style, w->ex_style, true);
    // frame_layout is given only a size, so its boxes count from the window's corner and are moved
    // to screen coordinates here.
    Rect b = (maximize ? f.max_box : f.min_box).offset(w->rect.left, w->rect.top);
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

// Each row drags one point of the frame and names the rectangle that must come out. In the two
// rows that drag by 1000 the right edge stays at 440 and the left one stops at the smallest width:
// 440 - 100 = 340 by the system's limit, 440 - 250 = 190 by the window's own.
TEST(Sizing, TheFrameSizesTheEdgesItIsDraggedBy) {
    struct Row {
        const char* what;
        std::function<Point(const Rect&)> from;
        Point by;
        Rect expected;
        // Zero leaves the window without a limit of its own.
        int16_t min_width = 0;  // the window's own smallest width, from WM_GETMINMAXINFO
    };
    const Row rows[] = {
        {"the right edge", [](const Rect& r) { return Point{r.right - 2, r.top + 150}; }, {40, 0}, {40, 30, 480, 330}},
        {"the left edge", [](const Rect& r) { return Point{r.left + 2, r.top + 150}; }, {-30, 0}, {10, 30, 440, 330}},
        {"the top edge", [](const Rect& r) { return Point{r.left + 200, r.top + 2}; }, {0, 20}, {40, 50, 440, 330}},
        {"the bottom-right corner", [](const Rect& r) { return Point{r.right - 2, r.bottom - 2}; }, {50, 30},
         {40, 30, 490, 360}},
        {"the left frame near the top: the top-left corner", [](const Rect& r) { return Point{r.left + 2, r.top + 12}; },
         {-10, -10}, {30, 20, 440, 330}},
        {"the left edge past the smallest width (SM_CXMIN)",
         [](const Rect& r) { return Point{r.left + 2, r.top + 150}; }, {1000, 0}, {340, 30, 440, 330}},
        {"the left edge past the window's own smallest width",
         [](const Rect& r) { return Point{r.left + 2, r.top + 150}; }, {1000, 0}, {190, 30, 440, 330}, 250},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&] {
            Scenario s{{640, 480}};
            test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
            if (row.min_width) {
                const int16_t min_width = row.min_width;
                // The hook changes one field of the MINMAXINFO and returns nullopt, so it gives no
                // answer of its own to the message. lParam holds a far pointer, which MAPFARPTR
                // turns into a usable address.
                menu_window().on_message = [min_width](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                    if (msg == WM_GETMINMAXINFO) static_cast<MINMAXINFO*>(MAPFARPTR(lParam))->ptMinTrackSize.x = min_width;
                    return std::nullopt;
                };
            }
            s.script().start_cursor_at(600, 450).at(100);
            size_t before = 0;
            Rect after, client_after;
            // The messages of creating and first showing the window also hold a WM_SIZE, so the
            // log is cut from here on.
            s.script().call([&] { before = s.messages().size(); });
            drag_when_reached(s, row.from, row.by);
            s.script().call([&] {
                after = window_now(s);
                // Taken while the window exists; after the run there is no window left to ask for
                // its client area.
                client_after = s.runtime()->windows().get(menu_window().hwnd)->client;
            });
            test::alt_with(s, VK_F4);
            EXPECT_EQ(s.run(""), 0);
            EXPECT_EQ(after, row.expected);
            // WM_GETMINMAXINFO asks for the limits first; the last WM_SIZE gives the client
            // area as it ended.
            test::MessageLog sizing = test::only_window(
                test::only_messages(test::slice(s.messages(), before), {WM_GETMINMAXINFO, WM_SIZE}), menu_window().hwnd);
            EXPECT_FALSE(sizing.empty());
            // front() and back() need at least one message, and EXPECT_FALSE above does not stop
            // the test.
            if (!sizing.empty()) {
                EXPECT_EQ(sizing.front().message, WM_GETMINMAXINFO);
                EXPECT_EQ(sizing.back().message, WM_SIZE);
                EXPECT_EQ(sizing.back().lParam, MAKELPARAM(client_after.width(), client_after.height()));
            }
            // The EXPECTs above record their failures inside the child, and this hands them on as
            // one answer.
            return !testing::Test::HasFailure();
        });
    }
}

// Each row leaves the normal state in one way and comes back in the matching way. The rectangle,
// the state and the WM_SIZE kinds are checked on both legs, and the way back must end at exactly
// the old place.
TEST(Sizing, MaximizeFillsTheScreenAndRestorePutsItBack) {
    struct Row {
        const char* what;
        std::function<void(Scenario&)> first;   // maximizes (or minimizes)
        std::function<void(Scenario&)> second;  // restores
        bool minimized;
    };
    // Gives a step to be stored in a row. On a maximized or minimized window the maximize box
    // serves as the restore box, so click_box(true) also does the way back.
    auto click_box = [](bool maximize) {
        return [maximize](Scenario& s) { test::click_when_reached(s, [&s, maximize] { return box(s, maximize); }); };
    };
    // 200 pixels in and 12 down lies on the caption, clear of the boxes at its right end, for the
    // normal window and the maximized one alike. The last argument asks for two clicks.
    auto caption_double_click = [](Scenario& s) {
        test::click_when_reached(s, [&s] { return Point{window_now(s).left + 200, window_now(s).top + 12}; }, 2);
    };
    const Row rows[] = {
        {"the maximize box, then the restore box", click_box(true), click_box(true), false},
        {"a double click on the caption, twice", caption_double_click, caption_double_click, false},
        {"Alt+Space then x, Alt+Space then r",
         [](Scenario& s) { test::alt_with(s, VK_SPACE, ' '); s.script().key('X', 'x').wait(10); },
         [](Scenario& s) { test::alt_with(s, VK_SPACE, ' '); s.script().key('R', 'r').wait(10); }, false},
        {"the minimize box, then the restore box of the caption left on the desktop", click_box(false), click_box(true), true},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&] {
            Scenario s{{640, 480}};
            test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
            s.script().start_cursor_at(600, 450).at(100);
            Rect changed, restored;
            bool zoomed = false, iconic = false, normal_after = false;
            size_t before = 0;
            s.script().call([&] { before = s.messages().size(); });
            row.first(s);
            s.script().call([&] {
                changed = window_now(s);
                zoomed = IsZoomed(menu_window().hwnd);
                iconic = IsIconic(menu_window().hwnd);
            });
            row.second(s);
            s.script().call([&] {
                restored = window_now(s);
                // Both states are tested, as a window that came back maximized instead of normal
                // would pass a check of IsIconic alone.
                normal_after = !IsZoomed(menu_window().hwnd) && !IsIconic(menu_window().hwnd);
            });
            test::alt_with(s, VK_F4);
            EXPECT_EQ(s.run(""), 0);
            // Only the caption of a minimized window stays in view, at the bottom left of the
            // desktop: 24 + 5 = 29 high, so from 451 to 480. A maximized window reaches 5 pixels
            // past the screen on every side, from -5,-5 to 645,485, which hides its sizing frame.
            const int caption_strip = 24 + edge;  // the caption and the frame below it
            const Rect expected = row.minimized ? Rect{0, 480 - caption_strip, 160, 480}
                                                : Rect{-edge, -edge, 640 + edge, 480 + edge};
            EXPECT_EQ(changed, expected);
            EXPECT_EQ(zoomed, !row.minimized);
            EXPECT_EQ(iconic, row.minimized);
            EXPECT_EQ(restored, place);
            EXPECT_TRUE(normal_after);
            test::MessageLog sizes =
                test::only_window(test::only_messages(test::slice(s.messages(), before), {WM_SIZE}), menu_window().hwnd);
            std::vector<WPARAM> kinds;
            for (const test::Logged& l : sizes) kinds.push_back(l.wParam);
            const std::vector<WPARAM> want{row.minimized ? WPARAM(SIZE_MINIMIZED) : WPARAM(SIZE_MAXIMIZED),
                                           WPARAM(SIZE_RESTORED)};
            // Exactly two WM_SIZE are expected, so an extra one on the way or while closing also
            // fails the row.
            EXPECT_EQ(kinds, want);
            return !testing::Test::HasFailure();
        });
    }
}

// The first arrow only picks an edge, and the next ones move it by 8 pixels. An arrow across it
// adds the second edge and moves that one at once: Up, Up, Left takes the top from 30 to 22 and
// the left from 40 to 32. In the last row the bottom has gone down 16 pixels before Esc undoes it.
TEST(Sizing, SizeFromTheSystemMenuTakesTheArrowKeys) {
    struct Row {
        const char* what;
        std::vector<uint8_t> keys;  // after Alt+Space and S
        Rect expected;
    };
    const Row rows[] = {
        {"Right picks the right edge, Right moves it, Enter keeps it", {VK_RIGHT, VK_RIGHT, VK_RETURN}, {40, 30, 448, 330}},
        {"Up picks the top edge, Up moves it, Left brings in the left edge",
         {VK_UP, VK_UP, VK_LEFT, VK_RETURN}, {32, 22, 440, 330}},
        {"Esc puts the window back", {VK_DOWN, VK_DOWN, VK_DOWN, VK_ESCAPE}, place},
    };
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&] {
            Scenario s{{640, 480}};
            test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
            s.script().start_cursor_at(600, 450).at(100);
            // Opens the system menu; the S that follows chooses Size, and from then on the arrows
            // go to the sizing.
            test::alt_with(s, VK_SPACE, ' ');
            s.script().key('S', 's');
            for (uint8_t vk : row.keys) s.script().key(vk);
            Rect after;
            s.script().wait(10).call([&] { after = window_now(s); });
            test::alt_with(s, VK_F4);
            EXPECT_EQ(s.run(""), 0);
            EXPECT_EQ(after, row.expected);
            return !testing::Test::HasFailure();
        });
    }
}

TEST(Sizing, AMaximizedWindowFillsTheScreenWhenTheScreenChangesSize) {
    Scenario s{{640, 480}};
    test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
    Rect after_resize, restored;
    s.script().start_cursor_at(600, 450).at(100);
    // The screen grows while the window is maximized. The waits let the window take in each change
    // before the next step looks at it.
    s.script().call([] { ShowWindow(menu_window().hwnd, SW_SHOWMAXIMIZED); }).wait(10).resize(800, 600).wait(10);
    s.script().call([&] { after_resize = window_now(s); }).call([] { ShowWindow(menu_window().hwnd, SW_RESTORE); });
    s.script().wait(10).call([&] { restored = window_now(s); });
    test::alt_with(s, VK_F4);
    EXPECT_EQ(s.run(""), 0);
    // The window follows the new screen with the same 5 pixels beyond each side: -5,-5 to 805,605.
    EXPECT_EQ(after_resize, (Rect{-edge, -edge, 800 + edge, 600 + edge}));
    EXPECT_EQ(restored, place) << "its normal place is kept";
}

// Checks the order of the messages and the values in WM_MOVE and WM_SIZE when a normal window is
// maximized by ShowWindow.
TEST(Sizing, TheMessagesOfMaximizing) {
    Scenario s{{640, 480}};
    test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
    size_t before = 0;
    s.script().start_cursor_at(600, 450).at(100).call([&] { before = s.messages().size(); });
    s.script().call([] { ShowWindow(menu_window().hwnd, SW_SHOWMAXIMIZED); }).wait(10);
    test::alt_with(s, VK_F4);
    EXPECT_EQ(s.run(""), 0);
    // The client area starts below the caption (SM_CYCAPTION less the line it shares with
    // the frame) and the bar (SM_CYMENU), with the frame just off the screen.
    const int client_top = -edge + edge + (20 - 1) + 18;
    // The sum above gives 37, so the client area starts at (0,37) and is 640 by 480 - 37 = 443.
    const test::Sequence expected{
        {WM_GETMINMAXINFO},
        {WM_WINDOWPOSCHANGING},
        {WM_NCPAINT},
        {WM_MOVE, 0, MAKELPARAM(0, client_top)},
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480 - client_top)},
        {WM_WINDOWPOSCHANGED},
    };
    // Only these six kinds are kept, so other messages in between do not disturb the comparison.
    test::MessageLog log = test::only_window(
        test::only_messages(test::slice(s.messages(), before),
                            {WM_GETMINMAXINFO, WM_WINDOWPOSCHANGING, WM_NCPAINT, WM_MOVE, WM_SIZE, WM_WINDOWPOSCHANGED}),
        menu_window().hwnd);
    // Only as many messages as expected are compared, as closing the window with Alt+F4 may add
    // more of these kinds at the end.
    EXPECT_TRUE(test::matches(test::slice(log, 0, expected.size()), expected));
}

// Opens the system menu twice, on the normal and on the maximized window, and reads the grey state
// of five commands each time.
TEST(Sizing, TheSystemMenuGreysWhatDoesNotApply) {
    Scenario s{{640, 480}};
    test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE, place);
    s.script().start_cursor_at(600, 450).at(100);
    struct State {
        bool restore, move, size, minimize, maximize;  // greyed
        // The defaulted comparison lets EXPECT_EQ check all five flags at once.
        bool operator==(const State&) const = default;
    };
    std::vector<State> seen;
    auto look = [&] {
        // FALSE gives the window's own menu as it stands; TRUE would reset it to the default one
        // and lose the states.
        HMENU m = GetSystemMenu(menu_window().hwnd, FALSE);
        auto grey = [m](UINT c) { return (GetMenuState(m, c, MF_BYCOMMAND) & MF_GRAYED) != 0; };
        seen.push_back({grey(SC_RESTORE), grey(SC_MOVE), grey(SC_SIZE), grey(SC_MINIMIZE), grey(SC_MAXIMIZE)});
    };
    // Looked at while the menu is open: the states are set as it opens.
    test::alt_with(s, VK_SPACE, ' ');
    // Esc closes the menu again before the window is maximized, so the second look gets a freshly
    // opened one.
    s.script().call(look).key(VK_ESCAPE).wait(10);
    s.script().call([] { ShowWindow(menu_window().hwnd, SW_SHOWMAXIMIZED); });
    test::alt_with(s, VK_SPACE, ' ');
    s.script().call(look).key(VK_ESCAPE).wait(10);
    test::alt_with(s, VK_F4);
    EXPECT_EQ(s.run(""), 0);
    // Both looks must have run before `seen` is indexed.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (State{true, false, false, false, false})) << "restored: only Restore is greyed";
    EXPECT_EQ(seen[1], (State{false, true, true, false, true})) << "maximized: Move, Size and Maximize are greyed";
    // A null menu has no items to count, and the answer is -1 instead of 0.
    EXPECT_EQ(GetMenuItemCount(0), -1);
}

}  // namespace
