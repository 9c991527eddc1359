// Showing without activating: ShowWindow with SW_SHOWNA or SW_SHOWNOACTIVATE puts a window
// on top and leaves the active window active; a no-activate popup (a combo box's dropped
// list) never takes the activation or the focus, nor is it handed them when the active
// window goes. And a resized window keeps its corner and hears WM_SIZE.
#include <gtest/gtest.h>

#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/test_module.h"

namespace {

// Set only while a test is recording. While it is null the procedure notes nothing, as when the
// fixture creates its main window.
std::vector<LPARAM>* g_sizes = nullptr;

LRESULT CALLBACK ShownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE && g_sizes) g_sizes->push_back(lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(ShownProc)});

class WindowShow : public testing::Test {
protected:
    WindowShow() : display({640, 480}, script), runtime(display, host::Presentation::Windowed) {
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = ShownProc;
        wc.lpszClassName = "Shown";
        RegisterClass(&wc);
        // Created last, since it needs the runtime, the module and the registered class. It is the
        // window the tests expect to stay active or to get the activation back.
        main = CreateWindow("Shown", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, 0);
    }

    // Declaration order matters here: the display is built from the script and the runtime from
    // the display.
    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    HWND main = 0;
};

TEST_F(WindowShow, ShowingWithoutActivationPutsTheWindowOnTop) {
    for (int cmd : {SW_SHOWNA, SW_SHOWNOACTIVATE}) {
        // Created without WS_VISIBLE, so that it is ShowWindow that brings it on screen.
        HWND other = CreateWindow("Shown", "", WS_POPUP, 50, 50, 100, 100, main, 0, 0, 0);
        // Fixes the starting point explicitly, so the check after ShowWindow does not depend on
        // what creating the other window did.
        runtime.windows().activate(main);
        ShowWindow(other, cmd);
        EXPECT_TRUE(IsWindowVisible(other)) << cmd;
        EXPECT_EQ(GetActiveWindow(), main) << cmd;
        EXPECT_EQ(runtime.windows().top_level().front(), other) << cmd;
        DestroyWindow(other);
    }
}

TEST_F(WindowShow, ANoActivatePopupTakesNeitherActivationNorFocus) {
    host::WindowManager& wm = runtime.windows();
    HWND popup = CreateWindow("Shown", "", WS_POPUP, 50, 50, 100, 100, main, 0, 0, 0);
    // Must be set before the window is shown, because SW_SHOW normally activates.
    wm.get(popup)->no_activate = true;
    ShowWindow(popup, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(wm.top_level().front(), popup);
    EXPECT_EQ(wm.activate(popup), 0);
    EXPECT_EQ(SetFocus(popup), 0);
    EXPECT_NE(GetFocus(), popup);
    // Without the flag, a visible popup takes the activation. Destroying it then forces a choice
    // of successor, with the no-activate popup last seen in front of the main window.
    HWND second = CreateWindow("Shown", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
    EXPECT_EQ(GetActiveWindow(), second);
    DestroyWindow(second);
    EXPECT_EQ(GetActiveWindow(), main) << "the activation passes over the popup";
}

TEST_F(WindowShow, AResizedWindowKeepsItsCornerAndHearsWmSize) {
    std::vector<LPARAM> sizes;
    g_sizes = &sizes;
    HWND child = CreateWindow("Shown", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 50, 40, main, 0, 0, 0);
    // Drops the sizes reported during creation, leaving only what the resize sends.
    sizes.clear();
    EXPECT_TRUE(runtime.windows().resize(child, {80, 30}));
    // The vector is local to this test while the windows live on until the fixture goes, so a
    // later WM_SIZE must not find the pointer still set.
    g_sizes = nullptr;
    RECT rc;
    GetWindowRect(child, &rc);
    // The main window has no border and sits at (0, 0), so the child's client position (10, 20) is
    // also its screen position.
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right - rc.left, 80);
    EXPECT_EQ(rc.bottom - rc.top, 30);
    // The outer 80 by 30 less one pixel of border on each side gives 78 by 28. Comparing the whole
    // vector also requires that WM_SIZE came exactly once.
    EXPECT_EQ(sizes, (std::vector<LPARAM>{MAKELPARAM(78, 28)})) << "the client area inside the border";
}

}  // namespace
