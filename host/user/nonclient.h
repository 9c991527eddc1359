// The frames the host draws around windows: the modal dialog frame with its caption, and
// the plain one-pixel border.
#pragma once

#include "host/win16.h"

namespace host {

class Runtime;

// Draws the non-client area of `hwnd` as active or inactive.
void paint_nonclient(Runtime& rt, HWND hwnd, bool active);

}  // namespace host
