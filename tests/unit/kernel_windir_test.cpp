// Where the Windows directory is, from the environment, and that it can be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "host/kernel/diag.h"
#include "host/kernel/windir.h"

namespace fs = std::filesystem;

namespace {

// Sets (or, with nullptr, removes) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string because setenv and unsetenv can invalidate what getenv
    // returned. The name is kept as a bare pointer, so it must outlive the object, as the literals
    // used here do.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist before, so it is removed again and
        // not left set to some value.
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(KernelWindowsDirectory, ChosenFromTheEnvironment) {
    // Every program on the host shares one folder, where the saver's CONTROL.INI has always
    // been kept.
    const std::string module = "vorn";
    struct Case {
        int row;
        const char* windir;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // The rows run down the order of choice: WIN16_WINDIR, then XDG_CONFIG_HOME, then HOME. In row
    // 4 the XDG path is relative and is passed over, which gives /h/.config/vorn.
    const Case cases[] = {
        {1, "/w/windows", "/x", "/h", "/w/windows"},
        {2, "", "/x", "/h", "/x/" + module},
        {3, nullptr, "/x", "/h", "/x/" + module},
        {4, nullptr, "relative", "/h", "/h/.config/" + module},
        {5, nullptr, "", "/h", "/h/.config/" + module},
        {6, nullptr, nullptr, "/h", "/h/.config/" + module},
    };
    for (const Case& c : cases) {
        // The three guards last for one pass of the loop, so no row sees the values of the row
        // before it.
        ScopedEnv windir("WIN16_WINDIR", c.windir);
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(host::windows_directory().string(), c.expected) << "row " << c.row;
    }
}

TEST(KernelWindowsDirectory, EnsureCreatesParentsAndAPrivateFolder) {
    // mkdtemp replaces the X's in place, so it needs a writable buffer and the string then holds
    // the real path.
    std::string pattern = "/tmp/vorn-windir-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    const fs::path root = pattern;
    // Neither the folder nor its two parents exist yet, so one call has to make all three levels.
    const fs::path dir = root / "a" / "b" / "windows";
    ScopedEnv windir("WIN16_WINDIR", dir.c_str());

    std::string error;
    ASSERT_TRUE(host::ensure_windows_directory(error)) << error;
    struct stat info{};
    ASSERT_EQ(stat(dir.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second call finds the folder already there, which counts as success.
    EXPECT_TRUE(host::ensure_windows_directory(error)) << error;

    // A file where the folder should be is an error, with a reason.
    const fs::path blocked = root / "file";
    std::FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // This guard saves the path set by the earlier one. They are destroyed in reverse order, so
    // the value from before the test comes back last.
    ScopedEnv blocked_windir("WIN16_WINDIR", blocked.c_str());
    error.clear();
    EXPECT_FALSE(host::ensure_windows_directory(error));
    EXPECT_NE(error.find(blocked.string()), std::string::npos) << error;

    std::error_code ec;
    // With an error_code the removal does not throw, so a failed cleanup leaves the test's result
    // alone.
    fs::remove_all(root, ec);
}

}  // namespace
