// Start-up: one instance, the display that cannot be opened, setup mode, and the order of
// the messages the saver window gets from its creation to its end.
#include <gtest/gtest.h>

#include <sstream>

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

// The message spy's log, as names, for comparing with a named expected sequence.
std::string name_of(UINT m) {
    switch (m) {
#define NAME(x) \
    case x:     \
        return #x;
        NAME(WM_CREATE) NAME(WM_DESTROY) NAME(WM_MOVE) NAME(WM_SIZE) NAME(WM_ACTIVATE) NAME(WM_SETFOCUS)
        NAME(WM_KILLFOCUS) NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_ERASEBKGND) NAME(WM_SHOWWINDOW) NAME(WM_ACTIVATEAPP)
        NAME(WM_SETCURSOR) NAME(WM_WINDOWPOSCHANGING) NAME(WM_WINDOWPOSCHANGED) NAME(WM_NCCREATE)
        NAME(WM_NCDESTROY) NAME(WM_NCCALCSIZE) NAME(WM_NCHITTEST) NAME(WM_NCPAINT) NAME(WM_NCACTIVATE)
        NAME(WM_KEYDOWN) NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_TIMER) NAME(WM_MOUSEMOVE) NAME(WMU_CLOSEREQUEST)
#undef NAME
    default: {
        std::ostringstream o;
        o << "0x" << std::hex << m;
        return o.str();
    }
    }
}

std::string describe(const std::vector<test::Delivered>& log) {
    std::ostringstream o;
    for (const auto& d : log) o << "  " << name_of(d.message) << " " << d.wParam << " " << d.lParam << "\n";
    return o.str();
}

std::vector<std::string> names(const std::vector<test::Delivered>& log) {
    std::vector<std::string> out;
    for (const auto& d : log) out.push_back(name_of(d.message));
    return out;
}

TEST(MessageOrder, CreateShowAndDestroyOfTheSaverWindow) {
    Scenario s({320, 200});
    size_t created_upto = 0;
    s.script().start_cursor_at(10, 10);
    s.script().at(50).call([&] { created_upto = s.messages().size(); }).key('A', 'a');
    ASSERT_EQ(s.run(), 0);
    std::vector<test::Delivered> all = s.messages();
    std::vector<test::Delivered> create(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(created_upto));
    std::vector<test::Delivered> close(all.begin() + static_cast<std::ptrdiff_t>(created_upto), all.end());

    const std::vector<std::string> expected_create = {
        "WM_NCCREATE", "WM_NCCALCSIZE", "WM_CREATE", "WM_SIZE", "WM_MOVE",
        // Shown: activated (the task was not active), focused, erased.
        "WM_SHOWWINDOW", "WM_WINDOWPOSCHANGING", "WM_ACTIVATEAPP", "WM_NCACTIVATE", "WM_ACTIVATE", "WM_SETFOCUS",
        "WM_NCPAINT", "WM_ERASEBKGND", "WM_WINDOWPOSCHANGED",
        // From the queue: the mouse move made because a window appeared under the cursor,
        // then the first paint.
        "WM_NCHITTEST", "WM_SETCURSOR", "WM_MOUSEMOVE", "WM_PAINT"};
    EXPECT_EQ(names(create), expected_create) << "actual:\n" << describe(create);

    const std::vector<std::string> expected_close = {
        "WM_KEYDOWN", "WM_CHAR", "WMU_CLOSEREQUEST", "WM_CLOSE",
        // Destroyed: hidden, deactivated (which posts one more request, dropped with the
        // window), the focus taken away, then the two destroy messages.
        "WM_WINDOWPOSCHANGING", "WM_WINDOWPOSCHANGED", "WM_NCACTIVATE", "WM_ACTIVATE", "WM_ACTIVATEAPP",
        "WM_KILLFOCUS", "WM_DESTROY", "WM_NCDESTROY"};
    EXPECT_EQ(names(close), expected_close) << "actual:\n" << describe(close);

    // Spot checks of the parameters that carry meaning.
    auto find = [&](const std::vector<test::Delivered>& log, UINT m) {
        for (const auto& d : log)
            if (d.message == m) return d;
        return test::Delivered{};
    };
    EXPECT_EQ(find(create, WM_ACTIVATE).wParam, WA_ACTIVE);
    EXPECT_EQ(find(create, WM_ACTIVATEAPP).wParam, TRUE);
    EXPECT_EQ(find(create, WM_SIZE).lParam, MAKELPARAM(320, 200));
    EXPECT_EQ(find(create, WM_MOUSEMOVE).lParam, MAKELPARAM(10, 10));
    EXPECT_EQ(find(close, WM_ACTIVATE).wParam, WA_INACTIVE);
    EXPECT_EQ(find(close, WM_KEYDOWN).wParam, 'A');
    EXPECT_EQ(find(close, WM_CHAR).wParam, 'a');
}

}  // namespace
