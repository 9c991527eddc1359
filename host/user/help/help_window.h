// The help window: a top-level window of the host's own, owned by no program window and
// outliving the program, that shows one topic of a help file at a time. It has a caption
// with the file's title and a system menu, a bar of buttons (Contents, Back, Exit), and the
// topic's text wrapped to the window, with a vertical scroll bar when it is longer. Jumps
// to other topics are green and underlined: clicked, or reached with Tab and taken with
// Enter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/user/help/help_file.h"
#include "host/win16.h"

namespace host {
class Runtime;
}

namespace host::help {

// Shows topic `context` of `file` (read from `path`), opening the window if it is not open;
// gives the window, or 0 when it cannot be made.
HWND show_topic(Runtime& rt, std::shared_ptr<const HelpFile> file, const std::string& path, uint32_t context);
// The open help window and the file it shows; 0 and an empty path when none is open.
HWND help_window(Runtime& rt);
std::string shown_path(Runtime& rt);
uint32_t shown_topic(Runtime& rt);
void close_help_window(Runtime& rt);

}  // namespace host::help
