// The single-instance check: a lock file in the Windows directory, held for the life of the
// process. Because it is an flock, the kernel drops it when the process ends, even after a
// crash, so a stale lock can never keep the program from starting.
#pragma once

#include <filesystem>
#include <string>

namespace host {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;

    // Opens (creating it if needed) <windir>/<module>.lck and takes the lock without
    // waiting. Returns true when this object now holds it (also when it already did).
    // Returns false with `error` empty when another holder has it: the "previous instance"
    // case. Returns false with the reason in `error` when the file cannot be opened or
    // locked. The folder itself is not created here.
    bool acquire(const std::filesystem::path& windir, std::string& error);

    // The lock file of the running module in `windir`.
    static std::filesystem::path file(const std::filesystem::path& windir);

    bool held() const { return m_fd >= 0; }

    // Gives the lock back; harmless when it is not held.
    void release();

private:
    int m_fd = -1;
};

}  // namespace host
