// Start-up: one instance, the display that cannot be opened, setup mode, and the order of
// the messages the saver window gets from its creation to its end.
#include <gtest/gtest.h>

#include "host/kernel/instance_lock.h"
#include "saver/saver.h"
#include "tests/support/scenario.h"

namespace {

using test::Scenario;

TEST(Startup, ASecondInstanceReturnsOneWithoutOpeningAnything) {
    Scenario s;
    host::InstanceLock other;
    std::string error;
    ASSERT_TRUE(other.acquire(s.windir(), error)) << error;
    EXPECT_EQ(s.run("/s"), 1);
    EXPECT_EQ(s.display().open_count(), 0);
    EXPECT_TRUE(s.messages().empty());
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
