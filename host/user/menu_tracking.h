// Working a menu: the loop that takes the mouse (through a capture on the window) and the
// keyboard while a window's menu bar, its system menu or a TrackPopupMenu pop-up is open,
// until an item is picked or the menu is cancelled. Pop-ups are top-level windows of their
// own (class "#32768") above the window, never clipped by it.
//
// The window gets, in this order: WM_INITMENU when the menu opens (wParam its menu bar, or
// its system menu when it has no bar, or TrackPopupMenu's pop-up); for each pop-up
// WM_INITMENUPOPUP (wParam the pop-up, lParam MAKELONG(its position, TRUE for the system
// menu)) before it shows; WM_MENUSELECT each time the selection moves (wParam the item's id
// or its pop-up's handle, lParam MAKELONG(MF_HILITE with the item's MF_POPUP, MF_GRAYED,
// MF_CHECKED, MF_SYSMENU and MF_MOUSESELECT, the menu holding it); the system-menu box
// itself is the system menu's pop-up item in the system menu); WM_MENUCHAR for a letter no
// item takes; WM_MENUSELECT with flags 0xFFFF and menu 0 when the menu closes; then a posted
// WM_COMMAND (id, 0), or WM_SYSCOMMAND for an item of the system menu.
#pragma once

#include <vector>

#include "host/geometry.h"
#include "host/win16.h"

namespace host {

class Runtime;

// How the menu was opened.
enum class MenuStart {
    BarClick,     // a press on an item of the menu bar, at `point`
    BarKeys,      // Alt or F10 alone: the bar's first item lit, nothing open
    BarLetter,    // Alt with the mnemonic `letter` of an item of the bar: its pop-up open
    SystemClick,  // a press on the system-menu box, at `point`
    SystemKeys,   // Alt+Space: the system menu open, its first item lit
};

struct MenuOpening {
    MenuStart start;
    Point point;       // for the clicks, screen coordinates
    char letter = 0;   // for BarLetter
    DWORD time = 0;    // when the opening press came, for a double click on the system box
};

void track_window_menu(Runtime& rt, HWND hwnd, const MenuOpening& opening);
// TrackPopupMenu: `menu` with its top-left corner at `screen` (or its top middle, or its
// top-right corner, by the TPM_ alignment in `align`), its commands to `hwnd`.
void track_popup_menu(Runtime& rt, HWND hwnd, HMENU menu, Point screen, UINT align = 0);

// Where the items of an open pop-up window (class "#32768") lie, in screen coordinates, one
// per item; empty for any other window.
std::vector<Rect> popup_item_rects(Runtime& rt, HWND popup);

class WindowManager;
void register_menu_class(WindowManager& wm);

}  // namespace host
