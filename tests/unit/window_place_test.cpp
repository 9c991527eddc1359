// MoveWindow, for a child and for a top-level window: where the window goes, what WM_MOVE and
// WM_SIZE say, and that the children go along; and the z-order of owned windows, which stay
// above their owner when it comes to the front.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "tests/support/test_module.h"

namespace {

// One message as the window procedure received it. The meaning of x and y depends on msg: a
// position for WM_MOVE, the client width and height for WM_SIZE.
struct Seen {
    HWND hwnd;
    UINT msg;
    int x, y;
};
// Shared by every window of the class, so a test empties it just before the call it measures;
// otherwise messages from creating the windows could be counted too.
std::vector<Seen> g_seen;

LRESULT CALLBACK PlacedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The casts to a signed 16-bit type keep negative coordinates negative: a word of 0xFFFF reads
    // as -1, not 65535.
    if (msg == WM_MOVE || msg == WM_SIZE)
        g_seen.push_back({hwnd, msg, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(PlacedProc)});

class WindowPlace : public testing::Test {
protected:
    WindowPlace() : display({400, 300}, script), runtime(display, host::Presentation::FullScreen) {
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = PlacedProc;
        wc.lpszClassName = "Placed";
        RegisterClass(&wc);
    }
    // The list outlives the fixture, so it is emptied here for the next test.
    ~WindowPlace() override { g_seen.clear(); }
    // In screen coordinates, border included. The handle must name a live window, because the
    // lookup result is dereferenced unchecked.
    host::Rect rect(HWND h) { return runtime.windows().get(h)->rect; }
    // The place from the front, 0 being topmost. A handle that is not in the list gives the list's
    // size, not an error.
    int z(HWND h) {
        const auto& order = runtime.windows().top_level();
        return static_cast<int>(std::find(order.begin(), order.end(), h) - order.begin());
    }

    // Members are built in declaration order, and each of these needs the one before it: the
    // display takes the script, the runtime the display.
    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
};

TEST_F(WindowPlace, MoveWindowPlacesAChildInItsParentsClientAreaAndItsChildrenGoAlong) {
    HWND parent = CreateWindow("Placed", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 10, 300, 200, 0, 0, 0, 0);
    HWND child = CreateWindow("Placed", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 40, parent, 0, 0, 0);
    HWND grandchild = CreateWindow("Placed", "", WS_CHILD | WS_VISIBLE, 2, 3, 10, 10, child, 0, 0, 0);
    g_seen.clear();
    MoveWindow(child, 30, 40, 80, 60, TRUE);
    // The parent's client area starts inside its one-pixel border, at (21, 11).
    EXPECT_EQ(rect(child), host::Rect::from_size(51, 51, 80, 60));
    // The child's new corner (51, 51) plus the grandchild's unchanged offset (2, 3).
    EXPECT_EQ(rect(grandchild), host::Rect::from_size(53, 54, 10, 10));
    // Exactly two, both for the child: the grandchild moves on the screen but not within its
    // parent, so it hears nothing. Asserted, because the lines below index the list.
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].msg, UINT{WM_MOVE});
    EXPECT_EQ(g_seen[0].hwnd, child);
    EXPECT_EQ(g_seen[0].x, 30) << "in the parent's client coordinates";
    EXPECT_EQ(g_seen[0].y, 40);
    EXPECT_EQ(g_seen[1].msg, UINT{WM_SIZE});
    EXPECT_EQ(g_seen[1].x, 80);
    EXPECT_EQ(g_seen[1].y, 60);

    g_seen.clear();
    MoveWindow(parent, 0, 0, 200, 100, TRUE);
    EXPECT_EQ(rect(parent), host::Rect::from_size(0, 0, 200, 100));
    // The parent's client area now starts at (1, 1), and the child still sits at (30, 40) inside
    // it.
    EXPECT_EQ(rect(child), host::Rect::from_size(31, 41, 80, 60)) << "the child keeps its place in the client area";
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].msg, UINT{WM_SIZE});
    EXPECT_EQ(g_seen[1].x, 198) << "the client area inside the border";
    EXPECT_EQ(g_seen[1].y, 98);
    DestroyWindow(parent);
}

TEST_F(WindowPlace, OwnedWindowsStayAboveTheirOwnerWhenItComesToTheFront) {
    HWND owner = CreateWindow("Placed", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
    HWND owned = CreateWindow("Placed", "", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, owner, 0, 0, 0);
    // For a WS_POPUP window the parent argument names the owner, so this makes a chain two owners
    // deep.
    HWND owned_by_owned = CreateWindow("Placed", "", WS_POPUP | WS_VISIBLE, 30, 30, 50, 50, owned, 0, 0, 0);
    HWND other = CreateWindow("Placed", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 200, 0, 0, 0, 0);
    ASSERT_EQ(z(other), 0);
    SetActiveWindow(owner);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(z(owned_by_owned), 0) << "the windows it owns come along, keeping their order";
    EXPECT_EQ(z(owned), 1);
    EXPECT_EQ(z(owner), 2);
    EXPECT_EQ(z(other), 3);
    // Puts the unrelated window in front again, so that the next activation has something to pass.
    SetActiveWindow(other);
    SetActiveWindow(owned_by_owned);
    EXPECT_EQ(z(owned_by_owned), 0) << "an owned window itself comes to the front alone";
    // Had the two owners come along, this window would be at 3.
    EXPECT_EQ(z(other), 1);
    DestroyWindow(other);
    DestroyWindow(owner);
}

}  // namespace
