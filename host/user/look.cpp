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
    // Disabled text on the grey face is the face's grey dither of the text colour.
    const Paint ink{sys(COLOR_BTNTEXT), f.enabled ? Dither::None : Dither::Halftone};
    c.text(font, text_box, label, flags, ink);
    if (f.focused) {
        Size extent = text::measure_text(*font, label, text_box.width(), flags);
        int x = text_box.left + (text_box.width() - extent.width) / 2;
        int y = text_box.top + (text_box.height() - extent.height) / 2;
        focus_rect(c, focus_around({x, y, x + extent.width, y + extent.height}).intersect(in));
    }
}

Rect focus_around(const Rect& text) { return {text.left - 2, text.top - 1, text.right + 2, text.bottom + 1}; }

void focus_rect(Canvas& c, const Rect& r) {
    if (r.empty()) return;
    // Inverting, one pixel in two on the screen's checkerboard, so that the pattern meets
    // itself at the corners and shows on any colour.
    const Paint dots{0, Dither::Halftone, Rop::Invert};
    c.paint({r.left, r.top, r.right, r.top + 1}, dots);
    if (r.height() > 1) c.paint({r.left, r.bottom - 1, r.right, r.bottom}, dots);
    c.paint({r.left, r.top + 1, r.left + 1, r.bottom - 1}, dots);
    if (r.width() > 1) c.paint({r.right - 1, r.top + 1, r.right, r.bottom - 1}, dots);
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

namespace {

// The raised face of an arrow box or the thumb inside its black outline: a pixel of
// highlight on the top and left, two of shadow on the bottom and right. Pressed, one pixel
// of shadow on the top and left and a flat face.
void scroll_box(Canvas& c, const Rect& in, bool pressed) {
    c.fill(in, sys(COLOR_BTNFACE));
    uint32_t shadow = sys(COLOR_BTNSHADOW);
    if (pressed) {
        c.hline(in.left, in.right, in.top, shadow);
        c.vline(in.left, in.top + 1, in.bottom, shadow);
        return;
    }
    uint32_t light = sys(COLOR_BTNHIGHLIGHT);
    c.hline(in.left, in.right - 1, in.top, light);
    c.vline(in.left, in.top + 1, in.bottom - 1, light);
    for (int i = 0; i < 2; ++i) {
        c.hline(in.left + i, in.right, in.bottom - 1 - i, shadow);
        c.vline(in.right - 1 - i, in.top + i, in.bottom, shadow);
    }
}

uint32_t inverted(uint32_t pixel) { return ~pixel & 0xFFFFFF; }

}  // namespace

void scroll_bar(Canvas& c, const Rect& r, const ScrollBarFace& f) {
    int length = f.vertical ? r.height() : r.width();
    int across = f.vertical ? r.width() : r.height();
    if (length <= 0 || across <= 0) return;
    // A rectangle given along and across the bar, in the canvas's coordinates.
    auto box = [&](int a0, int a1, int b0, int b1) {
        return f.vertical ? Rect{r.left + b0, r.top + a0, r.left + b1, r.top + a1}
                          : Rect{r.left + a0, r.top + b0, r.left + a1, r.top + b1};
    };
    uint32_t black = sys(COLOR_WINDOWFRAME);
    c.fill(r, sys(COLOR_SCROLLBAR));
    c.frame(r, black);
    int arrow = std::min(f.arrow, length / 2);
    auto pressed_page = [&](ScrollPart part, int a0, int a1) {
        if (f.pressed == part && a1 > a0) c.fill(box(a0, a1, 1, across - 1), inverted(sys(COLOR_SCROLLBAR)));
    };
    if (f.thumb_at >= 0) {
        pressed_page(ScrollPart::PageUp, arrow, f.thumb_at);
        pressed_page(ScrollPart::PageDown, f.thumb_at + f.thumb, length - arrow);
    }
    // A disabled bar's arrows are drawn in the shadow grey: the grey-text colour is the face's own.
    uint32_t glyph = sys(f.enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    // Each arrow box: its inner edge in black, the raised face, and the triangle (columns
    // of 1, 3, 5 and 7 pixels from the tip) with its three-pixel stem, centred.
    for (int end = 0; end < 2; ++end) {
        if (arrow < 3) break;
        int a0 = end == 0 ? 0 : length - arrow;
        int a1 = a0 + arrow;
        bool pressed = f.pressed == (end == 0 ? ScrollPart::LineUp : ScrollPart::LineDown);
        c.fill(end == 0 ? box(a1 - 1, a1, 0, across) : box(a0, a0 + 1, 0, across), black);
        Rect in = end == 0 ? box(1, a1 - 1, 1, across - 1) : box(a0 + 1, a1 - 1, 1, across - 1);
        scroll_box(c, in, pressed);
        int shift = pressed ? 1 : 0;
        int ga = a0 + (arrow - 7) / 2 + shift;
        int gb = (across - 7) / 2 + shift;
        for (int k = 0; k < 7; ++k) {
            // k counts from the tip; the tip points away from the bar's middle.
            int half = k < 4 ? k : 1;
            int a = end == 0 ? ga + k : ga + 6 - k;
            c.fill(box(a, a + 1, gb + 3 - half, gb + 4 + half).intersect(in), glyph);
        }
    }
    if (f.thumb_at >= 0 && f.thumb >= 3) {
        int a0 = f.thumb_at;
        int a1 = a0 + f.thumb;
        c.fill(box(a0, a0 + 1, 0, across), black);
        c.fill(box(a1 - 1, a1, 0, across), black);
        Rect in = box(a0 + 1, a1 - 1, 1, across - 1);
        scroll_box(c, in, false);
        if (f.caret) c.fill({in.left + 2, in.top + 2, in.right - 2, in.bottom - 2}, inverted(sys(COLOR_BTNFACE)));
    }
}

void check_box(Canvas& c, const Rect& r, std::string_view label, const text::Font* font, const CheckBoxFace& f) {
    constexpr int size = 13;
    constexpr int gap = 4;  // from the box to its label
    c.fill(r, sys(COLOR_WINDOW));
    uint32_t black = sys(COLOR_WINDOWFRAME);
    Rect b = Rect::from_size(r.left, r.top + (r.height() - size) / 2, size, size);
    c.frame(b, black);
    if (f.pressed) c.frame({b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, black);
    if (f.checked) {
        // The 3.1 mark: an "X" from corner to corner inside the border.
        uint32_t mark = sys(f.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        for (int i = 1; i < size - 1; ++i) {
            c.dot(b.left + i, b.top + i, mark);
            c.dot(b.right - 1 - i, b.top + i, mark);
        }
    }
    if (!font) return;
    Rect text_box{b.right + gap, r.top, r.right, r.bottom};
    unsigned flags = text::DrawLeft | text::DrawVCenter | text::DrawSingleLine;
    // Grey text where the grey differs from the background, the dither where it does not.
    if (f.enabled)
        c.text(font, text_box, label, flags, sys(COLOR_WINDOWTEXT));
    else if (sys(COLOR_GRAYTEXT) != sys(COLOR_WINDOW))
        c.text(font, text_box, label, flags, sys(COLOR_GRAYTEXT));
    else
        c.text(font, text_box, label, flags, Paint{sys(COLOR_WINDOWTEXT), Dither::Halftone});
    if (f.focused && !label.empty()) {
        Size extent = text::measure_text(*font, label, text_box.width(), flags);
        int y = text_box.top + (text_box.height() - extent.height) / 2;
        // A column wider than the advance widths: the bold glyphs reach past their last one.
        const Rect text{text_box.left, y, text_box.left + extent.width + 1, y + extent.height};
        focus_rect(c, focus_around(text).intersect(r));
    }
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
