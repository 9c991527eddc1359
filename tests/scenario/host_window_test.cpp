// Host-owned top-level windows live on after the program's WinMain returns: the runtime
// gives the instance lock back at once, destroys only the program's windows, and keeps
// delivering messages until the last host-owned window is closed.
#include <gtest/gtest.h>

#include <string>

#include "host/kernel/instance_lock.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/scenario.h"
#include "tests/support/test_module.h"

namespace {

struct Seen {
    HWND program = 0;
    HWND host = 0;
    bool lock_held_in_winmain = false;
    bool returned = false;
};
Seen g_seen;
const char* g_windir = nullptr;

bool lock_is_free() {
    host::InstanceLock probe;
    std::string error;
    return probe.acquire(g_windir, error);
}

LRESULT CALLBACK TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(TestWndProc)});

int PASCAL HostWindowMain(HINSTANCE hinst, HINSTANCE, LPSTR, int) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.hInstance = hinst;
    wc.lpszClassName = "HostWindowTest";
    if (!RegisterClass(&wc)) return 1;
    g_seen.program = CreateWindow("HostWindowTest", "program", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, hinst, 0);
    // Opened from the program's window, as help is opened from a dialog.
    g_seen.host = CreateWindow("HostWindowTest", "host", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 300, 200,
                               g_seen.program, 0, hinst, 0);
    if (!host::current_runtime()->windows().adopt_host_window(g_seen.host)) return 2;
    SetTimer(g_seen.host, 1, 1000, nullptr);
    g_seen.lock_held_in_winmain = !lock_is_free();
    g_seen.returned = true;
    return 7;
}

TEST(HostWindow, OutlivesWinMainUntilClosedAndTheLockIsFreedAtOnce) {
    test::Scenario s;
    s.set_module(module.definition());
    s.set_entry(HostWindowMain);
    std::string windir = s.windir().string();
    g_windir = windir.c_str();
    bool ran_after_return = false;
    bool lock_free_after_return = false;
    bool program_window_gone = false;
    bool host_window_alive = false;
    s.script().wait(500).call([&] {
        ran_after_return = g_seen.returned;
        lock_free_after_return = lock_is_free();
        program_window_gone = !IsWindow(g_seen.program);
        host_window_alive = IsWindow(g_seen.host) && IsWindowVisible(g_seen.host);
        PostMessage(g_seen.host, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(s.run(""), 7);
    EXPECT_TRUE(g_seen.lock_held_in_winmain);
    EXPECT_TRUE(ran_after_return);
    EXPECT_TRUE(lock_free_after_return);
    EXPECT_TRUE(program_window_gone);
    EXPECT_TRUE(host_window_alive);
    EXPECT_EQ(s.count_messages(WM_NCDESTROY), 2);
    // The leak check sees the window the program left behind, and not the host's window
    // or its timer.
    EXPECT_EQ(s.at_program_end().windows, 1);
    EXPECT_EQ(s.at_program_end().timers, 0);
}

TEST(HostWindow, AChildCannotBeAdopted) {
    test::Scenario s;
    s.set_module(module.definition());
    s.set_entry([](HINSTANCE hinst, HINSTANCE, LPSTR, int) -> int {
        WNDCLASS wc{};
        wc.lpfnWndProc = TestWndProc;
        wc.hInstance = hinst;
        wc.lpszClassName = "HostWindowTest";
        RegisterClass(&wc);
        HWND top = CreateWindow("HostWindowTest", "", WS_POPUP, 0, 0, 100, 100, 0, 0, hinst, 0);
        HWND child = CreateWindow("HostWindowTest", "", WS_CHILD, 0, 0, 10, 10, top, 0, hinst, 0);
        host::WindowManager& wm = host::current_runtime()->windows();
        bool refused = !wm.adopt_host_window(child) && !wm.adopt_host_window(0) && !wm.has_host_windows();
        return refused ? 0 : 1;
    });
    // The program's windows go when it returns, and nothing keeps the runtime running.
    EXPECT_EQ(s.run(""), 0);
    EXPECT_EQ(s.count_messages(WM_NCDESTROY), 2);
}

}  // namespace
