// GetPrivateProfileString, GetPrivateProfileInt and WritePrivateProfileString: finding the
// file, reading it afresh on every call, and changing it under the writers' lock with an
// atomic replacement.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <system_error>
#include <tuple>

#include "host/api_guard.h"
#include "host/kernel/diag.h"
#include "host/kernel/profile.h"
#include "host/kernel/profile_store.h"
#include "host/kernel/strings.h"
#include "host/kernel/task_state.h"
#include "host/kernel/windir.h"
#include "host/win16.h"

namespace host {

namespace {

// Why the program's last write failed, as GetProfileErrorText gives it; empty after a
// success. Each task keeps its own; outside a run there is no program to ask.
struct WriteError {
    std::string text;
};

WriteError* write_error() {
    TaskState* task = running_task_state();
    return task ? &task->get<WriteError>() : nullptr;
}

// Ends a failed write: remembers "<path>: <reason>" for GetProfileErrorText and says it on
// one stderr line.
BOOL write_failed(const std::string& path, const std::string& reason) {
    const std::string text = (path.empty() ? std::string("(no file)") : path) + ": " + reason;
    if (WriteError* kept = write_error()) kept->text = text;
    report("cannot write " + text);
    return FALSE;
}

bool is_bare_name(std::string_view name) { return name.find_first_of("/\\") == std::string_view::npos; }

// Reads the profile for a lookup. Whatever keeps the file from being read leaves the
// caller with the defaults, as a missing file does in Windows; a program reads many keys,
// so each refusal is said on stderr once for each file it meets there, not once a key.
IniDocument load(LPCSTR file_name) {
    if (file_name == nullptr || file_name[0] == '\0') {
        return IniDocument();
    }
    const std::filesystem::path path = profile_path(file_name);
    if (path.empty()) {
        return IniDocument();
    }
    ProfileFile file = read_profile_file(path);
    if (file.state == ProfileFile::State::Refused) {
        static std::set<std::tuple<std::string, dev_t, ino_t>> said;
        std::string line = "not reading " + path.string() + ": " + file.reason;
        if (said.emplace(line, file.device, file.inode).second) {
            report(line);
        }
        return IniDocument();
    }
    return IniDocument(file.bytes);
}

// The file a write really goes to: a symbolic link is followed, so that the link (into a
// dotfiles folder, say) stays a link and the file it names gets the new contents.
bool write_target(const std::filesystem::path& path, std::filesystem::path& target, std::string& error) {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        target = path;
        return true;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        error = std::string("cannot follow the link: ") + std::strerror(errno);
        return false;
    }
    target = resolved;
    return true;
}

// The full path a profile name is shown by in errors: where it leads, or the name itself
// when there is no Windows directory to put it in.
std::string shown_path(LPCSTR file_name) {
    const std::filesystem::path path = profile_path(file_name);
    return path.empty() ? std::string(file_name) : path.string();
}

// The edit itself, made under the writers' lock on the file as it is now.
BOOL edit_locked(const std::filesystem::path& target, LPCSTR section, LPCSTR key, LPCSTR value) {
    // Every writer holds the lock until its rename is done, so any temporary file there
    // now was left by one that was killed.
    remove_stale_temporaries(target);

    const ProfileFile file = read_profile_file(target);
    if (file.state == ProfileFile::State::Refused) {
        // Rewriting a file we could not read would throw its contents away.
        return write_failed(target.string(), file.reason);
    }
    IniDocument document(file.bytes);
    bool changed;
    if (key == nullptr) {
        changed = document.remove_section(section);
    } else if (value == nullptr) {
        changed = document.remove_key(section, key);
    } else {
        changed = document.set(section, key, value);
    }
    if (!changed) {
        return TRUE;
    }
    const std::string bytes = document.bytes();
    if (bytes.size() > kProfileLimit) {
        return write_failed(target.string(), "The new file would be larger than " + std::to_string(kProfileLimit) +
                                                 " bytes, the most a profile may hold");
    }
    FileKeeping keep;
    if (file.state == ProfileFile::State::Read) {
        keep.mode = file.mode;
        keep.owner = std::pair(file.owner, file.group);
    } else {
        keep.mode = new_profile_mode();
    }
    std::string error;
    if (!replace_profile_file(target, bytes, keep, error)) {
        return write_failed(target.string(), error);
    }
    return TRUE;
}

BOOL write_profile(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file_name) {
    if (file_name == nullptr || file_name[0] == '\0') {
        return write_failed({}, "no file name was given");
    }
    if (section == nullptr) {
        // All three NULL is how Win16 programs flush the profile cache; every write here
        // already reaches the disk, so there is nothing to do. Anything else names no
        // section and cannot be written.
        if (key == nullptr && value == nullptr) {
            return TRUE;
        }
        return write_failed(shown_path(file_name), "no section was given");
    }
    const std::string unsafe = IniDocument::unsafe_edit(
        section, key == nullptr ? std::nullopt : std::optional<std::string_view>(key),
        value == nullptr ? std::nullopt : std::optional<std::string_view>(value));
    if (!unsafe.empty()) {
        return write_failed(shown_path(file_name), "not writing [" + std::string(section) + "]: " + unsafe);
    }

    std::string error;
    if (is_bare_name(file_name) && !ensure_windows_directory(error)) {
        return write_failed(shown_path(file_name), error);
    }
    const std::filesystem::path path = profile_path(file_name);
    std::filesystem::path target;
    if (!write_target(path, target, error)) {
        return write_failed(path.string(), error);
    }
    // A FIFO, a device, a folder or an oversized file is refused before anything is made
    // beside it, not even the lock file.
    if (const auto why = unwritable_reason(target)) {
        return write_failed(target.string(), *why);
    }
    const bool deleting = key == nullptr || value == nullptr;
    if (deleting && access(target.c_str(), F_OK) != 0 && errno == ENOENT) {
        // Nothing to delete, and no file (nor lock) is made for it.
        return TRUE;
    }
    const auto lock = ProfileWriteLock::take(target, error);
    if (!lock) {
        return write_failed(target.string(), error);
    }
    return edit_locked(target, section, key, value);
}

// The folded-case match for a bare name in the Windows directory. Several files may fold
// to the same name on a case-sensitive file system; the first in byte order is taken so
// the choice does not change from run to run.
std::filesystem::path find_in_windows_directory(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    std::filesystem::path exact = dir / std::string(name);
    if (std::filesystem::exists(std::filesystem::symlink_status(exact, ec))) {
        return exact;
    }
    std::string best;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (ansi_equal_nocase(candidate, name) && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    return best.empty() ? exact : dir / best;
}

}  // namespace

std::filesystem::path profile_path(std::string_view file_name) {
    if (!is_bare_name(file_name)) {
        std::string path(file_name);
        for (char& c : path) {
            if (c == '\\') {
                c = '/';
            }
        }
        return path;
    }
    const std::filesystem::path dir = windows_directory();
    if (dir.empty()) {
        return {};
    }
    return find_in_windows_directory(dir, file_name);
}

}  // namespace host

