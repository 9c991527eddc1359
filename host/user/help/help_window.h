// The help window: a top-level window of the host's own, owned by no program window and
// outliving the program, that shows one topic of a help file at a time, as Windows Help
// does. It is an ordinary overlapped window with a sizing border, minimize and maximize
// boxes and the file's title for its caption; a menu bar (File, Bookmark, Help); under it a
// bar of buttons (Contents, Search, Back, History; one that cannot be used is greyed); and
// the topic's text wrapped to the window, with a vertical scroll bar when it is longer.
// Jumps to other topics are green with a solid underline: clicked, or reached with Tab and
// taken with Enter. Search, History, Bookmark Define and About Help are windows of its own.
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
// HELP_KEY: shows the one topic that has `keyword` (compared ignoring case). When several
// topics have it, or none does, the Search dialog comes up over the window with the keyword
// typed in, and the topics that have it listed; the window shows the contents topic, or what
// it showed. Gives the window, or 0 when it cannot be made.
HWND show_keyword(Runtime& rt, std::shared_ptr<const HelpFile> file, const std::string& path, const std::string& keyword);
// The open help window and the file it shows; 0 and an empty path when none is open.
HWND help_window(Runtime& rt);
std::string shown_path(Runtime& rt);
uint32_t shown_topic(Runtime& rt);
// The History window, and the Search, Bookmark Define or About box that is up; 0 for none.
HWND history_window(Runtime& rt);
HWND help_dialog(Runtime& rt);
void close_help_window(Runtime& rt);

// The help window's controls and menu commands, for those who drive it by its ids.
namespace id {
constexpr int contents = 10;
constexpr int search = 11;
constexpr int back = 12;
constexpr int history = 13;
constexpr int text = 20;
constexpr int bar = 21;
constexpr UINT exit = 100;
constexpr UINT define_bookmark = 110;
constexpr UINT first_bookmark = 111;  // the bookmarks listed, up to nine
constexpr UINT how_to_use_help = 130;
constexpr UINT about_help = 131;
}  // namespace id

}  // namespace host::help
