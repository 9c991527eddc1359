#include "host/user/look_frame.h"

#include "host/text/draw_text.h"
#include "host/text/font.h"
#include "host/user/look.h"
#include "host/user/metrics.h"
#include "host/win16.h"

namespace host::look {

namespace {

Rect inset(const Rect& r, int n) { return {r.left + n, r.top + n, r.right - n, r.bottom - n}; }

void ring(Canvas& c, Rect r, int width, uint32_t pixel) {
    for (int i = 0; i < width && !r.empty(); ++i) {
        c.frame(r, pixel);
        r = inset(r, 1);
    }
}

// The system-menu box: a grey square with the white "spacebar" bar, its outline and a dark
// shadow, parted from the title by a black line at its right.
void system_box(Canvas& c, const Rect& box, bool open) {
    const int s = metric::scale();
    uint32_t white = sys(COLOR_WINDOW);
    uint32_t black = sys(COLOR_WINDOWFRAME);
    c.fill(box, sys(COLOR_BTNFACE));
    c.fill({box.right, box.top, box.right + s, box.bottom}, black);
    int gx = box.left + 2 * s;
    int gy = box.top + 7 * s;
    c.fill({gx + s, gy + s, gx + 14 * s, gy + 4 * s}, sys(COLOR_BTNSHADOW));
    c.fill({gx, gy, gx + 13 * s, gy + 3 * s}, black);
    c.fill({gx + s, gy + s, gx + 12 * s, gy + 2 * s}, white);
    // While its menu is open the box is shown inverted, as if held down.
    if (open) c.paint(box, Paint{0, Dither::None, Rop::Invert});
}

// A triangle of rows 1, 3, 5 and 7 pixels wide whose middle column is `mid_x`, its tip at
// `tip_y` pointing up or down.
void triangle(Canvas& c, int mid_x, int tip_y, bool up, uint32_t pixel) {
    const int s = metric::scale();
    for (int k = 0; k < 4; ++k) {
        int y = up ? tip_y + k * s : tip_y - k * s;
        c.fill({mid_x - k * s, y, mid_x + (k + 1) * s, y + s}, pixel);
    }
}

enum class Glyph { Minimize, Maximize, Restore };

// A minimize, maximize or restore box: a raised grey button (a pixel of highlight on the top
// and left, two of shadow on the bottom and right) parted from what is left of it by a
// black line, with its black triangles: down for minimize, up for maximize, one of each
// for restore. Pressed, the face is flat and the triangles move down and right.
void caption_button(Canvas& c, const Rect& box, Glyph glyph, bool pressed) {
    const int s = metric::scale();
    uint32_t black = sys(COLOR_WINDOWFRAME);
    uint32_t shadow = sys(COLOR_BTNSHADOW);
    c.fill({box.left - s, box.top, box.left, box.bottom}, black);
    c.fill(box, sys(COLOR_BTNFACE));
    if (pressed) {
        c.fill({box.left, box.top, box.right, box.top + s}, shadow);
        c.fill({box.left, box.top + s, box.left + s, box.bottom}, shadow);
    } else {
        uint32_t light = sys(COLOR_BTNHIGHLIGHT);
        c.fill({box.left, box.top, box.right - s, box.top + s}, light);
        c.fill({box.left, box.top + s, box.left + s, box.bottom - s}, light);
        for (int i = 0; i < 2; ++i) {
            c.fill({box.left + i * s, box.bottom - (i + 1) * s, box.right, box.bottom - i * s}, shadow);
            c.fill({box.right - (i + 1) * s, box.top + i * s, box.right - i * s, box.bottom}, shadow);
        }
    }
    // Placed on the 96-dpi grid, so that a scaled box is the 96-dpi one made larger.
    const int shift = pressed ? s : 0;
    const int face_w = box.width() / s - 2;   // the raised face, short of the shadow
    const int face_h = box.height() / s - 2;
    const int mid = box.left + (face_w / 2) * s + shift;
    const int top = box.top + shift;
    switch (glyph) {
    case Glyph::Minimize: triangle(c, mid, top + ((face_h - 4) / 2 + 3) * s, false, black); break;
    case Glyph::Maximize: triangle(c, mid, top + (face_h - 4) / 2 * s, true, black); break;
    case Glyph::Restore:
        triangle(c, mid, top + (face_h / 2 - 4) * s, true, black);
        triangle(c, mid, top + (face_h / 2 + 4) * s, false, black);
        break;
    }
}

}  // namespace

void caption(Canvas& c, const Rect& bar, const Rect& title_box, std::string_view title, const CaptionFace& f) {
    uint32_t fill = sys(f.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    uint32_t white = sys(COLOR_WINDOW);
    uint32_t black = sys(COLOR_WINDOWFRAME);
    const int s = metric::scale();
    Rect inside{bar.left, bar.top, bar.right, bar.bottom - s};
    if (f.framed) {
        // A white line on the top, left and right just inside the frame.
        c.fill({bar.left, bar.top, bar.right, bar.top + s}, white);
        c.fill({bar.left, bar.top + s, bar.left + s, bar.bottom - s}, white);
        c.fill({bar.right - s, bar.top + s, bar.right, bar.bottom - s}, white);
        inside = inset(bar, s);
    }
    c.fill(inside, fill);
    c.fill({bar.left, bar.bottom - s, bar.right, bar.bottom}, black);
    if (!f.system_box.empty()) system_box(c, f.system_box, f.system_open);
    if (!f.min_box.empty()) caption_button(c, f.min_box, Glyph::Minimize, f.min_pressed);
    if (!f.max_box.empty()) caption_button(c, f.max_box, f.restore ? Glyph::Restore : Glyph::Maximize, f.max_pressed);
    uint32_t text = sys(f.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    c.text(text::system_font(s), title_box, title,
           text::DrawCenter | text::DrawVCenter | text::DrawSingleLine | text::DrawNoPrefix, text);
}

void sizing_frame(Canvas& c, const Rect& w, int edge, int corner, bool active) {
    const int s = metric::scale();
    uint32_t black = sys(COLOR_WINDOWFRAME);
    ring(c, w, s, black);
    ring(c, inset(w, s), edge - 2 * s, sys(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
    ring(c, inset(w, edge - s), s, black);
    if (w.width() <= 2 * corner || w.height() <= 2 * corner) return;
    for (int x : {w.left + corner, w.right - corner - s}) {
        c.fill({x, w.top, x + s, w.top + edge}, black);
        c.fill({x, w.bottom - edge, x + s, w.bottom}, black);
    }
    for (int y : {w.top + corner, w.bottom - corner - s}) {
        c.fill({w.left, y, w.left + edge, y + s}, black);
        c.fill({w.right - edge, y, w.right, y + s}, black);
    }
}

}  // namespace host::look
