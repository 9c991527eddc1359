// The file side of private profiles: reading a profile whole and bounded, the writers'
// lock, and replacing a profile atomically with its mode and owner kept. Readers take no
// lock: every change is a rename of a complete file, so a reader sees the old file or the
// new one, never part of one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The most a profile may hold. Windows 3.1 kept profiles to 64 KiB; this is sixteen times
// that, so no real settings file meets it, while a link to an endless device or a runaway
// file is refused before it can fill the memory.
inline constexpr size_t kProfileLimit = size_t{1} << 20;

struct ProfileFile {
    enum class State { Read, Missing, Refused };
    State state = State::Missing;
    std::string bytes;   // Read: the whole file
    std::string reason;  // Refused: why, as a phrase that follows the path and ": "
    mode_t mode = 0;     // Read: the permission bits
    uid_t owner = 0;     // Read: the owner and group
    gid_t group = 0;
    dev_t device = 0;    // Read or Refused: which file it is, when it could be looked at
    ino_t inode = 0;
};

// Reads `path` (a link is followed). Anything but a regular file (a FIFO, a device, a
// directory) is refused without being opened for reading or waited on, and so is a file
// over kProfileLimit; a missing file is Missing, and an error that keeps it from being read
// is Refused with the system's reason.
ProfileFile read_profile_file(const std::filesystem::path& path);

// Why `path` may not be written as a profile, or nullopt when it may: it does not exist
// yet, or it is a regular file within kProfileLimit.
std::optional<std::string> unwritable_reason(const std::filesystem::path& path);

// The advisory lock every writer of one profile holds from reading the file to renaming
// its new version into place. It is an flock on a hidden file beside the profile
// (".CONTROL.INI.lock"), left in place afterwards: removing it would let a writer that
// opened it just before lock a file no one else sees.
class ProfileWriteLock {
public:
    // Waits up to `limit` for the lock of `target`; nullopt with the reason in `error` when
    // the lock file cannot be opened or another writer holds the lock all that time (one
    // that was stopped, say). A waiting writer asks for the lock again every 2 ms on the
    // calling thread; a writer holds it for one edit, so a busy one leaves gaps between its
    // edits in which the waiting one gets it.
    static std::optional<ProfileWriteLock> take(const std::filesystem::path& target, std::string& error,
                                                std::chrono::milliseconds limit = std::chrono::seconds(10));

    ProfileWriteLock(ProfileWriteLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    ProfileWriteLock(const ProfileWriteLock&) = delete;
    ProfileWriteLock& operator=(const ProfileWriteLock&) = delete;
    ProfileWriteLock& operator=(ProfileWriteLock&&) = delete;
    ~ProfileWriteLock();

    static std::filesystem::path lock_path(const std::filesystem::path& target);

private:
    explicit ProfileWriteLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// The temporary files of `target` that a writer killed before its rename left behind.
// Only to be called under the writers' lock, when no other writer can be making one.
void remove_stale_temporaries(const std::filesystem::path& target);

// The mode and owner a profile is to keep; nullopt owner for a new file, which is the
// writer's own.
struct FileKeeping {
    mode_t mode = 0600;
    std::optional<std::pair<uid_t, gid_t>> owner;
};

// Writes `bytes` to a temporary file beside `target`, gives it `keep`'s mode and owner,
// flushes it and renames it over `target`. On failure the temporary file is removed,
// `target` is untouched and `error` says why.
// FIXME: a rename gives the profile a new inode, so a second hard link to the old file keeps
// the old contents, and extended attributes and ACLs of the old file are not carried over.
bool replace_profile_file(const std::filesystem::path& target, const std::string& bytes, const FileKeeping& keep,
                          std::string& error);

// The permission bits a new profile gets: readable and writable by its owner only, less
// whatever the umask takes away.
mode_t new_profile_mode();

}  // namespace host
