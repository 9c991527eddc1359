// The 3.1 look drawn alone on the memory display: the focus rectangle of a push button
// whose text has a mnemonic, probed pixel by pixel.
#include <gtest/gtest.h>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/text/draw_text.h"
#include "host/user/look.h"
#include "tests/support/test_module.h"

namespace {

using host::Rect;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(PlainProc)});

class Look : public testing::Test {
protected:
    Look() : display({120, 60}, script), runtime(display, host::Presentation::FullScreen) {
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "LookTest";
        RegisterClass(&wc);
        hwnd = CreateWindow("LookTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 120, 60, 0, 0, 0, 0);
    }

    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    HWND hwnd = 0;
};

TEST_F(Look, TheFocusRectangleIsDottedInvertedAndClearOfTheUnderline) {
    const host::text::Font* font = host::text::font_for("MS Sans Serif", 8);
    // The look is drawn with the host's face; without it there is nothing to check, which fails.
    ASSERT_NE(font, nullptr) << "no dialog font: Liberation Sans (Debian package fonts-liberation2) is not installed";
    const Rect button{10, 10, 70, 33};  // 40 x 14 dialog units of an 8 pt dialog, less a pixel each way
    HDC hdc = GetDC(hwnd);
    host::Canvas canvas(runtime.gdi(), hdc);
    host::look::push_button(canvas, button, "&OK", font, {.is_default = false, .focused = true});
    ReleaseDC(hwnd, hdc);

    const uint32_t face = host::look::sys(COLOR_BTNFACE);
    const uint32_t ink = host::look::sys(COLOR_BTNTEXT);
    // The face inverted as 3.1's 16-colour screen inverted it: light grey becomes dark grey.
    ASSERT_EQ(face, 0xC0C0C0u);
    const uint32_t dot = 0x808080;
    // The focus rectangle: the inverted pixels, every other one along each edge, inside the
    // bevel (whose shadow is dark grey too).
    Rect focus;
    for (int y = button.top + 3; y < button.bottom - 3; ++y)
        for (int x = button.left + 3; x < button.right - 3; ++x)
            if (display.pixel(x, y) == dot) focus = focus.unite(Rect::from_size(x, y, 1, 1));
    ASSERT_FALSE(focus.empty()) << "no focus rectangle";
    for (int x = focus.left; x < focus.right; ++x) {
        EXPECT_EQ(display.pixel(x, focus.top), ((x + focus.top) & 1) == 0 ? dot : face) << "top edge, x " << x;
        EXPECT_EQ(display.pixel(x, focus.bottom - 1), ((x + focus.bottom - 1) & 1) == 0 ? dot : face)
            << "bottom edge, x " << x;
    }

    // The text's cell is centred in the face; its underline lies one row below the
    // baseline, under the "O", and is solid.
    const int text_width = font->text_width("OK");
    const int cell = font->metrics().height;
    const Rect face_area{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1};
    const int text_left = face_area.left + (face_area.width() - text_width) / 2;
    const int text_top = face_area.top + (face_area.height() - cell) / 2;
    const int underline = text_top + host::text::underline_row(font->metrics());
    const int o_width = font->char_width('O');
    for (int x = text_left; x < text_left + o_width; ++x)
        EXPECT_EQ(display.pixel(x, underline), ink) << "underline, x " << x;
    // No part of the underline belongs to the focus rectangle: its top and bottom edges lie
    // outside the text's cells, and its sides clear of the text.
    EXPECT_LT(focus.top, text_top);
    EXPECT_GE(focus.bottom, text_top + cell + 1);
    EXPECT_LT(focus.left, text_left);
    EXPECT_GT(focus.right, text_left + text_width);
    for (int x = focus.left + 1; x < focus.right - 1; ++x)
        EXPECT_NE(display.pixel(x, underline), dot) << "a focus dot on the underline's row, x " << x;
}

TEST_F(Look, DrawingTheFocusRectangleTwiceTakesItAway) {
    HDC hdc = GetDC(hwnd);
    RECT all{0, 0, 120, 60};
    FillRect(hdc, &all, COLOR_BTNFACE + 1);
    const std::vector<uint32_t> before = display.pixels();
    host::Canvas canvas(runtime.gdi(), hdc);
    host::look::focus_rect(canvas, {5, 5, 40, 20});
    EXPECT_NE(display.pixels(), before);
    host::look::focus_rect(canvas, {5, 5, 40, 20});
    EXPECT_EQ(display.pixels(), before);
    ReleaseDC(hwnd, hdc);
}

}  // namespace

namespace {

TEST_F(Look, MaskedCharactersStandApart) {
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_PASSWORD, 10, 10, 100, 24, hwnd, 0, 0, 0);
    ASSERT_NE(edit, 0);
    // The dialog font, whose own "*" is as wide as its advance.
    HFONT font = runtime.gdi().create_font("MS Sans Serif", 8);
    SendMessage(edit, WM_SETFONT, font, 0);
    SetWindowText(edit, "abcd");
    UpdateWindow(edit);
    // The columns of the field that hold ink: one group of columns per hidden character,
    // with background between them.
    std::string columns;
    for (int x = 12; x < 108; ++x) {
        bool ink = false;
        for (int y = 12; y < 32; ++y) ink = ink || display.pixel(x, y) != host::look::sys(COLOR_WINDOW);
        columns += ink ? '#' : '.';
    }
    int groups = 0;
    for (size_t i = 0; i < columns.size(); ++i) groups += columns[i] == '#' && (i == 0 || columns[i - 1] == '.');
    EXPECT_EQ(groups, 4) << columns;
    DestroyWindow(edit);
    DeleteObject(font);
}

}  // namespace
