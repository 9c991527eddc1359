// The frames' geometry: the client area each kind of frame leaves, and what a point on the
// frame hits (caption, boxes, menu bar, the sizing frame's edges and corners).
#include <gtest/gtest.h>

#include "host/user/nonclient.h"
#include "host/user/window_manager.h"

namespace {

using host::Point;
using host::Rect;

constexpr DWORD dialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD overlapped = WS_OVERLAPPEDWINDOW;

TEST(FrameLayout, TheClientAreaInsideEachFrame) {
    struct Row {
        const char* what;
        DWORD style, ex_style;
        bool menu;
        Rect client;  // of a 200 x 100 window at (0, 0)
    };
    const Row rows[] = {
        {"no frame", WS_POPUP, 0, false, {0, 0, 200, 100}},
        {"a plain border", WS_POPUP | WS_BORDER, 0, false, {1, 1, 199, 99}},
        {"a caption on a plain border", WS_POPUP | WS_CAPTION, 0, false, {1, 20, 199, 99}},
        {"a modal dialog", dialog, WS_EX_DLGMODALFRAME, false, {5, 24, 195, 95}},
        {"a sizing frame with a caption", overlapped, 0, false, {5, 24, 195, 95}},
        {"and a menu bar (SM_CYMENU)", overlapped, 0, true, {5, 42, 195, 95}},
        {"minimized: its caption alone, no bar", overlapped | WS_MINIMIZE, 0, true, {5, 24, 195, 95}},
        {"a child's menu is no bar", WS_CHILD | WS_BORDER, 0, true, {1, 1, 199, 99}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(host::client_within_frame({0, 0, 200, 100}, r.style, r.ex_style, r.menu), r.client) << r.what;
        // And back: the window around that client area.
        EXPECT_EQ(host::frame_around_client(r.client, r.style, r.ex_style, r.menu), (Rect{0, 0, 200, 100})) << r.what;
    }
}

TEST(FrameLayout, WhatAPointOnTheFrameHits) {
    host::Window w;
    w.style = overlapped;
    w.menu = 1;  // a bar, by its handle alone
    w.rect = {100, 100, 400, 300};
    w.client = host::client_within_frame(w.rect, w.style, 0, true);
    struct Row {
        const char* what;
        Point at;  // from the window's top-left corner
        int hit;
    };
    const Row rows[] = {
        {"the client area", {150, 100}, HTCLIENT},
        {"the system-menu box", {10, 10}, HTSYSMENU},
        {"the caption", {150, 10}, HTCAPTION},
        {"the minimize box", {300 - 5 - 18 - 1 - 9, 10}, HTMINBUTTON},
        {"the maximize box", {300 - 5 - 9, 10}, HTMAXBUTTON},
        {"the menu bar", {150, 30}, HTMENU},
        {"the left edge", {2, 150}, HTLEFT},
        {"the right edge", {297, 150}, HTRIGHT},
        {"the top edge", {150, 2}, HTTOP},
        {"the bottom edge", {150, 197}, HTBOTTOM},
        {"the top frame near the left end", {20, 2}, HTTOPLEFT},
        {"the left frame near the top", {2, 20}, HTTOPLEFT},
        {"the right frame near the top", {297, 20}, HTTOPRIGHT},
        {"the bottom-left corner", {2, 197}, HTBOTTOMLEFT},
        {"the bottom frame near the right end", {280, 198}, HTBOTTOMRIGHT},
        {"past the corner marks", {30, 2}, HTTOP},
        {"outside", {-1, 50}, HTNOWHERE},
    };
    for (const Row& r : rows)
        EXPECT_EQ(host::nonclient_hit(w, {w.rect.left + r.at.x, w.rect.top + r.at.y}), r.hit) << r.what;
    // Maximized, the frame sizes nothing.
    w.style |= WS_MAXIMIZE;
    EXPECT_EQ(host::nonclient_hit(w, {w.rect.left + 2, w.rect.top + 150}), HTNOWHERE);
}

}  // namespace
