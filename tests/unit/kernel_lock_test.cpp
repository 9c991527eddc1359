// The single-instance lock: a second holder is refused while the first lives, whether it is
// another object in this process or another process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/kernel/diag.h"
#include "host/kernel/instance_lock.h"
#include "tests/support/in_child.h"

namespace fs = std::filesystem;

namespace {

class KernelLock : public testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vorn-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        m_windir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_windir, ec);
    }
    fs::path m_windir;
};

// flock belongs to the open file description, so two objects in one process exclude each
// other just as two processes do.
TEST_F(KernelLock, SecondHolderInTheSameProcessIsRefusedUntilTheFirstLetsGo) {
    std::string error = "untouched";
    host::InstanceLock first;
    ASSERT_TRUE(first.acquire(m_windir, error)) << error;
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(fs::exists(m_windir / (host::module_name() + ".lck")));

    host::InstanceLock second;
    error = "untouched";
    EXPECT_FALSE(second.acquire(m_windir, error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(second.held());

    first.release();
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(second.acquire(m_windir, error)) << error;
    EXPECT_TRUE(second.held());
}

TEST_F(KernelLock, DestructionReleases) {
    std::string error;
    {
        host::InstanceLock scoped;
        ASSERT_TRUE(scoped.acquire(m_windir, error)) << error;
    }
    host::InstanceLock later;
    EXPECT_TRUE(later.acquire(m_windir, error)) << error;
}

TEST_F(KernelLock, MovedLockStaysHeld) {
    std::string error;
    host::InstanceLock original;
    ASSERT_TRUE(original.acquire(m_windir, error)) << error;
    host::InstanceLock moved(std::move(original));
    EXPECT_FALSE(original.held());
    EXPECT_TRUE(moved.held());
    host::InstanceLock other;
    EXPECT_FALSE(other.acquire(m_windir, error));
    EXPECT_EQ(error, "");
}

// Another process holds the lock: it is refused here until that process ends, and the
// kernel gives it back without the holder releasing anything.
TEST_F(KernelLock, OtherProcessHoldsItUntilItEnds) {
    int ready[2];
    int finish[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(finish), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        close(ready[0]);
        close(finish[1]);
        host::InstanceLock lock;
        std::string error;
        const char status = lock.acquire(m_windir, error) ? 'y' : 'n';
        if (write(ready[1], &status, 1) != 1) {
            _exit(2);
        }
        char go;
        // Ends without a release: the process's death must be enough.
        _exit(read(finish[0], &go, 1) >= 0 ? 0 : 3);
    }
    close(ready[1]);
    close(finish[0]);
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');

    host::InstanceLock mine;
    std::string error = "untouched";
    EXPECT_FALSE(mine.acquire(m_windir, error));
    EXPECT_EQ(error, "");

    close(finish[1]);
    int child_status = 0;
    ASSERT_EQ(waitpid(child, &child_status, 0), child);
    EXPECT_TRUE(WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0);
    close(ready[0]);
    EXPECT_TRUE(mine.acquire(m_windir, error)) << error;
}

// The lock is only read, so a lock file that exists serves even where nothing may be
// written: a read-only file in a read-only folder (tried as an ordinary user, since root
// writes anywhere).
TEST_F(KernelLock, AnExistingLockFileServesWhereNothingMayBeWritten) {
    const fs::path file = host::InstanceLock::file(m_windir);
    EXPECT_EQ(file, m_windir / (host::module_name() + ".lck"));
    std::ofstream(file).close();
    test::expect_in_child("a read-only lock file in a read-only folder", [&] {
        if (!test::become_unprivileged(m_windir)) return false;
        EXPECT_EQ(chmod(file.c_str(), 0400), 0);
        EXPECT_EQ(chmod(m_windir.c_str(), 0500), 0);
        host::InstanceLock first;
        host::InstanceLock second;
        std::string error;
        EXPECT_TRUE(first.acquire(m_windir, error)) << error;
        EXPECT_FALSE(second.acquire(m_windir, error));
        EXPECT_EQ(error, "") << "the second holder is refused as a second instance";
        chmod(m_windir.c_str(), 0700);
        return !testing::Test::HasFailure();
    });
}

TEST_F(KernelLock, MissingFolderIsAnError) {
    host::InstanceLock lock;
    std::string error;
    EXPECT_FALSE(lock.acquire(m_windir / "missing", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_FALSE(lock.held());
}

}  // namespace
