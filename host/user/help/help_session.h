// What the help window and the windows it opens (Search, History, Bookmark Define, About)
// share: the file shown, where the user has been, and the handles of the windows that are
// open. One per runtime; the windows' procedures reach it while their runtime runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/user/dialog.h"
#include "host/user/help/bookmarks.h"
#include "host/user/help/help_file.h"
#include "host/user/help/navigation.h"
#include "host/win16.h"

namespace host {
class Runtime;
}

namespace host::help {

struct Session {
    HWND window = 0;
    std::shared_ptr<const HelpFile> file;
    std::string path;
    Navigation navigation;
    std::vector<Bookmark> bookmarks;  // as the Bookmark menu lists them
    std::vector<KeywordEntry> keywords;  // as the Search dialog lists them, while it is up
    std::string search_for;               // what the next Search dialog starts with typed in
    HWND history = 0;                 // the History window, when open
    HWND dialog = 0;                  // Search, Bookmark Define or About, while one is up
};

Session& session(Runtime& rt);
// The help window and the file it shows are there.
bool open_in(Runtime& rt);

// Shows `topic` of the file shown (a jump: Back returns from it).
void go_to(Runtime& rt, uint32_t topic);
// The topic's title, or its number when the file has no such topic.
std::string topic_title(const Session& s, uint32_t topic);

// A dialog of the help window's own: it works like a modal one (the help window takes no
// input while it is up) but holds up nobody, as the help engine never holds up the program
// that asked for it. It is the host's, owned by the help window, and goes with it.
HWND open_help_dialog(Runtime& rt, const DialogLayout& layout, DLGPROC proc);
// Ends such a dialog: the help window takes input again and is active.
void close_help_dialog(Runtime& rt, HWND dialog);

// The windows the help window opens (help_search.cpp, help_history.cpp,
// help_bookmark_define.cpp, help_about.cpp).
void open_search(Runtime& rt);
void open_history(Runtime& rt);
// The History window shows the list anew, when it is open.
void refresh_history(Runtime& rt);
void open_define_bookmark(Runtime& rt);
void open_about(Runtime& rt);

}  // namespace host::help
