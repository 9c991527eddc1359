// GDI on the memory display: what a DC may draw on, the default pen and brush of Rectangle,
// brushes given by system colour, and stale handles; and GDI on its own, on a screen of a
// test's, drawing through the origin and clip it is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/accounting.h"
#include "host/display/memory/memory_display.h"
#include "host/gdi/gdi.h"
#include "host/gdi/screen.h"
#include "host/runtime.h"
#include "tests/support/test_module.h"

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

const test::TestModule module({TEST_EXPORT(PlainProc)});

class GdiTest : public testing::Test {
protected:
    GdiTest() : display({40, 30}, script), runtime(display, host::Presentation::FullScreen) {
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "GdiTest";
        RegisterClass(&wc);
    }

    HWND popup(int x, int y, int w, int h) {
        return CreateWindow("GdiTest", "", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0, 0, 0);
    }

    void fill(HWND hwnd, RECT rc, COLORREF color) {
        HDC hdc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(hdc, &rc, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, hdc);
    }

    // The screen as text, one character per pixel: '.' black, 'R' red, 'G' green, 'W' white.
    std::string picture() const {
        std::string out;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                uint32_t p = display.pixel(x, y);
                out += p == 0 ? '.' : p == 0xFF0000 ? 'R' : p == 0x00FF00 ? 'G' : p == 0xFFFFFF ? 'W' : '?';
            }
            out += '\n';
        }
        return out;
    }

    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
};

TEST_F(GdiTest, ADcDrawsOnlyOnTheVisiblePartOfItsWindow) {
    HWND lower = popup(0, 0, 40, 30);
    HWND upper = popup(10, 10, 20, 10);
    ASSERT_NE(lower, 0);
    ASSERT_NE(upper, 0);
    fill(lower, {0, 0, 40, 30}, RGB(255, 0, 0));
    // A rectangle reaching past the screen is cut to it.
    fill(upper, {-5, -5, 100, 100}, RGB(0, 255, 0));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool in_upper = x >= 10 && x < 30 && y >= 10 && y < 20;
            uint32_t expected = in_upper ? 0x00FF00 : 0xFF0000;
            ASSERT_EQ(display.pixel(x, y), expected) << "pixel (" << x << ", " << y << ")\n" << picture();
        }
    }
    // Painting the lower window again leaves the upper one alone.
    fill(lower, {0, 0, 40, 30}, RGB(255, 255, 255));
    EXPECT_EQ(display.pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(display.pixel(5, 5), 0xFFFFFFu);
}

