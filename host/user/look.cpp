#include "host/user/look.h"

#include <algorithm>

#include "host/gdi/gdi.h"
#include "host/text/draw_text.h"
#include "host/user/metrics.h"
#include "host/win16.h"

namespace host::look {

// Every line, bevel and mark is drawn in whole pixels times the display's scale: a pixel of
// the 96-dpi look becomes a square of scale x scale pixels.
namespace {

Rect inset(const Rect& r, int n) { return {r.left + n, r.top + n, r.right - n, r.bottom - n}; }

// A frame `width` pixels wide on the inside of `r`.
void thick_frame(Canvas& c, Rect r, int width, uint32_t pixel) {
    for (int i = 0; i < width && !r.empty(); ++i) {
        c.frame(r, pixel);
        r = inset(r, 1);
    }
}

}  // namespace

uint32_t sys(int color_index) { return Gdi::to_pixel(GetSysColor(color_index)); }

void modal_frame(Canvas& c, const Rect& w, bool active) {
    const int s = metric::scale();
    thick_frame(c, w, metric::border * s, sys(COLOR_WINDOWFRAME));
    uint32_t band = sys(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    thick_frame(c, inset(w, metric::border * s), metric::dialog_frame * s, band);
}

void push_button(Canvas& c, const Rect& r, std::string_view label, const text::Font* font, const ButtonFace& f) {
    const int s = metric::scale();
    if (r.width() < 4 * s || r.height() < 4 * s) return;
    uint32_t black = sys(COLOR_WINDOWFRAME);
    uint32_t face = sys(COLOR_BTNFACE);
    uint32_t shadow = sys(COLOR_BTNSHADOW);
    uint32_t light = sys(COLOR_BTNHIGHLIGHT);
    // The corners of the black border stay in the background's colour: the rounded look.
    c.fill({r.left + s, r.top, r.right - s, r.top + s}, black);
    c.fill({r.left + s, r.bottom - s, r.right - s, r.bottom}, black);
    c.fill({r.left, r.top + s, r.left + s, r.bottom - s}, black);
    c.fill({r.right - s, r.top + s, r.right, r.bottom - s}, black);
    Rect in = inset(r, s);
    if (f.is_default) {
        thick_frame(c, in, s, black);
        in = inset(in, s);
    }
    c.fill(in, face);
    int shift = 0;
    if (f.pressed) {
        c.fill({in.left, in.top, in.right, in.top + s}, shadow);
        c.fill({in.left, in.top + s, in.left + s, in.bottom}, shadow);
        shift = s;
    } else {
        // Two pixels of highlight on the top and left, two of shadow on the bottom and
        // right, meeting on the diagonal at the other two corners.
        for (int i = 0; i < 2; ++i) {
            const int a = i * s;
            const int b = (i + 1) * s;
            c.fill({in.left, in.top + a, in.right - a, in.top + b}, light);
            c.fill({in.left + a, in.top, in.left + b, in.bottom - a}, light);
            c.fill({in.left + b, in.bottom - b, in.right, in.bottom - a}, shadow);
            c.fill({in.right - b, in.top + b, in.right - a, in.bottom}, shadow);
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

Rect focus_around(const Rect& text) {
    const int s = metric::scale();
    return {text.left - 2 * s, text.top - s, text.right + 2 * s, text.bottom + s};
}

void focus_rect(Canvas& c, const Rect& r) {
    if (r.empty()) return;
    if (const int s = metric::scale(); s > 1) {
        // Scaled, each dot is a square of s x s; the pattern counts squares from the corner,
        // the bottom row and right column from the bottom and right edges.
        const Paint invert{0, Dither::None, Rop::Invert};
        auto square = [&](int x, int y) {
            if (((x - r.left) / s + (y - r.top) / s) % 2 == 0) c.paint(Rect{x, y, x + s, y + s}.intersect(r), invert);
        };
        const int bottom = std::max(r.top, r.bottom - s);
        const int right = std::max(r.left, r.right - s);
        for (int x = r.left; x < r.right; x += s) {
            square(x, r.top);
            if (bottom >= r.top + s) square(x, bottom);
        }
        for (int y = r.top + s; y < bottom; y += s) {
            square(r.left, y);
            if (right >= r.left + s) square(right, y);
        }
        return;
    }
    // Inverting, one pixel in two on the screen's checkerboard, so that the pattern meets
    // itself at the corners and shows on any colour.
    const Paint dots{0, Dither::Halftone, Rop::Invert};
    c.paint({r.left, r.top, r.right, r.top + 1}, dots);
    if (r.height() > 1) c.paint({r.left, r.bottom - 1, r.right, r.bottom}, dots);
    c.paint({r.left, r.top + 1, r.left + 1, r.bottom - 1}, dots);
    if (r.width() > 1) c.paint({r.right - 1, r.top + 1, r.right, r.bottom - 1}, dots);
}

void border(Canvas& c, const Rect& r) { thick_frame(c, r, metric::scale(), sys(COLOR_WINDOWFRAME)); }

void group_box(Canvas& c, const Rect& r, std::string_view label, const text::Font* font, bool enabled) {
    // The text begins ten pixels after the frame's corner, with two pixels of background
    // either side where it cuts the top line.
    const int s = metric::scale();
    const int text_indent = 10 * s;
    const int gap = 2 * s;
    unsigned flags = text::DrawLeft | text::DrawSingleLine;
    int line = font ? font->metrics().height : 0;
    Size extent = font && !label.empty() ? text::measure_text(*font, label, r.width(), flags) : Size{};
    // The top line on the 96-dpi grid, as the rest of a scaled box.
    Rect frame{r.left, r.top + line / s / 2 * s, r.right, r.bottom};
    if (frame.width() < 2 * s || frame.height() < 2 * s) return;
    thick_frame(c, frame, s, sys(COLOR_WINDOWFRAME));
    if (extent.width == 0) return;
    Rect text_box{r.left + text_indent, r.top, std::min(r.left + text_indent + extent.width, r.right - gap),
                  r.top + line};
    c.fill({text_box.left - gap, text_box.top, text_box.right + gap, text_box.bottom}, sys(COLOR_WINDOW));
    if (enabled)
        c.text(font, text_box, label, flags, sys(COLOR_WINDOWTEXT));
    else
        c.dithered_text(font, text_box, label, flags, sys(COLOR_WINDOWTEXT));
}

void raised_box(Canvas& c, const Rect& in, bool pressed) {
    const int s = metric::scale();
    c.fill(in, sys(COLOR_BTNFACE));
    uint32_t shadow = sys(COLOR_BTNSHADOW);
    if (pressed) {
        c.fill({in.left, in.top, in.right, in.top + s}, shadow);
        c.fill({in.left, in.top + s, in.left + s, in.bottom}, shadow);
        return;
    }
    uint32_t light = sys(COLOR_BTNHIGHLIGHT);
    c.fill({in.left, in.top, in.right - s, in.top + s}, light);
    c.fill({in.left, in.top + s, in.left + s, in.bottom - s}, light);
    for (int i = 0; i < 2; ++i) {
        c.fill({in.left + i * s, in.bottom - (i + 1) * s, in.right, in.bottom - i * s}, shadow);
        c.fill({in.right - (i + 1) * s, in.top + i * s, in.right - i * s, in.bottom}, shadow);
    }
}

namespace {

uint32_t inverted(uint32_t pixel) { return inverted_pixel(pixel); }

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
    const int s = metric::scale();
    uint32_t black = sys(COLOR_WINDOWFRAME);
    c.fill(r, sys(COLOR_SCROLLBAR));
    thick_frame(c, r, s, black);
    int arrow = std::min(f.arrow, length / 2);
    auto pressed_page = [&](ScrollPart part, int a0, int a1) {
        if (f.pressed == part && a1 > a0) c.fill(box(a0, a1, s, across - s), inverted(sys(COLOR_SCROLLBAR)));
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
        if (arrow < 3 * s) break;
        int a0 = end == 0 ? 0 : length - arrow;
        int a1 = a0 + arrow;
        bool pressed = f.pressed == (end == 0 ? ScrollPart::LineUp : ScrollPart::LineDown);
        c.fill(end == 0 ? box(a1 - s, a1, 0, across) : box(a0, a0 + s, 0, across), black);
        Rect in = end == 0 ? box(s, a1 - s, s, across - s) : box(a0 + s, a1 - s, s, across - s);
        raised_box(c, in, pressed);
        int shift = pressed ? s : 0;
        // Centred on the 96-dpi grid, so that a scaled arrow is the 96-dpi one made larger.
        int ga = a0 + (arrow / s - 7) / 2 * s + shift;
        int gb = (across / s - 7) / 2 * s + shift;
        for (int k = 0; k < 7; ++k) {
            // k counts from the tip; the tip points away from the bar's middle.
            int half = k < 4 ? k : 1;
            int a = end == 0 ? ga + k * s : ga + (6 - k) * s;
            c.fill(box(a, a + s, gb + (3 - half) * s, gb + (4 + half) * s).intersect(in), glyph);
        }
    }
    if (f.thumb_at >= 0 && f.thumb >= 3 * s) {
        int a0 = f.thumb_at;
        int a1 = a0 + f.thumb;
        c.fill(box(a0, a0 + s, 0, across), black);
        c.fill(box(a1 - s, a1, 0, across), black);
        Rect in = box(a0 + s, a1 - s, s, across - s);
        raised_box(c, in, false);
        if (f.caret) c.fill(inset(in, 2 * s), inverted(sys(COLOR_BTNFACE)));
    }
}

void check_box(Canvas& c, const Rect& r, std::string_view label, const text::Font* font, const CheckBoxFace& f) {
    const int s = metric::scale();
    constexpr int box = 13;
    const int size = box * s;
    const int gap = 4 * s;  // from the box to its label
    c.fill(r, sys(COLOR_WINDOW));
    uint32_t black = sys(COLOR_WINDOWFRAME);
    // Placed on the 96-dpi grid, so that a scaled box is the 96-dpi one made larger.
    Rect b = Rect::from_size(r.left, r.top + (r.height() / s - box) / 2 * s, size, size);
    thick_frame(c, b, s, black);
    if (f.pressed) thick_frame(c, inset(b, s), s, black);
    if (f.checked) {
        // The 3.1 mark: an "X" from corner to corner inside the border.
        uint32_t mark = sys(f.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        for (int i = 1; i < box - 1; ++i) {
            c.fill(Rect::from_size(b.left + i * s, b.top + i * s, s, s), mark);
            c.fill(Rect::from_size(b.right - (1 + i) * s, b.top + i * s, s, s), mark);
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
        const Rect text{text_box.left, y, text_box.left + extent.width + s, y + extent.height};
        focus_rect(c, focus_around(text).intersect(r));
    }
}

void exclamation_icon(Canvas& c, Point at) {
    // The 96-dpi icon's pixels, each a square of s x s: icons are bitmaps.
    const int s = metric::scale();
    auto hline = [&](int x0, int x1, int y, uint32_t pixel) {
        c.fill({at.x + x0 * s, at.y + y * s, at.x + x1 * s, at.y + (y + 1) * s}, pixel);
    };
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t pixel) {
        c.fill({at.x + x0 * s, at.y + y0 * s, at.x + x1 * s, at.y + y1 * s}, pixel);
    };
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
        hline(first, last + 1, y, black);
        if (span(y - 15.5, 14.3, first, last)) hline(first, last + 1, y, yellow);
    }
    // The "!": a bar narrowing towards its foot, then the dot.
    fill(14, 6, 18, 16, black);
    fill(15, 16, 17, 21, black);
    fill(14, 23, 18, 27, black);
}

}  // namespace host::look
