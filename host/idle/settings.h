// The desktop's screen-saver settings, where Windows 3.1 kept them: WIN.INI [windows]
// ScreenSaveActive and ScreenSaveTimeOut, and SYSTEM.INI [boot] SCRNSAVE.EXE, both in the
// Windows directory and read through the host's profile calls.
#pragma once

#include <string>

namespace host::idle {

// Control Panel's own default delay, and the longest it offers (99 minutes).
inline constexpr int kDefaultTimeout = 120;
inline constexpr int kLongestTimeout = 99 * 60;

struct IdleSettings {
    bool active = false;               // ScreenSaveActive is 1
    int timeout = kDefaultTimeout;     // seconds without input
    std::string saver;                 // the saver's path, made absolute
    std::string problem;               // why no saver can be started, or ""

    // A saver may be started when its time comes.
    bool launchable() const { return active && problem.empty(); }
    bool operator==(const IdleSettings&) const = default;
};

// Reads the three settings afresh. A value that is not a number, a delay outside
// 1..kLongestTimeout, or a saver that is missing or cannot be run leaves `problem` saying so.
IdleSettings read_idle_settings();

// The settings from the three values as the files give them (nullptr for a key that is
// missing); `windows_directory` is where a relative saver path is looked for.
IdleSettings parse_idle_settings(const char* active, const char* timeout, const char* saver,
                                 const std::string& windows_directory);

}  // namespace host::idle
