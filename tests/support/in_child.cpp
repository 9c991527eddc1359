#include "tests/support/in_child.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace test {

namespace {

// Debian's "nobody" and "nogroup", when the password database does not name them.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool fail(const char* what) {
    std::fprintf(stderr, "become_unprivileged: %s: %s\n", what, std::strerror(errno));
    return false;
}

}  // namespace

void expect_in_child(const std::string& what, const std::function<bool()>& check) {
    // Nothing buffered may be written twice, once by each process.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::_Exit(check() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << " (see the child's lines above)";
}

bool become_unprivileged(const std::filesystem::path& owned) {
    if (geteuid() != 0) return true;
    uid_t uid = kNobody;
    gid_t gid = kNogroup;
    if (const passwd* entry = getpwnam("nobody")) {
        uid = entry->pw_uid;
        gid = entry->pw_gid;
    }
    if (!owned.empty()) {
        if (lchown(owned.c_str(), uid, gid) != 0) return fail(owned.c_str());
        std::error_code ec;
        if (std::filesystem::is_directory(owned, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(owned, ec))
                if (lchown(entry.path().c_str(), uid, gid) != 0) return fail(entry.path().c_str());
        }
    }
    // The groups first: once the user is changed, root's rights to change them are gone.
    if (setgroups(0, nullptr) != 0) return fail("setgroups");
    if (setgid(gid) != 0) return fail("setgid");
    if (setuid(uid) != 0) return fail("setuid");
    if (geteuid() == 0) {
        errno = EPERM;
        return fail("still root");
    }
    return true;
}

}  // namespace test
