// WinExec and GetModuleUsage: the program and tail a command line names, Windows' errors for
// a program that cannot be started, no shell between the line and the program, and the
// usage count that falls to 0 when the program ends. And where the Windows and system
// directories are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/win16.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own, which is the Windows directory and holds the programs run.
class Exec : public ::testing::Test {
protected:
    fs::path dir = test::make_temp_dir("vorn-exec");
    void SetUp() override { setenv("WIN16_WINDIR", dir.c_str(), 1); }
    void TearDown() override {
        unsetenv("WIN16_WINDIR");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A script that writes each of its arguments on a line of `out`.
    fs::path script(const std::string& name, const fs::path& out) {
        const fs::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << out.string() << "'\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // Waits for the started program to end, as a program would on its timer.
    static bool ended(UINT instance) {
        for (int i = 0; i < 1000; ++i) {
            if (GetModuleUsage((HINSTANCE)instance) == 0) return true;
            usleep(10000);
        }
        return false;
    }
    static std::string quoted(const fs::path& path) {
        std::string line = "\"";
        line += path.string();
        line += '"';
        return line;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Exec, TheTailReachesTheProgramAsWordsWithNoShellBetween) {
    const fs::path out = dir / "args";
    struct Row {
        std::string line;
        std::string args;
    };
    const fs::path prog = script("prog", out);
    fs::create_directory(dir / "with blank");
    const fs::path spaced = script("with blank/prog", out);
    const Row rows[] = {
        {quoted(prog) + " /s", "/s\n"},
        {prog.string() + "   -s   x", "-s\nx\n"},
        {prog.string(), ""},
        {quoted(spaced) + " /c", "/c\n"},
        // Nothing of the line is a shell's: the words arrive as they are written.
        {prog.string() + " a;touch$IFS" + (dir / "made").string() + " `id` $(id) >x", "a;touch$IFS" + (dir / "made").string() + "\n`id`\n$(id)\n>x\n"},
        // A bare name is looked for in the Windows directory.
        {"prog /s", "/s\n"},
    };
    for (const Row& row : rows) {
        fs::remove(out);
        const UINT instance = WinExec(row.line.c_str(), SW_SHOWNORMAL);
        ASSERT_GT(instance, 32u) << row.line;
        ASSERT_TRUE(ended(instance)) << row.line;
        EXPECT_EQ(read(out), row.args) << row.line;
    }
    EXPECT_FALSE(fs::exists(dir / "made"));
}

TEST_F(Exec, AProgramThatCannotBeStartedGivesWindowsError) {
    std::ofstream(dir / "text") << "no program\n";
    fs::permissions(dir / "text", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(dir / "garbage") << "\x01\x02\x03 not a program\n";
    fs::permissions(dir / "garbage", fs::perms::owner_all);
    struct Row {
        std::string line;
        UINT error;
    };
    const Row rows[] = {
        {"", 2},
        {"   ", 2},
        {(dir / "missing").string(), 2},
        {"no-such-program-anywhere /s", 2},
        {(dir / "text/inside").string(), 3},
        {(dir / "garbage").string(), 11},
    };
    for (const Row& row : rows) EXPECT_EQ(WinExec(row.line.c_str(), SW_SHOWNORMAL), row.error) << row.line;
    if (geteuid() != 0) {
        EXPECT_EQ(WinExec((dir / "text").string().c_str(), SW_SHOWNORMAL), 5u);
    }
}

TEST_F(Exec, TheUsageIsOneWhileTheProgramRunsAndNoneForOtherHandles) {
    const fs::path go = dir / "go";
    const fs::path prog = dir / "waiter";
    std::ofstream(prog) << "#!/bin/sh\nwhile [ ! -e '" << go.string() << "' ]; do sleep 0.01; done\n";
    fs::permissions(prog, fs::perms::owner_all);
    const UINT instance = WinExec(prog.c_str(), SW_SHOWNORMAL);
    ASSERT_GT(instance, 32u);
    EXPECT_EQ(GetModuleUsage((HINSTANCE)instance), 1);
    EXPECT_EQ(GetModuleUsage((HINSTANCE)(instance + 4)), 0);
    EXPECT_EQ(GetModuleUsage(0), 0);
    std::ofstream(go) << "";
    EXPECT_TRUE(ended(instance));
    EXPECT_EQ(GetModuleUsage((HINSTANCE)instance), 0) << "an ended program stays ended";
}

TEST_F(Exec, TheDirectoriesAreCopiedWholeOrTheirSizeIsGiven) {
    char buffer[512];
    const std::string windir = dir.string();
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), windir.size());
    EXPECT_EQ(std::string(buffer), windir);
    EXPECT_EQ(GetWindowsDirectory(buffer, 4), windir.size() + 1) << "too small: the size needed";

    setenv("WIN16_SYSDIR", "/opt/win16/system", 1);
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17u);
    EXPECT_EQ(std::string(buffer), "/opt/win16/system");
    unsetenv("WIN16_SYSDIR");
    // Run where it was built, the system directory is the executable's folder.
    ASSERT_GT(GetSystemDirectory(buffer, sizeof buffer), 0u);
    EXPECT_EQ(fs::path(buffer), fs::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
