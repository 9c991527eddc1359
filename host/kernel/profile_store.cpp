#include "host/kernel/profile_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace host {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryRandom = 6;  // the XXXXXX of mkostemp

std::string over_limit_reason() {
    return "Larger than " + std::to_string(kProfileLimit) + " bytes, the most a profile may hold";
}

// Why a file of this type is no profile, or empty for a regular file.
std::string not_regular_reason(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return std::strerror(EISDIR);
    }
    if (S_ISFIFO(mode)) {
        return "Is a FIFO, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "Is a device, not a regular file";
    }
    if (S_ISSOCK(mode)) {
        return "Is a socket, not a regular file";
    }
    return "Is not a regular file";
}

ProfileFile refused(std::string reason, const struct stat* info = nullptr) {
    ProfileFile file;
    file.state = ProfileFile::State::Refused;
    file.reason = std::move(reason);
    if (info != nullptr) {
        file.device = info->st_dev;
        file.inode = info->st_ino;
    }
    return file;
}

std::filesystem::path folder_of(const std::filesystem::path& target) {
    const std::filesystem::path dir = target.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

// ".CONTROL.INI.tmp-": the start of every temporary file of `target`.
std::string temporary_prefix(const std::filesystem::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += kTemporaryMark;
    return name;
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

// A blocking flock cannot be given a time limit, so the lock is asked for without waiting,
// again and again with a short sleep between, until it is had or `limit` has passed. Nothing
// is left running when this returns, and `fd` stays the caller's whatever happens. A writer
// holds the lock for one edit only, so one that waits gets its turn between another's
// edits. Gives 0 with the lock held, ETIMEDOUT, or flock's error.
int wait_for_lock(int fd, std::chrono::milliseconds limit) {
    constexpr std::chrono::milliseconds pause(2);
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return 0;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return errno;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= give_up) {
            return ETIMEDOUT;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, give_up - now));
    }
}

}  // namespace

ProfileFile read_profile_file(const std::filesystem::path& path) {
    // The type is looked at before the file is opened: opening a FIFO would wait for a
    // writer, and opening some devices already does something.
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return {};
        }
        return refused(std::strerror(errno));
    }
    if (std::string why = not_regular_reason(info.st_mode); !why.empty()) {
        return refused(std::move(why), &info);
    }
    if (static_cast<unsigned long long>(info.st_size) > kProfileLimit) {
        return refused(over_limit_reason(), &info);
    }
    // O_NONBLOCK so that a FIFO swapped in since the look above cannot hold the open up;
    // the second look, at what was opened, then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {};
        }
        return refused(std::strerror(errno));
    }
    ProfileFile file;
    if (fstat(fd, &info) != 0) {
        file = refused(std::strerror(errno));
    } else if (std::string why = not_regular_reason(info.st_mode); !why.empty()) {
        file = refused(std::move(why), &info);
    } else {
        file.state = ProfileFile::State::Read;
        file.mode = info.st_mode & 07777;
        file.owner = info.st_uid;
        file.group = info.st_gid;
        file.device = info.st_dev;
        file.inode = info.st_ino;
        // Read in chunks until the end, or until the file turns out to have grown over the
        // limit since the look above; the memory taken follows the file's real size.
        file.bytes.reserve(static_cast<size_t>(info.st_size));
        char chunk[8192];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                file = refused(std::strerror(errno), &info);
                break;
            }
            if (n == 0) {
                break;
            }
            file.bytes.append(chunk, static_cast<size_t>(n));
            if (file.bytes.size() > kProfileLimit) {
                file = refused(over_limit_reason(), &info);
                break;
            }
        }
    }
    close(fd);
    return file;
}

std::optional<std::string> unwritable_reason(const std::filesystem::path& path) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? std::nullopt : std::optional<std::string>(std::strerror(errno));
    }
    if (std::string why = not_regular_reason(info.st_mode); !why.empty()) {
        return why;
    }
    if (static_cast<unsigned long long>(info.st_size) > kProfileLimit) {
        return over_limit_reason();
    }
    return std::nullopt;
}

