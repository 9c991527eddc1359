// The Windows directory: where bare profile names such as "CONTROL.INI" live and where the
// single-instance lock is kept.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// WIN16_WINDIR when it is set and not empty; otherwise <folder> under $XDG_CONFIG_HOME when
// that is an absolute path, else under $HOME/.config (the password database's home folder
// when HOME is unset). Empty only when no home folder can be found at all. <folder> is the
// one the build names (WIN16_WINDOWS_FOLDER), shared by every program on the host. The
// folder may not exist yet.
std::filesystem::path windows_directory();

// Makes sure windows_directory() exists as a folder, creating parents as needed; a folder
// it creates itself is private to the user (0700). On failure returns false with the
// reason in `error`.
bool ensure_windows_directory(std::string& error);

}  // namespace host
