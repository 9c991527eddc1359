// The help window's topic text: a control of its own ("MS_WINHELP_TEXT") that lays the topic
// out to its width, scrolls it by whole lines through a SCROLLBAR control beside it, and
// shows jumps green with a solid underline. A jump that is clicked, or chosen with Tab and
// taken with Enter, is handed to the parent as `jump_message` (lParam the topic). Sized
// again, it wraps the text anew and the scroll bar follows.
#pragma once

#include <cstdint>
#include <memory>

#include "host/user/help/help_file.h"
#include "host/win16.h"

namespace host {
class Runtime;
}

namespace host::help {

extern const char text_class[];
// Sent to the parent: lParam the topic of the jump taken.
constexpr UINT jump_message = WM_USER + 0x100;

void register_text_class(Runtime& rt);
// Shows topic `context` of `file` from its top; the scroll bar `bar` (a sibling) shows where
// the text is and is hidden while the text fits.
void show_text(HWND text, HWND bar, std::shared_ptr<const HelpFile> file, uint32_t context);
// A scroll code from the bar, as the parent's WM_VSCROLL gives it.
void scroll_text(HWND text, WORD code, int pos);

}  // namespace host::help
