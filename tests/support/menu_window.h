// A program of the tests' own for menus and sizable windows: one overlapped window with the
// menu bar of a menu resource (named by its class), a message loop, and the commands it was
// given. Menus' and frames' tests run it in a Scenario and aim input at the window's bar,
// its pop-ups and its frame wherever they are found when the script gets there.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "host/geometry.h"
#include "host/win16.h"
#include "tests/support/scenario.h"

namespace test {

// The menu resource "MENUTEST": File (Open..., a separator, Print greyed, Exit), View
// (Toolbar checked, Status Bar, a separator, Zoom greyed) and Help (About...).
enum MenuTestIds : UINT {
    idm_open = 101,
    idm_print = 102,
    idm_exit = 103,
    idm_toolbar = 201,
    idm_status = 202,
    idm_zoom = 203,
    idm_about = 301,
};

struct MenuWindow {
    HWND hwnd = 0;
    HMENU bar = 0, file = 0, view = 0, help = 0;
    std::vector<UINT> commands;     // the WM_COMMAND ids, in order
    std::vector<UINT> sys_commands;  // the WM_SYSCOMMAND codes, masked
    // Called first for every message the window gets; set before the run. A non-empty
    // answer is the procedure's.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> on_message;
};
// The program's window, as its WinMain made it.
MenuWindow& menu_window();

// Sets the scenario to run the program: its window at `place` with `style`. The window's
// record starts afresh; set its on_message after this.
void run_menu_window(Scenario& s, DWORD style, const host::Rect& place);

// Where things are while the script runs, in screen coordinates: an item of the bar, the
// open pop-ups topmost first, and the middle of item `index` of an open pop-up.
host::Rect bar_item(Scenario& s, size_t index);
std::vector<HWND> open_popups(Scenario& s);
host::Point popup_item(Scenario& s, HWND popup, size_t index);

// A click (press and release) at a point, and keys with Alt held.
std::vector<host::InputEvent> click_events(host::Point p, int times = 1);
void click_when_reached(Scenario& s, std::function<host::Point()> where, int times = 1);
void alt_with(Scenario& s, uint8_t vk, char ch = 0);

}  // namespace test
