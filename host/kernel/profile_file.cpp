// GetPrivateProfileString, GetPrivateProfileInt and WritePrivateProfileString: finding the
// file, reading it afresh on every call, and replacing it atomically on every change.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "host/diag.h"
#include "host/kernel/profile.h"
#include "host/kernel/strings.h"
#include "host/kernel/windir.h"
#include "host/win16.h"

namespace host {

namespace {

// Why the last write failed, as GetProfileErrorText gives it; empty after a success.
std::string g_last_write_error;

// Ends a failed write: remembers "<path>: <reason>" for GetProfileErrorText and says it on
// one stderr line.
BOOL write_failed(const std::string& path, const std::string& reason) {
    g_last_write_error = (path.empty() ? std::string("(no file)") : path) + ": " + reason;
    report("cannot write " + g_last_write_error);
    return FALSE;
}

bool is_bare_name(std::string_view name) { return name.find_first_of("/\\") == std::string_view::npos; }

// The file's bytes; false with errno's reason when it cannot be read. A missing file is
// reported as ENOENT, which callers treat as an empty profile.
bool read_file(const std::filesystem::path& path, std::string& bytes, int& reason) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = errno;
        return false;
    }
    char chunk[8192];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = errno;
            close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

// Reads the profile for a lookup. Whatever keeps the file from being read leaves the
// caller with the defaults, as a missing file does in Windows.
IniDocument load(LPCSTR file_name) {
    if (file_name == nullptr || file_name[0] == '\0') {
        return IniDocument();
    }
    std::string bytes;
    int reason = 0;
    if (!read_file(profile_path(file_name), bytes, reason)) {
        return IniDocument();
    }
    return IniDocument(bytes);
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

mode_t new_file_mode() {
    // umask can only be read by setting it; the host is single-threaded, so putting it
    // straight back is safe.
    const mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

// Writes `bytes` to a temporary file beside `target`, flushes it to the disk and renames it
// over `target`, so that a reader (or a crash) sees either the old file or the new one,
// never half of one. `mode` is the permission the file gets.
bool replace_file(const std::filesystem::path& target, const std::string& bytes, mode_t mode, std::string& error) {
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string temp = (dir / hidden).string();
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int reason = 0;
    if (!write_all(fd, bytes)) {
        reason = errno;
    } else if (fchmod(fd, mode) != 0) {
        reason = errno;
    } else if (fsync(fd) != 0) {
        reason = errno;
    }
    if (close(fd) != 0 && reason == 0) {
        reason = errno;
    }
    if (reason == 0 && rename(temp.c_str(), target.c_str()) != 0) {
        reason = errno;
    }
    if (reason != 0) {
        unlink(temp.c_str());
        error = std::strerror(reason);
        return false;
    }
    // The rename itself is only durable once the folder is flushed; the file is already
    // whole, so a failure here loses nothing worth reporting.
    const int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        fsync(dir_fd);
        close(dir_fd);
    }
    return true;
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

    std::string bytes;
    int reason = 0;
    const bool existed = read_file(target, bytes, reason);
    if (!existed && reason != ENOENT) {
        // Rewriting a file we could not read would throw its contents away.
        return write_failed(target.string(), std::strerror(reason));
    }
    mode_t mode = new_file_mode();
    if (existed) {
        struct stat info{};
        if (stat(target.c_str(), &info) != 0) {
            return write_failed(target.string(), std::strerror(errno));
        }
        mode = info.st_mode & 07777;
    }

    IniDocument document(bytes);
    bool changed;
    if (key == nullptr) {
        changed = document.remove_section(section);
    } else if (value == nullptr) {
        changed = document.remove_key(section, key);
    } else {
        changed = document.set(section, key, value);
    }
    if (changed && !replace_file(target, document.bytes(), mode, error)) {
        return write_failed(target.string(), error);
    }
    return TRUE;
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
                                   int cbReturnBuffer, LPCSTR lpszFilename) {
    if (lpszReturnBuffer == nullptr || cbReturnBuffer <= 0) {
        return 0;
    }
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
}

UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFilename) {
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
}

BOOL WINAPI WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString, LPCSTR lpszFilename) {
    host::g_last_write_error.clear();
    return host::write_profile(lpszSection, lpszEntry, lpszString, lpszFilename);
}

int WINAPI GetProfileErrorText(LPSTR lpszBuffer, int cbBuffer) {
    if (lpszBuffer == nullptr || cbBuffer <= 0) {
        return 0;
    }
    const std::string& text = host::g_last_write_error;
    const size_t count = std::min(text.size(), static_cast<size_t>(cbBuffer) - 1);
    std::memcpy(lpszBuffer, text.data(), count);
    lpszBuffer[count] = '\0';
    return static_cast<int>(count);
}
