// The system menu and the moving of windows, as DefWindowProc does them: what a press on
// the caption or the system-menu box starts, and the WM_SYSCOMMAND codes that come of it.
#pragma once

#include "host/geometry.h"
#include "host/win16.h"

namespace host {

class Runtime;
class WindowManager;

// How far apart (in ms) the two presses of a double click may be, on the system-menu box.
constexpr DWORD double_click_ms = 500;

void register_menu_class(WindowManager& wm);

// DefWindowProc's share of WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK, WM_SYSCHAR and
// WM_SYSCOMMAND.
LRESULT nonclient_button(HWND hwnd, UINT msg, WPARAM hit, LPARAM screen_point);
LRESULT system_char(HWND hwnd, WPARAM ch, LPARAM flags);
LRESULT system_command(HWND hwnd, WPARAM code, LPARAM lParam);

// SC_MOVE: moves `hwnd` with the mouse from screen point `start` while the button is held
// (`by_mouse`), or with the arrow keys until Enter; Esc puts it back (window_move.cpp).
void track_move(Runtime& rt, HWND hwnd, bool by_mouse, Point start);

}  // namespace host
