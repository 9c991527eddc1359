// The frames around windows: how wide they are, from the metrics table, where their parts lie
// (caption, system-menu box, minimize and maximize boxes, menu bar), what a point on them
// hits, and how the host draws them: the modal dialog frame with its caption, the sizing
// frame of an overlapped window, and the plain one-pixel border.
#pragma once

#include "host/geometry.h"
#include "host/win16.h"

namespace host {

class Runtime;
struct Window;

// The parts of a window's frame, in coordinates whose origin is the window's top-left corner.
// Empty rectangles for the parts the styles do not give.
struct FrameLayout {
    int edge = 0;      // the frame's width on every side
    bool sizing = false;
    Rect caption;      // the caption bar, with the black line under it
    Rect system_box;   // the system-menu box, without the line that parts it from the title
    Rect min_box;
    Rect max_box;
    Rect title;        // where the title is centred
    Rect menu_bar;     // the menu bar, with the black line under it
    Rect client;
};
FrameLayout frame_layout(Size window, DWORD style, DWORD ex_style, bool has_menu);

// The client area inside a window rectangle `r` of these styles, and the window rectangle
// around a client area.
Rect client_within_frame(const Rect& r, DWORD style, DWORD ex_style, bool has_menu = false);
Rect frame_around_client(const Rect& client, DWORD style, DWORD ex_style, bool has_menu = false);

// What a screen point on the window is (WM_NCHITTEST's answer): HTCLIENT, HTCAPTION,
// HTSYSMENU, HTMENU, HTMINBUTTON, HTMAXBUTTON, HTLEFT..HTBOTTOMRIGHT, HTBORDER, HTNOWHERE.
int nonclient_hit(const Window& w, Point screen);

// Which caption box is drawn pushed in while the mouse holds it.
enum class PressedBox { None, Minimize, Maximize };

// Draws the non-client area of `hwnd` as active or inactive.
void paint_nonclient(Runtime& rt, HWND hwnd, bool active, PressedBox pressed = PressedBox::None);

}  // namespace host
