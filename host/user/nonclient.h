// The frames around windows: how wide they are, from the metrics table, and how the host
// draws them (the modal dialog frame with its caption, and the plain one-pixel border).
#pragma once

#include "host/geometry.h"
#include "host/win16.h"

namespace host {

class Runtime;

// The client area inside a window rectangle `r` of these styles, and the window rectangle
// around a client area.
Rect client_within_frame(const Rect& r, DWORD style, DWORD ex_style);
Rect frame_around_client(const Rect& client, DWORD style, DWORD ex_style);

// Draws the non-client area of `hwnd` as active or inactive.
void paint_nonclient(Runtime& rt, HWND hwnd, bool active);

}  // namespace host