int WINAPI GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
                                   int cbReturnBuffer, LPCSTR lpszFilename) try {
    if (lpszReturnBuffer == nullptr || cbReturnBuffer <= 0) {
        return 0;
    }
    // Empty before the file is read, so that a failed call leaves an empty answer (an empty
    // key list too, which ends at its first empty name).
    lpszReturnBuffer[0] = '\0';
    const size_t size = static_cast<size_t>(cbReturnBuffer);
    const host::IniDocument document = host::load(lpszFilename);

    if (lpszSection != nullptr && lpszEntry == nullptr) {
        // Every key name, each ended by a NUL, the list ended by one more. When it does not
        // fit, the list is cut and still ends in two NULs, and the count is size - 2.
        std::string list;
        if (const auto names = document.keys(lpszSection)) {
            for (const std::string& name : *names) {
                list += name;
                list += '\0';
            }
        }
        if (list.size() + 1 <= size) {
            std::memcpy(lpszReturnBuffer, list.data(), list.size());
            lpszReturnBuffer[list.size()] = '\0';
            if (list.empty() && size >= 2) {
                lpszReturnBuffer[1] = '\0';
            }
            return static_cast<int>(list.size());
        }
        if (size == 1) {
            lpszReturnBuffer[0] = '\0';
            return 0;
        }
        std::memcpy(lpszReturnBuffer, list.data(), size - 2);
        lpszReturnBuffer[size - 2] = '\0';
        lpszReturnBuffer[size - 1] = '\0';
        return cbReturnBuffer - 2;
    }

    // A NULL section (the section list of later Windows versions) is not a Windows 3.1
    // form, so it finds nothing and gives the default. The default is copied as given:
    // whether 3.1 dropped its trailing blanks is not known, and programs pass plain ones.
    std::optional<std::string> found;
    if (lpszSection != nullptr) {
        found = document.value(lpszSection, lpszEntry);
    }
    std::string_view text = found ? std::string_view(*found)
                                  : (lpszDefault == nullptr ? std::string_view() : std::string_view(lpszDefault));
    // A NUL byte in the file ends the value, so the count always matches lstrlen of the copy.
    text = text.substr(0, text.find('\0'));
    const size_t count = text.size() < size - 1 ? text.size() : size - 1;
    // An empty view may carry no address at all, and memcpy must not be handed one.
    if (count > 0) std::memcpy(lpszReturnBuffer, text.data(), count);
    lpszReturnBuffer[count] = '\0';
    return static_cast<int>(count);
} WIN16_FAILS(0)

UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename) try {
    const UINT fallback = static_cast<UINT>(nDefault);
    if (lpszSection == nullptr || lpszEntry == nullptr) {
        return fallback;
    }
    const auto found = host::load(lpszFilename).value(lpszSection, lpszEntry);
    // An empty value ("Speed=") gives the default, not 0: our choice where Windows 3.1's
    // answer is not known, so that a key left blank by hand falls back to the program's
    // own setting instead of a zero it may not expect.
    if (!found || found->empty()) {
        return fallback;
    }
    // Decimal digits up to the first non-digit; a value that starts with none is 0. A
    // leading '-' is taken, and the result wraps to 16 bits as Win16's UINT does.
    std::string_view digits = *found;
    const bool negative = digits.front() == '-';
    if (negative) {
        digits.remove_prefix(1);
    }
    UINT number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            break;
        }
        number = static_cast<UINT>(number * 10 + static_cast<UINT>(c - '0'));
    }
    return negative ? static_cast<UINT>(0u - number) : number;
} WIN16_FAILS(static_cast<UINT>(nDefault))

BOOL WINAPI WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename) try {
    if (host::WriteError* kept = host::write_error()) kept->text.clear();
    return host::write_profile(lpszSection, lpszEntry, lpszString, lpszFilename);
} WIN16_FAILS(FALSE)

int WINAPI GetProfileErrorText(LPSTR lpszBuffer, int cbBuffer) try {
    if (lpszBuffer == nullptr || cbBuffer <= 0) {
        return 0;
    }
    lpszBuffer[0] = '\0';
    const host::WriteError* kept = host::write_error();
    const std::string_view text = kept ? std::string_view(kept->text) : std::string_view();
    const size_t count = std::min(text.size(), static_cast<size_t>(cbBuffer) - 1);
    std::memcpy(lpszBuffer, text.data(), count);
    lpszBuffer[count] = '\0';
    return static_cast<int>(count);
} WIN16_FAILS(0)

int WINAPI GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszReturnBuffer,
                            int cbReturnBuffer) try {
    return GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault, lpszReturnBuffer, cbReturnBuffer, "WIN.INI");
} WIN16_FAILS(0)

UINT WINAPI GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) try {
    return GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, "WIN.INI");
} WIN16_FAILS(static_cast<UINT>(nDefault))

BOOL WINAPI WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString) try {
    return WritePrivateProfileString(lpszSection, lpszEntry, lpszString, "WIN.INI");
} WIN16_FAILS(FALSE)
