// The host's message queue and timers, driven directly through win16.h on the memory
// display: the retrieval order, coalescing, filters and the quit message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "tests/support/message_log.h"
#include "tests/support/test_module.h"

namespace {

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    if (msg == WM_PAINT) {
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(LoggingProc)});

class QueueTest : public testing::Test {
protected:
    QueueTest() : display({100, 100}, script), runtime(display, host::Presentation::FullScreen) {
        runtime.set_module(module.definition());
    }

    HWND make_window() {
        WNDCLASS wc{};
        wc.lpfnWndProc = LoggingProc;
        wc.lpszClassName = "QueueTest";
        RegisterClass(&wc);
        return CreateWindow("QueueTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
    }

    // Drains what is waiting now, without blocking.
    test::MessageLog drain() {
        test::MessageLog out;
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            out.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
            if (msg.message == WM_QUIT) break;
            DispatchMessage(&msg);
        }
        return out;
    }

    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
};

TEST_F(QueueTest, PostedThenInputThenQuitThenPaintThenTimer) {
    HWND hwnd = make_window();
    ASSERT_NE(hwnd, 0);
    drain();  // the show's own move and paint
    SetTimer(hwnd, 7, 10, nullptr);
    script.at(20).key('A');
    script.at(30).call([] {});
    // Wait until the input and the timer are both due.
    MSG msg;
    GetMessage(&msg, hwnd, WM_KEYDOWN, WM_KEYDOWN);
    ASSERT_EQ(msg.message, WM_KEYDOWN);
    InvalidateRect(hwnd, nullptr, FALSE);
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    PostQuitMessage(5);
    PostMessage(hwnd, WM_USER + 2, 0, 0);
    test::MessageLog order = drain();
    // Messages posted before and after the quit request still come first; the key's release
    // is input; the quit message follows; paint and timer would come after it.
    EXPECT_TRUE(test::matches(order, {{WM_USER + 1}, {WM_USER + 2}, {WM_KEYUP, 'A'}, {WM_QUIT, 5}}));
    EXPECT_TRUE(test::matches(drain(), {{WM_PAINT}, {WM_TIMER, 7}}));
}

TEST_F(QueueTest, ATimerIsOneMessageHoweverLongItWasDue) {
    HWND hwnd = make_window();
    drain();
    SetTimer(hwnd, 1, 10, nullptr);
    script.at(95).key('A');
    MSG msg;
    // Waiting for the key alone lets nine intervals of the timer go by.
    ASSERT_TRUE(GetMessage(&msg, hwnd, WM_KEYDOWN, WM_KEYDOWN));
    EXPECT_EQ(msg.time, 95u);
    int timers = 0;
    while (PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        timers++;
        EXPECT_EQ(msg.time, 95u);
        EXPECT_EQ(msg.wParam, 1);
    }
    EXPECT_EQ(timers, 1);
}

TEST_F(QueueTest, FiltersLeaveOtherMessagesQueuedAndQuitKeepsToItsRange) {
    HWND hwnd = make_window();
    drain();
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    PostMessage(hwnd, WM_KEYDOWN, 'A', 0);
    PostMessage(hwnd, WM_MOUSEMOVE, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    EXPECT_FALSE(PeekMessage(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    PostQuitMessage(0);
    // A loop that drops queued mouse input must not drop the quit message with it.
    EXPECT_FALSE(PeekMessage(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT) << "the quit message ignores the window filter";
    EXPECT_TRUE(test::matches(drain(), {{WM_USER + 1}, {WM_KEYDOWN}}));
}

TEST_F(QueueTest, MouseMovesAreKeptAsTheLatestPosition) {
    HWND hwnd = make_window();
    drain();
    script.at(10).move_to(10, 10).move_to(20, 20).move_to(30, 30).click().move_to(40, 40).move_to(50, 50);
    script.at(11).call([] {});
    script.at(12).quit();
    std::vector<std::pair<UINT, LPARAM>> got;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) got.push_back({msg.message, msg.lParam});
        DispatchMessage(&msg);
    }
    std::vector<std::pair<UINT, LPARAM>> expected = {{WM_MOUSEMOVE, MAKELPARAM(30, 30)},
                                                     {WM_LBUTTONDOWN, MAKELPARAM(30, 30)},
                                                     {WM_LBUTTONUP, MAKELPARAM(30, 30)},
                                                     {WM_MOUSEMOVE, MAKELPARAM(50, 50)}};
    EXPECT_EQ(got, expected);
    (void)hwnd;
}

TEST_F(QueueTest, TimersKeepTheirCadenceAndStopWithTheirWindow) {
    HWND hwnd = make_window();
    drain();
    SetTimer(hwnd, 1, 30, nullptr);
    script.at(1000).call([] {});
    std::vector<DWORD> times;
    MSG msg;
    while (times.size() < 5 && GetMessage(&msg, 0, 0, 0)) {
        if (msg.message == WM_TIMER) times.push_back(msg.time);
        DispatchMessage(&msg);
    }
    std::vector<DWORD> expected = {30, 60, 90, 120, 150};
    EXPECT_EQ(times, expected);
    DestroyWindow(hwnd);
    EXPECT_FALSE(KillTimer(hwnd, 1)) << "destroying the window stopped its timer";
    EXPECT_EQ(SetTimer(0, 0, 0, nullptr), 0) << "an interval of 0 is refused";
}

}  // namespace
