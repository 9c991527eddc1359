// The setup dialog's system menu and caption: the menu opened with the mouse and with
// Alt+Space, its Close as the dialog's Cancel, a double click on the box, Esc, moving the
// dialog by its caption and from the menu, and how the open menu looks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/setup_run.h"

namespace {

using host::InputEvent;
using host::InputKind;
using host::Rect;
using test::Scenario;
using test::setup_title;

const char* const section = "[Screen Saver.Vorn]\r\n";
constexpr uint32_t navy = 0x000080;
constexpr uint32_t white = 0xFFFFFF;

// The open popup menu, if there is one.
HWND menu_window(Scenario& s) {
    host::WindowManager& wm = s.runtime()->windows();
    for (HWND t : wm.top_level()) {
        host::Window* w = wm.get(t);
        if (w && w->visible() && w->cls && w->cls->name == "#32768") return t;
    }
    return 0;
}

std::vector<InputEvent> click_at(int x, int y, int times = 1) {
    std::vector<InputEvent> out{{.kind = InputKind::MouseMove, .x = x, .y = y}};
    for (int i = 0; i < times; ++i) {
        out.push_back({.kind = InputKind::ButtonDown, .x = x, .y = y});
        out.push_back({.kind = InputKind::ButtonUp, .x = x, .y = y});
    }
    return out;
}

// Input at a point of the setup dialog (or of the open menu) found when the script gets here.
void input_at(Scenario& s, std::function<std::vector<InputEvent>(const Rect& dialog, const Rect& menu)> make) {
    test::input_when_reached(s, [&s, make] {
        Rect menu = menu_window(s) ? test::window_rect(s, menu_window(s)) : Rect{};
        return make(test::window_rect(s, test::find_top(s, setup_title)), menu);
    });
    s.script().wait(10);
}

// The middle of the system-menu box, at the caption's left end inside the frame.
void click_box(Scenario& s, int times = 1) {
    input_at(s, [times](const Rect& d, const Rect&) { return click_at(d.left + 15, d.top + 14, times); });
}
// The last item (Close), a little in from the menu's left edge.
void click_close(Scenario& s) {
    input_at(s, [](const Rect&, const Rect& m) { return click_at(m.left + 30, m.bottom - 10); });
}
void alt_space(Scenario& s) { s.script().key_down(VK_MENU).key(VK_SPACE, ' ').key_up(VK_MENU).wait(10); }

struct Seen {
    bool menu = false;
    bool dialog = false;
    uint32_t first_item = 0;  // a pixel inside the first item, left of its text
    uint32_t edge = 0;        // a pixel of the menu's left outline, or where it was
};

TEST(SystemMenu, OpensOnTheBoxAndOnAltSpaceAndEscClosesTheMenuOnly) {
    Scenario s{{640, 480}};
    s.script().start_cursor_at(600, 450).at(100);
    std::vector<Seen> seen;
    Rect menu_place;
    auto look = [&] {
        Seen v;
        v.dialog = test::find_top(s, setup_title) != 0;
        if (HWND m = menu_window(s)) {
            v.menu = true;
            menu_place = test::window_rect(s, m);
            v.first_item = s.pixel(menu_place.left + 4, menu_place.top + 4);
        }
        v.edge = s.pixel(menu_place.left, menu_place.top + 4);
        seen.push_back(v);
    };
    s.script().call(look);
    click_box(s);
    s.script().call(look).key(VK_ESCAPE).wait(10).call(look);
    alt_space(s);
    s.script().call(look).key(VK_ESCAPE).wait(10).call(look).key(VK_ESCAPE);
    EXPECT_EQ(s.run("", host::Presentation::Windowed), 0);
    ASSERT_EQ(seen.size(), 5u);
    const bool menu[] = {false, true, false, true, false};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].menu, menu[i]) << "step " << i;
        EXPECT_TRUE(seen[i].dialog) << "step " << i << ": Esc closes the menu, not the dialog";
    }
    EXPECT_EQ(seen[1].first_item, white) << "opened by the mouse, no item is lit";
    EXPECT_EQ(seen[3].first_item, navy) << "opened by the keyboard, Move is lit";
    EXPECT_EQ(seen[1].edge, 0u) << "the menu's black outline";
    EXPECT_EQ(seen[2].edge, white) << "the dialog is painted again where the menu was";
    EXPECT_EQ(seen[4].edge, white) << "the dialog is painted again where the menu was";
    EXPECT_EQ(test::left_over(s), "");
}

