// Start-up: one instance, a lock that cannot be taken, the display that cannot be opened,
// setup mode, and the order of the messages the saver window gets from its creation to its
// end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/kernel/instance_lock.h"
#include "saver/saver.h"
#include "tests/support/scenario.h"

namespace {

using test::Scenario;

// The program ends at once when told of another copy; the host says which lock told it.
TEST(Startup, ASecondInstanceReturnsOneWithoutOpeningAnything) {
    Scenario s;
    host::InstanceLock other;
    std::string error;
    ASSERT_TRUE(other.acquire(s.windir(), error)) << error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.run("/s"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.display().open_count(), 0);
    EXPECT_TRUE(s.messages().empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("another instance"), std::string::npos) << err;
    EXPECT_NE(err.find(host::InstanceLock::file(s.windir()).string()), std::string::npos) << err;
}

// A lock that cannot be taken would let copies run side by side, so the host refuses the
// start before WinMain runs: exit 1 and one line that names the lock file and the reason.
// Root writes anywhere, so each row runs as an ordinary user, in a process of its own.
TEST(Startup, ALockThatCannotBeTakenRefusesTheStart) {
    namespace fs = std::filesystem;
    struct Row {
        int row;
        const char* what;
        // Makes the lock impossible in `windir`; gives the Windows directory to run with.
        std::function<fs::path(const fs::path& windir)> prepare;
        int reason;
    };
    const Row rows[] = {
        {1, "a read-only Windows directory",
         [](const fs::path& windir) {
             chmod(windir.c_str(), 0500);
             return windir;
         },
         EACCES},
        {2, "a file where the Windows directory should be",
         [](const fs::path& windir) {
             std::ofstream(windir / "file") << "x";
             return windir / "file";
         },
         EEXIST},
        {3, "a folder in the lock file's place",
         [](const fs::path& windir) {
             fs::create_directory(host::InstanceLock::file(windir));
             return windir;
         },
         EISDIR},
    };
    for (const Row& r : rows) {
        Scenario s;
        test::expect_in_child("row " + std::to_string(r.row) + ": " + r.what, [&] {
            SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.what);
            if (!test::become_unprivileged(s.windir())) return false;
            const fs::path windir = r.prepare(s.windir());
            setenv("WIN16_WINDIR", windir.c_str(), 1);
            testing::internal::CaptureStderr();
            EXPECT_EQ(s.run("/s"), 1);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(s.display().open_count(), 0);
            EXPECT_TRUE(s.messages().empty()) << "WinMain ran";
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("not started"), std::string::npos) << err;
            EXPECT_NE(err.find(host::InstanceLock::file(windir).string()), std::string::npos) << err;
            EXPECT_NE(err.find(std::strerror(r.reason)), std::string::npos) << err;
            chmod(s.windir().c_str(), 0700);
            return !testing::Test::HasFailure();
        });
    }
}

TEST(Startup, WithoutADisplayTheSaverExitsWithOneAndSaysWhy) {
    Scenario s;
    s.display().fail_open("no display could be opened (test)");
    testing::internal::CaptureStderr();
    int code = s.run("/s");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no display could be opened"), std::string::npos) << err;
}

TEST(Startup, SetupModeEndsWithZero) {
    Scenario s;
    s.script().at(100).key(VK_ESCAPE);
    EXPECT_EQ(s.run("", host::Presentation::Windowed), 0);
}

TEST(Startup, WithoutADisplaySetupExitsWithOneAndSaysWhy) {
    Scenario s;
    s.display().fail_open("no display could be opened (test)");
    testing::internal::CaptureStderr();
    int code = s.run("", host::Presentation::Windowed);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no display could be opened"), std::string::npos) << err;
}

TEST(MessageOrder, CreateShowAndDestroyOfTheSaverWindow) {
    Scenario s({320, 200});
    size_t created_upto = 0;
    s.script().start_cursor_at(10, 10);
    s.script().at(50).call([&] { created_upto = s.messages().size(); }).key('A', 'a');
    ASSERT_EQ(s.run(), 0);
    const test::MessageLog& all = s.messages();
    test::MessageLog create = test::slice(all, 0, created_upto);
    test::MessageLog close = test::slice(all, created_upto);

    using test::any;
    const test::Sequence expected_create = {
        {WM_NCCREATE}, {WM_NCCALCSIZE}, {WM_CREATE}, {WM_SIZE, any, MAKELPARAM(320, 200)}, {WM_MOVE},
        // Shown: activated (the task was not active), focused, erased.
        {WM_SHOWWINDOW, TRUE}, {WM_WINDOWPOSCHANGING}, {WM_ACTIVATEAPP, TRUE}, {WM_NCACTIVATE, TRUE},
        {WM_ACTIVATE, WA_ACTIVE}, {WM_SETFOCUS}, {WM_NCPAINT}, {WM_ERASEBKGND}, {WM_WINDOWPOSCHANGED},
        // From the queue: the mouse move made because a window appeared under the cursor,
        // then the first paint.
        {WM_NCHITTEST}, {WM_SETCURSOR}, {WM_MOUSEMOVE, any, MAKELPARAM(10, 10)}, {WM_PAINT}};
    EXPECT_TRUE(test::matches(create, expected_create));

    const test::Sequence expected_close = {
        {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WMU_CLOSEREQUEST}, {WM_CLOSE},
        // Destroyed: hidden, deactivated (which posts one more request, dropped with the
        // window), the focus taken away, then the two destroy messages.
        {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_NCACTIVATE, FALSE}, {WM_ACTIVATE, WA_INACTIVE},
        {WM_ACTIVATEAPP, FALSE}, {WM_KILLFOCUS}, {WM_DESTROY}, {WM_NCDESTROY}};
    EXPECT_TRUE(test::matches(close, expected_close));
}

}  // namespace
