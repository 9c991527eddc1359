// Windows destroyed while they are being made: whatever a child's procedure destroys
// during its creation, CreateWindow fails cleanly, nothing is left, and no freed window
// is touched (the sanitizer build checks that).
#include <gtest/gtest.h>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/test_module.h"

namespace {

UINT g_destroy_on = 0;
HWND g_parent = 0;

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == g_destroy_on && g_parent) DestroyWindow(g_parent);
    if (msg == WM_NCCREATE) return TRUE;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A child made while the parent goes is refused, not left without a parent.
    if (msg == WM_DESTROY && g_destroy_on == WM_DESTROY) {
        EXPECT_EQ(CreateWindow("Child", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, hwnd, 0, 0, 0), 0);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(ChildProc), TEST_EXPORT(ParentProc)});

TEST(WindowLifetime, AParentDestroyedWhileItsChildIsMade) {
    host::InputScript script;
    host::MemoryDisplay display({200, 100}, script);
    host::Runtime runtime(display, host::Presentation::FullScreen);
    runtime.set_module(module.definition());
    for (const char* name : {"Child", "Parent"}) {
        WNDCLASS wc{};
        wc.lpfnWndProc = name[0] == 'C' ? ChildProc : ParentProc;
        wc.lpszClassName = name;
        ASSERT_TRUE(RegisterClass(&wc));
    }
    for (UINT when : {UINT{WM_NCCREATE}, UINT{WM_CREATE}, UINT{WM_SIZE}, UINT{WM_MOVE}, UINT{WM_SHOWWINDOW}}) {
        SCOPED_TRACE(when);
        g_destroy_on = when;
        g_parent = CreateWindow("Parent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, 0);
        ASSERT_NE(g_parent, 0);
        EXPECT_EQ(CreateWindow("Child", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 20, g_parent, 0, 0, 0), 0);
        EXPECT_FALSE(IsWindow(g_parent));
        EXPECT_EQ(runtime.accounting().windows, 0);
    }
    g_destroy_on = WM_DESTROY;
    g_parent = CreateWindow("Parent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, 0);
    HWND parent = g_parent;
    g_parent = 0;
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(runtime.accounting().windows, 0);
    g_destroy_on = 0;
}

}  // namespace