TEST(SystemMenu, CloseAndADoubleClickOnTheBoxCancelTheDialog) {
    struct Row {
        const char* what;
        std::function<void(Scenario&)> close;
    };
    const Row rows[] = {
        {"Close clicked in the menu", [](Scenario& s) { click_box(s); click_close(s); }},
        {"Alt+Space, then C", [](Scenario& s) { alt_space(s); s.script().key('C', 'c').wait(10); }},
        {"Alt+Space, Down, Enter", [](Scenario& s) { alt_space(s); s.script().key(VK_DOWN).key(VK_RETURN).wait(10); }},
        {"a double click on the box", [](Scenario& s) { click_box(s, 2); }},
    };
    const std::string ini = std::string(section) + "PWProtected=0\r\nSpeed=30\r\n";
    for (const Row& row : rows) {
        test::expect_in_child(row.what, [&] {
            Scenario s{{640, 480}};
            s.write_ini(ini);
            s.script().start_cursor_at(600, 450).at(100);
            // A change that Cancel throws away: the lock switch ticked.
            test::click_item(s, setup_title, 202);
            row.close(s);
            // Enter would be OK, and write the tick, if the dialog were still up.
            s.script().key(VK_RETURN);
            int code = s.run("", host::Presentation::Windowed);
            std::string left = test::left_over(s);
            bool ok = code == 0 && s.read_ini() == ini && left.empty();
            if (!ok)
                std::fprintf(stderr, "%s: exit %d, left over \"%s\", file:\n%s\n", row.what, code, left.c_str(),
                             s.read_ini().c_str());
            return ok;
        });
    }
}

TEST(SystemMenu, TheCaptionDragsTheDialogOnTheScreenAndMoveWorksFromTheKeyboard) {
    Scenario s{{640, 480}};
    s.script().start_cursor_at(600, 450).at(100);
    std::vector<Rect> places;
    std::vector<Rect> ok_button;
    uint32_t desktop = 0, old_corner = 0;
    auto note = [&] {
        places.push_back(test::window_rect(s, test::find_top(s, setup_title)));
        ok_button.push_back(test::item_rect(s, setup_title, IDOK));
    };
    s.script().call([&] { desktop = s.pixel(600, 450); }).call(note);
    // A drag of the caption by (120, 80); the desktop under the old corner is seen again.
    input_at(s, [](const Rect& d, const Rect&) -> std::vector<InputEvent> {
        int x = d.left + 150, y = d.top + 14;
        return {{.kind = InputKind::MouseMove, .x = x, .y = y},
                {.kind = InputKind::ButtonDown, .x = x, .y = y},
                {.kind = InputKind::MouseMove, .x = x + 60, .y = y + 30},
                {.kind = InputKind::MouseMove, .x = x + 120, .y = y + 80},
                {.kind = InputKind::ButtonUp, .x = x + 120, .y = y + 80}};
    });
    s.script().call([&] { old_corner = s.pixel(places[0].left + 2, places[0].top + 2); }).call(note);
    // Dragged far past the top-left corner, it stops there.
    input_at(s, [](const Rect& d, const Rect&) -> std::vector<InputEvent> {
        int x = d.left + 150, y = d.top + 14;
        return {{.kind = InputKind::MouseMove, .x = x, .y = y},
                {.kind = InputKind::ButtonDown, .x = x, .y = y},
                {.kind = InputKind::MouseMove, .x = x - 600, .y = y - 400},
                {.kind = InputKind::ButtonUp, .x = x - 600, .y = y - 400}};
    });
    s.script().call(note);
    // From the menu: Move, two steps right and one down, Enter; then one left and Esc.
    alt_space(s);
    s.script().key('M', 'm').key(VK_RIGHT).key(VK_RIGHT).key(VK_DOWN).key(VK_RETURN).wait(10).call(note);
    alt_space(s);
    s.script().key('M', 'm').key(VK_LEFT).key(VK_ESCAPE).wait(10).call(note).key(VK_ESCAPE);
    EXPECT_EQ(s.run("", host::Presentation::Windowed), 0);
    ASSERT_EQ(places.size(), 5u);
    const Rect& start = places[0];
    struct Step {
        const char* what;
        int left, top;
    };
    const Step steps[] = {{"at the start", start.left, start.top},
                          {"dragged by (120, 80)", start.left + 120, start.top + 80},
                          {"dragged off the corner", 0, 0},
                          {"moved with the keys", 16, 8},
                          {"a key move taken back with Esc", 16, 8}};
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].left, steps[i].left) << steps[i].what;
        EXPECT_EQ(places[i].top, steps[i].top) << steps[i].what;
        EXPECT_EQ(places[i].width(), start.width()) << steps[i].what;
        EXPECT_EQ(ok_button[i].left - places[i].left, ok_button[0].left - start.left) << steps[i].what << ": OK goes along";
    }
    EXPECT_EQ(old_corner, desktop) << "the desktop is painted where the dialog was";
    EXPECT_EQ(test::left_over(s), "");
}

TEST(SystemMenu, GoldenImageOfTheOpenMenu) {
    Scenario s{{640, 480}};
    s.script().start_cursor_at(600, 450).at(100);
    std::string result = "not shown";
    click_box(s);
    // Pointing at Close lights it.
    input_at(s, [](const Rect&, const Rect& m) -> std::vector<InputEvent> {
        return {{.kind = InputKind::MouseMove, .x = m.left + 30, .y = m.bottom - 10}};
    });
    s.script().call([&] {
        HWND m = menu_window(s);
        HWND dlg = test::find_top(s, setup_title);
        if (m && dlg) result = test::compare_golden("system-menu", s.display(), test::window_rect(s, dlg));
    });
    s.script().key(VK_ESCAPE).key(VK_ESCAPE);
    EXPECT_EQ(s.run("", host::Presentation::Windowed), 0);
    EXPECT_EQ(result, "");
}

}  // namespace
