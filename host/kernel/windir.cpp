#include "host/kernel/windir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "host/kernel/diag.h"

namespace host {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::filesystem::path home_directory() {
    const std::string home = environment("HOME");
    if (!home.empty()) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') {
        return entry->pw_dir;
    }
    return {};
}

// The Windows directory's folder under the user's configuration: one for every program on
// this host, as a Windows installation has one Windows directory. The build names it.
#ifndef WIN16_WINDOWS_FOLDER
#error "WIN16_WINDOWS_FOLDER must name the Windows directory's folder under the user's configuration"
#endif
constexpr const char* windows_folder = WIN16_WINDOWS_FOLDER;

}  // namespace

std::filesystem::path windows_directory() {
    const std::string chosen = environment("WIN16_WINDIR");
    if (!chosen.empty()) {
        return chosen;
    }
    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    const std::filesystem::path config = environment("XDG_CONFIG_HOME");
    if (config.is_absolute()) {
        return config / windows_folder;
    }
    const std::filesystem::path home = home_directory();
    if (home.empty()) {
        return {};
    }
    return home / ".config" / windows_folder;
}

bool ensure_windows_directory(std::string& error) {
    const std::filesystem::path dir = windows_directory();
    if (dir.empty()) {
        error = "no Windows directory: neither WIN16_WINDIR nor HOME is set";
        return false;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
        return true;
    }
    const std::filesystem::path parent = dir.parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            error = "cannot create " + parent.string() + ": " + ec.message();
            return false;
        }
    }
    if (mkdir(dir.c_str(), 0700) != 0) {
        const int reason = errno;
        // Another process may have made it meanwhile; that is as good as making it.
        if (reason == EEXIST && std::filesystem::is_directory(dir, ec)) {
            return true;
        }
        error = "cannot create " + dir.string() + ": " + std::strerror(reason);
        return false;
    }
    return true;
}

}  // namespace host
