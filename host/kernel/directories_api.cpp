// GetWindowsDirectory and GetSystemDirectory: the Windows directory (windir.h) and the
// folder of the host's system files, where installed programs such as screen savers are
// found. The system directory is WIN16_SYSDIR when set; otherwise the installed host's
// (lib/win16/system beside the bin folder of the executable); otherwise, for a program run
// where it was built, the executable's own folder.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/api_guard.h"
#include "host/kernel/windir.h"
#include "host/win16.h"

#ifndef WIN16_INSTALLED_SYSTEM_FROM_BIN
#define WIN16_INSTALLED_SYSTEM_FROM_BIN "../lib/win16/system"
#endif

namespace {

namespace fs = std::filesystem;

fs::path system_directory() {
    if (const char* chosen = std::getenv("WIN16_SYSDIR"); chosen && *chosen) return chosen;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path installed = exe.parent_path() / WIN16_INSTALLED_SYSTEM_FROM_BIN;
    if (fs::is_directory(installed, ec)) return installed.lexically_normal();
    return exe.parent_path();
}

// Copies the path as the two calls do: the whole path and its terminator when it fits,
// returning its length; otherwise nothing, returning the size the buffer would need.
UINT copy_path(const fs::path& path, LPSTR lpBuffer, UINT cbBuffer) {
    const std::string text = path.string();
    if (text.empty()) return 0;
    if (!lpBuffer || text.size() + 1 > cbBuffer) return static_cast<UINT>(text.size() + 1);
    std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
    return static_cast<UINT>(text.size());
}

}  // namespace

UINT WINAPI GetWindowsDirectory(LPSTR lpBuffer, UINT cbBuffer) try {
    return copy_path(host::windows_directory(), lpBuffer, cbBuffer);
} WIN16_FAILS(0)

UINT WINAPI GetSystemDirectory(LPSTR lpBuffer, UINT cbBuffer) try {
    return copy_path(system_directory(), lpBuffer, cbBuffer);
} WIN16_FAILS(0)
