#include "host/user/look.h"

#include <algorithm>

#include "host/gdi/gdi.h"
#include "host/text/draw_text.h"
#include "host/user/metrics.h"
#include "host/win16.h"

namespace host::look {

uint32_t sys(int color_index) { return Gdi::to_pixel(GetSysColor(color_index)); }

void modal_frame(Canvas& c, const Rect& w, bool active) {
    c.frame(w, sys(COLOR_WINDOWFRAME));
    uint32_t band = sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Rect in{w.left + metric::border, w.top + metric::border, w.right - metric::border, w.bottom - metric::border};
    for (int i = 0; i < metric::dialog_frame; ++i) {
        c.frame(in, band);
        in = {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
    }
}

void caption(Canvas& c, const Rect& bar, std::string_view title, bool active, bool system_menu) {
    uint32_t fill = sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    uint32_t white = sys(COLOR_WINDOW);
    uint32_t black = sys(COLOR_WINDOWFRAME);
    // A white line on the top, left and right just inside the frame, the bar, and a black
    // line below it.
    c.hline(bar.left, bar.right, bar.top, white);
    c.vline(bar.left, bar.top + 1, bar.bottom - 1, white);
    c.vline(bar.right - 1, bar.top + 1, bar.bottom - 1, white);
    Rect inside{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1};
    c.fill(inside, fill);
    c.hline(bar.left, bar.right, bar.bottom - 1, black);
    Rect title_box = inside;
    if (system_menu) {
        // The system-menu box: a grey square with the white "spacebar" bar, its outline and
        // a dark shadow, parted from the title by a black line.
        Rect box{inside.left, inside.top, inside.left + metric::caption_box - 1, inside.bottom};
        c.fill(box, sys(COLOR_BTNFACE));
        c.vline(box.right, box.top, box.bottom, black);
        int gx = box.left + 2;
        int gy = box.top + 7;
        c.fill({gx + 1, gy + 1, gx + 14, gy + 4}, sys(COLOR_BTNSHADOW));
        c.fill({gx, gy, gx + 13, gy + 3}, black);
        c.hline(gx + 1, gx + 12, gy + 1, white);
        title_box.left = box.right + 1;
    }
    uint32_t text = sys(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    c.text(text::system_font(), title_box, title,
           text::DrawCenter | text::DrawVCenter | text::DrawSingleLine | text::DrawNoPrefix, text);
}

void push_button(Canvas& c, const Rect& r, std::string_view label, const text::Font* font, const ButtonFace& f) {
    if (r.width() < 4 || r.height() < 4) return;
    uint32_t black = sys(COLOR_WINDOWFRAME);
    uint32_t face = sys(COLOR_BTNFACE);
    uint32_t shadow = sys(COLOR_BTNSHADOW);
    uint32_t light = sys(COLOR_BTNHIGHLIGHT);
    // The corners of the black border stay in the background's colour: the rounded look.
    c.hline(r.left + 1, r.right - 1, r.top, black);
    c.hline(r.left + 1, r.right - 1, r.bottom - 1, black);
    c.vline(r.left, r.top + 1, r.bottom - 1, black);
    c.vline(r.right - 1, r.top + 1, r.bottom - 1, black);
    Rect in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (f.is_default) {
        c.frame(in, black);
        in = {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
    }
    c.fill(in, face);
    int shift = 0;
    if (f.pressed) {
        c.hline(in.left, in.right, in.top, shadow);
        c.vline(in.left, in.top + 1, in.bottom, shadow);
        shift = 1;
    } else {
        // Two pixels of highlight on the top and left, two of shadow on the bottom and
        // right, meeting on the diagonal at the other two corners.
        for (int i = 0; i < 2; ++i) {
            c.hline(in.left, in.right - i, in.top + i, light);
            c.vline(in.left + i, in.top, in.bottom - i, light);
            c.hline(in.left + i + 1, in.right, in.bottom - 1 - i, shadow);
            c.vline(in.right - 1 - i, in.top + i + 1, in.bottom, shadow);
        }
    }
    if (!font) return;
    Rect text_box = in.offset(shift, shift);
    unsigned flags = text::DrawCenter | text::DrawVCenter | text::DrawSingleLine;
    if (f.enabled)
        c.text(font, text_box, label, flags, sys(COLOR_BTNTEXT));
    else
        c.dithered_text(font, text_box, label, flags, sys(COLOR_BTNTEXT));
    if (f.focused) {
        Size extent = text::measure_text(*font, label, text_box.width(), flags);
        int x = text_box.left + (text_box.width() - extent.width) / 2;
        int y = text_box.top + (text_box.height() - extent.height) / 2;
        Rect around{x - 2, y, x + extent.width + 2, y + extent.height};
        focus_rect(c, around.intersect(in));
    }
}

void focus_rect(Canvas& c, const Rect& r) {
    if (r.empty()) return;
    uint32_t black = sys(COLOR_WINDOWFRAME);
    // One pixel in two, on the checkerboard, so the pattern meets itself at the corners.
    auto on = [](int x, int y) { return ((x + y) & 1) == 0; };
    for (int x = r.left; x < r.right; ++x) {
        if (on(x, r.top)) c.dot(x, r.top, black);
        if (on(x, r.bottom - 1)) c.dot(x, r.bottom - 1, black);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        if (on(r.left, y)) c.dot(r.left, y, black);
        if (on(r.right - 1, y)) c.dot(r.right - 1, y, black);
    }
}

void border(Canvas& c, const Rect& r) { c.frame(r, sys(COLOR_WINDOWFRAME)); }

void group_box(Canvas& c, const Rect& r, std::string_view label, const text::Font* font, bool enabled) {
    // The text begins ten pixels after the frame's corner, with two pixels of background
    // either side where it cuts the top line.
    constexpr int text_indent = 10;
    constexpr int gap = 2;
    unsigned flags = text::DrawLeft | text::DrawSingleLine;
    int line = font ? font->metrics().height : 0;
    Size extent = font && !label.empty() ? text::measure_text(*font, label, r.width(), flags) : Size{};
    Rect frame{r.left, r.top + line / 2, r.right, r.bottom};
    if (frame.width() < 2 || frame.height() < 2) return;
    c.frame(frame, sys(COLOR_WINDOWFRAME));
    if (extent.width == 0) return;
    Rect text_box{r.left + text_indent, r.top, std::min(r.left + text_indent + extent.width, r.right - gap),
                  r.top + line};
    c.fill({text_box.left - gap, text_box.top, text_box.right + gap, text_box.bottom}, sys(COLOR_WINDOW));
    if (enabled)
        c.text(font, text_box, label, flags, sys(COLOR_WINDOWTEXT));
    else
        c.dithered_text(font, text_box, label, flags, sys(COLOR_WINDOWTEXT));
}

void exclamation_icon(Canvas& c, Point at) {
    constexpr uint32_t yellow = 0xFFFF00;
    uint32_t black = sys(COLOR_WINDOWFRAME);
    // The disc, row by row: the span inside the outer radius in black, the span inside
    // the inner radius over it in yellow.
    auto span = [](double dy, double radius, int& first, int& last) {
        first = -1;
        for (int x = 0; x < 32; ++x) {
            double dx = x - 15.5;
            if (dx * dx + dy * dy > radius * radius) continue;
            if (first < 0) first = x;
            last = x;
        }
        return first >= 0;
    };
    for (int y = 0; y < 32; ++y) {
        int first = 0;
        int last = 0;
        if (!span(y - 15.5, 15.5, first, last)) continue;
        c.hline(at.x + first, at.x + last + 1, at.y + y, black);
        if (span(y - 15.5, 14.3, first, last)) c.hline(at.x + first, at.x + last + 1, at.y + y, yellow);
    }
    // The "!": a bar narrowing towards its foot, then the dot.
    c.fill({at.x + 14, at.y + 6, at.x + 18, at.y + 16}, black);
    c.fill({at.x + 15, at.y + 16, at.x + 17, at.y + 21}, black);
    c.fill({at.x + 14, at.y + 23, at.x + 18, at.y + 27}, black);
}

}  // namespace host::look
