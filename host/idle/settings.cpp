#include "host/idle/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string_view>

#include "host/kernel/windir.h"
#include "host/win16.h"

namespace host::idle {

namespace {

// A whole decimal number and nothing else, as the setting must be; blanks around it are
// already gone (the profile reader takes them off).
bool parse_number(std::string_view text, long& number) {
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && rest == end && !text.empty();
}

// Why `path` cannot be started as a saver, or "".
std::string unrunnable_reason(const std::string& path) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) return "SCRNSAVE.EXE names " + path + ", which does not exist";
    if (!S_ISREG(info.st_mode)) return "SCRNSAVE.EXE names " + path + ", which is not a file";
    if (access(path.c_str(), X_OK) != 0) return "SCRNSAVE.EXE names " + path + ", which may not be run";
    return "";
}

// A key's value, or nullptr when the key is missing: the default is a text no value can
// be, as a profile value never holds a line end.
const char* lookup(const char* section, const char* key, const char* file, char* buffer, int size) {
    static const char kMissing[] = "\n";
    GetPrivateProfileString(section, key, kMissing, buffer, size, file);
    return std::string_view(buffer) == kMissing ? nullptr : buffer;
}

}  // namespace

IdleSettings parse_idle_settings(const char* active, const char* timeout, const char* saver,
                                 const std::string& windows_directory) {
    IdleSettings settings;
    long number = 0;
    if (active != nullptr) {
        if (!parse_number(active, number)) {
            settings.problem = std::string("ScreenSaveActive is not a number: \"") + active + "\"";
            return settings;
        }
        settings.active = number == 1;
    }
    if (timeout != nullptr) {
        if (!parse_number(timeout, number)) {
            settings.problem = std::string("ScreenSaveTimeOut is not a number: \"") + timeout + "\"";
            return settings;
        }
        if (number < 1 || number > kLongestTimeout) {
            settings.problem = "ScreenSaveTimeOut " + std::string(timeout) + " is outside 1.." +
                               std::to_string(kLongestTimeout) + " seconds";
            return settings;
        }
        settings.timeout = static_cast<int>(number);
    }
    // With the saver switched off, a missing or broken saver is nothing to complain about.
    if (!settings.active) return settings;
    if (saver == nullptr || saver[0] == '\0') {
        settings.problem = "SYSTEM.INI names no SCRNSAVE.EXE";
        return settings;
    }
    // A saver named without a folder lives in the Windows directory, as 3.1's .SCR files did.
    std::filesystem::path path(saver);
    if (path.is_relative()) path = std::filesystem::path(windows_directory) / path;
    settings.saver = path.lexically_normal().string();
    settings.problem = unrunnable_reason(settings.saver);
    return settings;
}

IdleSettings read_idle_settings() {
    char active[32], timeout[32], saver[4096];
    const char* active_value = lookup("windows", "ScreenSaveActive", "WIN.INI", active, sizeof active);
    const char* timeout_value = lookup("windows", "ScreenSaveTimeOut", "WIN.INI", timeout, sizeof timeout);
    const char* saver_value = lookup("boot", "SCRNSAVE.EXE", "SYSTEM.INI", saver, sizeof saver);
    return parse_idle_settings(active_value, timeout_value, saver_value, windows_directory().string());
}

}  // namespace host::idle