std::filesystem::path ProfileWriteLock::lock_path(const std::filesystem::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += ".lock";
    return folder_of(target) / name;
}

std::optional<ProfileWriteLock> ProfileWriteLock::take(const std::filesystem::path& target, std::string& error,
                                                       std::chrono::milliseconds limit) {
    const std::filesystem::path path = lock_path(target);
    // The lock file is never followed through a link (it could lead anywhere), and it is
    // only ever opened for reading, which is all flock needs: whoever may read the profile
    // may lock it, and a lock file made by root for another user's profile is handed to
    // that user, so they can still take it afterwards.
    int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        struct stat profile{};
        if (stat(target.c_str(), &profile) == 0) {
            fchmod(fd, (profile.st_mode & 0666) | 0600);
            if (fchown(fd, profile.st_uid, profile.st_gid) != 0) {
                // Not root: the lock file is ours, as the profile it guards will be.
            }
        }
    } else if (errno == EEXIST) {
        fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    }
    struct stat info{};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        // A missing folder is the profile's own trouble; anything else is the lock file's.
        error = errno == ENOENT ? std::string(std::strerror(errno))
                                : "cannot open the writers' lock " + path.filename().string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    ProfileWriteLock lock(fd);
    if (const int reason = wait_for_lock(fd, limit); reason != 0) {
        if (reason == ETIMEDOUT) {
            error = "another program has held the writers' lock " + path.filename().string() + " for " +
                    std::to_string(limit.count()) + " ms";
        } else {
            error = "cannot lock " + path.filename().string() + ": " + std::strerror(reason);
        }
        return std::nullopt;
    }
    return lock;
}

ProfileWriteLock::~ProfileWriteLock() {
    if (m_fd >= 0) {
        close(m_fd);  // closing the only descriptor releases the flock
    }
}

void remove_stale_temporaries(const std::filesystem::path& target) {
    const std::filesystem::path dir = folder_of(target);
    const std::string prefix = temporary_prefix(target);
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return;
    }
    const int dir_fd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kTemporaryRandom || name.substr(0, prefix.size()) != prefix) {
            continue;
        }
        struct stat info{};
        if (fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            unlinkat(dir_fd, entry->d_name, 0);
        }
    }
    closedir(listing);
}

mode_t new_profile_mode() {
    // umask can only be read by setting it; the host is single-threaded, so putting it
    // straight back is safe.
    const mode_t mask = umask(0);
    umask(mask);
    return 0600 & ~mask;
}

bool replace_profile_file(const std::filesystem::path& target, const std::string& bytes, const FileKeeping& keep,
                          std::string& error) {
    const std::filesystem::path dir = folder_of(target);
    std::string temp = (dir / (temporary_prefix(target) + std::string(kTemporaryRandom, 'X'))).string();
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::string failed;
    struct stat made{};
    if (!write_all(fd, bytes)) {
        failed = std::strerror(errno);
    } else if (fchmod(fd, keep.mode) != 0) {
        failed = std::strerror(errno);
    } else if (keep.owner && fstat(fd, &made) == 0 && (made.st_uid != keep.owner->first || made.st_gid != keep.owner->second) &&
               fchown(fd, keep.owner->first, keep.owner->second) != 0) {
        // Renaming a file of ours over someone else's would take it from them.
        failed = std::string("cannot keep its owner and group: ") + std::strerror(errno);
    } else if (keep.owner && fchmod(fd, keep.mode) != 0) {
        // A change of owner clears the set-user and set-group bits; the mode is put back.
        failed = std::strerror(errno);
    } else if (fsync(fd) != 0) {
        failed = std::strerror(errno);
    }
    if (close(fd) != 0 && failed.empty()) {
        failed = std::strerror(errno);
    }
    if (failed.empty() && rename(temp.c_str(), target.c_str()) != 0) {
        failed = std::strerror(errno);
    }
    if (!failed.empty()) {
        unlink(temp.c_str());
        error = failed;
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

}  // namespace host
