// Invalidation: a window's update area is kept as one rectangle, so two exposures make it
// their bounding box; everything the parent repaints in that box must be repainted by the
// children that lie in it, or the parent's background is left showing over them.
#include <gtest/gtest.h>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/test_module.h"

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(PlainProc)});

TEST(WindowRegions, AChildInTheBoundingBoxOfTwoExposuresIsRepaintedToo) {
    host::InputScript script;
    host::MemoryDisplay display({300, 200}, script);
    host::Runtime runtime(display, host::Presentation::FullScreen);
    runtime.set_module(module.definition());
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "Plain";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND parent = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, 0);
    // The child lies between the two exposed corners, touched by neither of them.
    HWND child = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 100, 80, 100, 40, parent, 0, 0, 0);
    ASSERT_NE(child, 0);
    host::WindowManager& wm = runtime.windows();
    wm.validate(parent, std::nullopt);
    wm.validate(child, std::nullopt);

    const RECT top_left{0, 0, 50, 50};
    const RECT bottom_right{250, 150, 300, 200};
    InvalidateRect(parent, &top_left, TRUE);
    EXPECT_TRUE(wm.get(child)->update.empty()) << "the first exposure does not reach the child";
    InvalidateRect(parent, &bottom_right, TRUE);
    EXPECT_EQ(wm.get(parent)->update, (host::Rect{0, 0, 300, 200}));
    EXPECT_EQ(wm.get(child)->update, (host::Rect{100, 80, 200, 120}))
        << "the parent repaints the whole box, so the child must too";
}

}  // namespace