TEST_F(GdiTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    HWND hwnd = popup(0, 0, 40, 30);
    HDC hdc = GetDC(hwnd);
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    Rectangle(hdc, 0, 0, 40, 30);  // default pen: black, one pixel
    HGDIOBJ old = SelectObject(hdc, GetStockObject(NULL_PEN));
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    // Without a pen the filled area loses its right and bottom edge.
    Rectangle(hdc, 10, 10, 14, 13);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    EXPECT_EQ(display.pixel(0, 0), 0u);
    EXPECT_EQ(display.pixel(39, 29), 0u);
    EXPECT_EQ(display.pixel(39, 5), 0u);
    EXPECT_EQ(display.pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(display.pixel(38, 28), 0xFFFFFFu);
    EXPECT_EQ(display.pixel(10, 10), 0u);
    EXPECT_EQ(display.pixel(12, 11), 0u);
    EXPECT_EQ(display.pixel(13, 10), 0xFFFFFFu);
    EXPECT_EQ(display.pixel(10, 12), 0xFFFFFFu);
}

TEST_F(GdiTest, SystemColourBrushesAndStaleHandles) {
    HWND hwnd = popup(0, 0, 40, 30);
    HDC hdc = GetDC(hwnd);
    RECT rc = {0, 0, 40, 30};
    // COLOR_WINDOW + 1 in place of a brush is the window colour, white in Windows 3.1.
    EXPECT_EQ(FillRect(hdc, &rc, COLOR_WINDOW + 1), 1);
    EXPECT_EQ(display.pixel(20, 20), 0xFFFFFFu);

    int live = runtime.accounting().gdi_objects;
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(runtime.accounting().gdi_objects, live + 1);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(runtime.accounting().gdi_objects, live);
    // The deleted brush's handle no longer draws, even once its slot has been reused.
    HBRUSH next = CreateSolidBrush(RGB(0, 255, 0));
    EXPECT_NE(next, brush);
    EXPECT_EQ(FillRect(hdc, &rc, brush), 0);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(display.pixel(20, 20), 0xFFFFFFu);
    DeleteObject(next);
    // Stock objects are the system's: deleting one changes nothing.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_NE(GetStockObject(BLACK_BRUSH), 0);
    EXPECT_TRUE(ReleaseDC(hwnd, hdc));
    EXPECT_FALSE(ReleaseDC(hwnd, hdc)) << "a DC is released once";
    EXPECT_EQ(runtime.accounting().device_contexts, 0);
}

// A screen of the test's own, for GDI without a runtime, windows or display.
class TestScreen final : public host::GdiScreen {
public:
    static constexpr int width = 12;
    static constexpr int height = 6;

    host::Surface surface() override { return {pixels.data(), width, height, width}; }
    void mark_dirty(const host::Rect& r) override { dirty.push_back(r); }
    int scale() override { return 1; }

    // One character per pixel: '.' untouched, '#' white, '?' anything else.
    std::string picture() const {
        std::string out;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
                out += p == 0 ? '.' : p == 0xFFFFFF ? '#' : '?';
            }
            out += '\n';
        }
        return out;
    }

    std::vector<uint32_t> pixels = std::vector<uint32_t>(width * height);
    std::vector<host::Rect> dirty;
};

bool covers(const std::vector<host::Rect>& rects, int x, int y) {
    for (const host::Rect& r : rects)
        if (r.contains({x, y})) return true;
    return false;
}

TEST(GdiAlone, ADcDrawsThroughTheOriginAndClipItIsGiven) {
    ASSERT_EQ(host::current_runtime(), nullptr);
    TestScreen screen;
    host::Accounting counts;
    host::Gdi gdi(screen, counts);
    // A clip of two pieces, as USER hands over the visible part of a window whose corner
    // another window covers.
    host::Region clip(host::Rect{1, 1, 5, 5});
    clip.subtract(host::Rect{3, 1, 5, 3});
    const HDC hdc = gdi.get_dc(0x0100, {2, 1}, clip);
    ASSERT_NE(hdc, 0);
    EXPECT_EQ(counts.device_contexts, 1);
    ASSERT_NE(gdi.dc(hdc), nullptr);
    EXPECT_EQ(gdi.dc(hdc)->hwnd, 0x0100);
    // Logical (0, 0) is screen (2, 1): this covers screen (2..9, 1..4) before the clip.
    gdi.fill(*gdi.dc(hdc), {0, 0, 8, 4}, 0xFFFFFF);
    EXPECT_EQ(screen.picture(),
              "............\n"
              "..#.........\n"
              "..#.........\n"
              "..###.......\n"
              "..###.......\n"
              "............\n");
    // Every piece that was painted is reported, and nothing else.
    const std::vector<host::Rect> painted = {{2, 1, 3, 3}, {2, 3, 5, 5}};
    for (int y = 0; y < TestScreen::height; ++y)
        for (int x = 0; x < TestScreen::width; ++x)
            EXPECT_EQ(covers(screen.dirty, x, y), covers(painted, x, y)) << "pixel (" << x << ", " << y << ")";
    EXPECT_TRUE(gdi.release_dc(hdc));
    EXPECT_EQ(counts.device_contexts, 0);
    EXPECT_EQ(gdi.dc(hdc), nullptr);
}

}  // namespace
