// The popup menu's look drawn alone: the lit item in the selection colours, a disabled one
// in grey, and the accelerator text against the right margin.
#include <gtest/gtest.h>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/look.h"
#include "host/user/look_menu.h"
#include "tests/support/test_module.h"

namespace {

using host::Rect;

LRESULT CALLBACK MenuLookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(MenuLookProc)});

// The colours found in a rectangle of the screen, as a set of bits: which of the four it holds.
struct Inks {
    bool black = false, white = false, navy = false, grey = false;
};
Inks inks(const host::MemoryDisplay& d, const Rect& r) {
    Inks k;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            uint32_t p = d.pixel(x, y);
            k.black |= p == 0x000000;
            k.white |= p == 0xFFFFFF;
            k.navy |= p == 0x000080;
            k.grey |= p == 0xC0C0C0;
        }
    return k;
}

TEST(MenuLook, TheLitItemIsInSelectionColoursADisabledOneGreyAndAcceleratorsAtTheRight) {
    host::InputScript script;
    host::MemoryDisplay display({240, 80}, script);
    host::Runtime runtime(display, host::Presentation::FullScreen);
    runtime.set_module(module.definition());
    const host::text::Font* font = host::text::system_font();
    // The look is drawn with the host's face; without it there is nothing to check, which fails.
    ASSERT_NE(font, nullptr) << "no system font: Liberation Sans (Debian package fonts-liberation2) is not installed";
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuLookProc;
    wc.lpszClassName = "MenuLook";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("MenuLook", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 80, 0, 0, 0, 0);
    const std::vector<host::look::MenuLine> lines = {
        {"&Move", "", true, false}, {"", "", true, true}, {"&Close", "Alt+F4", false, false}};
    host::look::MenuLayout layout = host::look::menu_layout(*font, lines);
    ASSERT_EQ(layout.lines.size(), 3u);
    const Rect whole{0, 0, layout.size.width, layout.size.height};
    HDC hdc = GetDC(hwnd);
    {
        host::Canvas canvas(runtime.gdi(), hdc);
        host::look::popup_menu(canvas, whole, *font, lines, 0);
    }
    ReleaseDC(hwnd, hdc);

    Inks lit = inks(display, layout.lines[0]);
    EXPECT_TRUE(lit.navy && lit.white && !lit.black) << "white text on the selection's navy";
    Inks off = inks(display, layout.lines[2]);
    EXPECT_TRUE(off.grey && off.white && !off.black && !off.navy) << "grey text on the menu's white";
    const Rect& sep = layout.lines[1];
    EXPECT_TRUE(inks(display, sep).black) << "the separator's line";
    // The accelerator ends a margin of two character widths before the outline; nothing is
    // drawn in that margin.
    const Rect& close = layout.lines[2];
    int margin = 2 * font->metrics().base_units.width;
    Rect right_margin{close.right - margin, close.top, close.right, close.bottom};
    EXPECT_FALSE(inks(display, right_margin).grey) << "the margin is clear";
    Rect before_margin{close.right - margin - font->metrics().base_units.width, close.top, close.right - margin,
                       close.bottom};
    EXPECT_TRUE(inks(display, before_margin).grey) << "the accelerator ends at the margin";
    EXPECT_EQ(display.pixel(0, whole.bottom - 1), 0u) << "the black outline";
    DestroyWindow(hwnd);
}

}  // namespace
