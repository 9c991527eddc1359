// How menus and sizable windows look, as golden images at scale factors 1 and 2: an
// overlapped window with its sizing frame, boxes and menu bar; an open pop-up with a checked
// item, a separator and a greyed item; the system menu of a sizable window with its box
// pressed; a maximized window's caption with the restore box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/golden.h"
#include "tests/support/in_child.h"
#include "tests/support/menu_window.h"
#include "tests/support/scenario.h"
#include "tests/support/setup_run.h"

namespace {

using host::Rect;
using test::Scenario;

TEST(MenuLook, GoldenImages) {
    struct Row {
        const char* name;
        std::function<void(Scenario&)> input;
        std::function<Rect(Scenario&, int scale)> area;
    };
    auto window = [](Scenario& s, int) { return test::window_rect(s, test::menu_window().hwnd); };
    auto nothing = [](Scenario&) {};
    const Row rows[] = {
        {"overlapped-window", nothing, window},
        {"menu-open",
         [](Scenario& s) {
             test::alt_with(s, 'V', 'v');
             s.script().key(VK_DOWN).wait(10);
         },
         window},
        {"system-menu-sizable", [](Scenario& s) { test::alt_with(s, VK_SPACE, ' '); }, window},
        {"maximized-caption", [](Scenario& s) { s.script().call([] { ShowWindow(test::menu_window().hwnd, SW_SHOWMAXIMIZED); }).wait(10); },
         [](Scenario&, int scale) { return Rect{0, 0, 640 * scale, 48 * scale}; }},
    };
    for (int scale : {1, 2}) {
        for (const Row& row : rows) {
            const std::string name = std::string(row.name) + (scale == 2 ? "-2x" : "");
            test::expect_in_child(name, [&] {
                Scenario s{{640 * scale, 480 * scale}, scale};
                test::run_menu_window(s, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      Rect{40 * scale, 30 * scale, 360 * scale, 250 * scale});
                s.script().start_cursor_at(620 * scale, 470 * scale).at(100);
                row.input(s);
                std::string result = "not reached";
                s.script().call([&] { result = test::compare_golden(name, s.display(), row.area(s, scale)); });
                s.script().key(VK_ESCAPE).key(VK_ESCAPE).wait(10);
                test::alt_with(s, VK_F4);
                EXPECT_EQ(s.run(""), 0);
                EXPECT_EQ(result, "");
                return !testing::Test::HasFailure();
            });
        }
    }
}

}  // namespace
