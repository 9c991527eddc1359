// A text dump of the window tree, for layout tests: one line per window, children indented
// under their parent, with class, id, rectangle (screen coordinates), style and text.
#pragma once

#include <string>

#include "host/runtime.h"

namespace test {

std::string dump_windows(host::Runtime& rt);
// The dump of one window and its children.
std::string dump_window(host::Runtime& rt, HWND hwnd);

}  // namespace test
