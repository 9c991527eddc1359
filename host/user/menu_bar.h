// The menu bar under a window's caption: where its items lie, how it is drawn, and what of
// the bar and the system-menu box is lit while the menu is worked (MenuHighlight).
#pragma once

#include <vector>

#include "host/gdi/canvas.h"
#include "host/geometry.h"
#include "host/win16.h"

namespace host {

class Runtime;
struct Window;

// What the open menu lights: one item of a window's bar, or its system-menu box (drawn
// inverted). One menu is open at a time, so one record serves.
struct MenuHighlight {
    HWND window = 0;
    int bar_item = -1;
    bool system_box = false;
};
MenuHighlight& menu_highlight(Runtime& rt);
bool system_box_open(Runtime& rt, HWND hwnd);

// The rectangles of the bar's items, in screen coordinates, one per item; empty when the
// window has no menu bar.
std::vector<Rect> menu_bar_items(Runtime& rt, const Window& w);

// Draws the bar into `bar` (window coordinates of the canvas): white, black text, the lit
// item in the selection colours, greyed items in grey, a black line under it.
void paint_menu_bar(Runtime& rt, HWND hwnd, Canvas& c, const Rect& bar);

}  // namespace host
