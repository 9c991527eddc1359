// A screen-saver framework's request: a framework whose daemon watches the idle time and
// locks the screen itself starts its savers ("hacks") to draw into a window it made, with
// -root or --root (the window named by XSCREENSAVER_WINDOW, else the root window) or with
// -window-id ID / --window-id ID. The host answers it by running the program as the Windows
// desktop starts a screen saver (with the tail the program registered for that), in that
// window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct FrameworkRequest {
    unsigned long window = 0;  // 0: the root window
};

// `args` are the command-line arguments after the program's name; `env_window` the value of
// XSCREENSAVER_WINDOW, or nullptr. nullopt when the arguments are no such request; a request
// whose window id is not a number sets `error` to a line for people.
std::optional<FrameworkRequest> framework_request(const std::vector<std::string>& args, const char* env_window,
                                                  std::string& error);

// A window id as frameworks write them: decimal, or hexadecimal after 0x; nullopt otherwise.
std::optional<unsigned long> parse_window_id(const std::string& text);

}  // namespace host
