// The system menu and the moving and sizing of windows, as DefWindowProc does them: what a
// press on the caption, its boxes, the menu bar or the sizing frame starts, the keys that
// open menus, and the WM_SYSCOMMAND codes that come of them.
#pragma once

#include "host/geometry.h"
#include "host/win16.h"

namespace host {

class Runtime;
class WindowManager;

// How far apart (in ms) the two presses of a double click may be, on the system-menu box.
constexpr DWORD double_click_ms = 500;

// GetSystemMenu: the window's own system menu, made on first need with the commands its
// styles allow; with `revert`, the window's copy is thrown away and the answer is 0.
HMENU get_system_menu(Runtime& rt, HWND hwnd, bool revert);
// Greys the commands of the system menu that do not apply to the window as it is now
// (Restore when it is neither maximized nor minimized, Size when it is maximized, ...).
void refresh_system_menu(Runtime& rt, HWND hwnd);

// DefWindowProc's share of WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_SYSCHAR, WM_SYSKEYDOWN,
// WM_SYSKEYUP and WM_SYSCOMMAND.
LRESULT nonclient_button(HWND hwnd, UINT msg, WPARAM hit, LPARAM screen_point);
LRESULT system_char(HWND hwnd, WPARAM ch, LPARAM flags);
LRESULT system_key(HWND hwnd, UINT msg, WPARAM vk, LPARAM flags);
LRESULT system_command(HWND hwnd, WPARAM code, LPARAM lParam);

// SC_MOVE: moves `hwnd` with the mouse from screen point `start` while the button is held
// (`by_mouse`), or with the arrow keys until Enter; Esc puts it back (window_move.cpp).
void track_move(Runtime& rt, HWND hwnd, bool by_mouse, Point start);
// SC_SIZE: sizes `hwnd` by the edges `hit` names (HTLEFT..HTBOTTOMRIGHT) with the mouse
// from `start` while the button is held; from the keyboard (hit 0) the first arrow picks
// the edge, the next ones move it, Enter keeps it and Esc puts it back (window_size.cpp).
void track_size(Runtime& rt, HWND hwnd, int hit, Point start);
// SC_MAXIMIZE, SC_MINIMIZE and SC_RESTORE (window_size.cpp).
void maximize_window(Runtime& rt, HWND hwnd);
void minimize_window(Runtime& rt, HWND hwnd);
void restore_window(Runtime& rt, HWND hwnd);

}  // namespace host
