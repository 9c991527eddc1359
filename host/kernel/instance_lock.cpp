#include "host/kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/kernel/diag.h"

namespace host {

InstanceLock::~InstanceLock() { release(); }

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool InstanceLock::acquire(const std::filesystem::path& windir, std::string& error) {
    error.clear();
    if (held()) {
        return true;
    }
    const std::filesystem::path file = InstanceLock::file(windir);
    // Each acquire opens the file anew: flock belongs to the open file description, so a
    // second object in the same process is refused just as another process would be. The
    // lock is never written, so reading is enough: a lock file that exists already serves on
    // a read-only disk or when its mode was made read-only.
    const int fd = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int reason = errno;
        close(fd);
        if (reason != EWOULDBLOCK) {
            error = "cannot lock " + file.string() + ": " + std::strerror(reason);
        }
        return false;
    }
    m_fd = fd;
    return true;
}

std::filesystem::path InstanceLock::file(const std::filesystem::path& windir) {
    return windir / (module_name() + ".lck");
}

void InstanceLock::release() {
    if (m_fd >= 0) {
        // Closing the only descriptor of this open file drops the flock with it.
        close(m_fd);
        m_fd = -1;
    }
}

}  // namespace host
