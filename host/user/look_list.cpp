#include "host/user/look_list.h"

#include <algorithm>

#include "host/text/draw_text.h"
#include "host/user/look.h"
#include "host/user/metrics.h"
#include "host/win16.h"

namespace host::look {

namespace {

constexpr unsigned item_flags = text::DrawLeft | text::DrawVCenter | text::DrawSingleLine | text::DrawNoPrefix;

// Grey text where the grey differs from the white behind it, the dither where it does not.
Paint disabled_ink() {
    if (sys(COLOR_GRAYTEXT) != sys(COLOR_WINDOW)) return Paint{sys(COLOR_GRAYTEXT)};
    return Paint{sys(COLOR_WINDOWTEXT), Dither::Halftone};
}

}  // namespace

int list_text_indent() { return 2 * metric::scale(); }

void list_items(Canvas& c, const Rect& area, const text::Font* font, const ListFace& f) {
    c.fill(area, sys(COLOR_WINDOW));
    if (f.item_height <= 0) return;
    for (size_t i = 0; i < f.lines.size(); ++i) {
        const int n = static_cast<int>(i);
        Rect line{area.left, area.top + n * f.item_height, area.right, area.top + (n + 1) * f.item_height};
        if (line.top >= area.bottom) break;
        line = line.intersect(area);
        const bool selected = n == f.selected;
        if (selected) c.fill(line, sys(COLOR_HIGHLIGHT));
        Rect text_box{line.left + list_text_indent(), line.top, line.right, line.bottom};
        if (!f.enabled)
            c.text(font, text_box, f.lines[i], item_flags, disabled_ink());
        else
            c.text(font, text_box, f.lines[i], item_flags, sys(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    // The focus rectangle lies on the item's own line, inside it.
    if (f.focused >= 0) {
        Rect line{area.left, area.top + f.focused * f.item_height, area.right, area.top + (f.focused + 1) * f.item_height};
        focus_rect(c, line.intersect(area));
    }
}

void combo_field(Canvas& c, const Rect& r, int button, std::string_view label, const text::Font* font,
                 const ComboFace& f) {
    const int s = metric::scale();
    if (r.width() < 3 * s || r.height() < 3 * s) return;
    const uint32_t black = sys(COLOR_WINDOWFRAME);
    c.fill(r, sys(COLOR_WINDOW));
    border(c, r);
    button = std::min(button, r.width() - s);
    // The button shares the border, and its left line parts it from the text.
    const int bx = r.right - button;
    c.fill({bx, r.top, bx + s, r.bottom}, black);
    Rect face{bx + s, r.top + s, r.right - s, r.bottom - s};
    raised_box(c, face, f.pressed);
    // The glyph, on the 96-dpi grid: a triangle of rows of 7, 5, 3 and 1 pixels pointing
    // down, a blank row, and a bar of 7 x 2 under it; grey on a disabled box.
    const uint32_t glyph = sys(f.enabled ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
    const int shift = f.pressed ? s : 0;
    const int gx = bx + s + ((button - 2 * s) / s - 7 + 1) / 2 * s + shift;
    const int gy = r.top + s + ((r.height() - 2 * s) / s - 7 + 1) / 2 * s + shift;
    for (int k = 0; k < 4; ++k) c.fill(Rect{gx + k * s, gy + k * s, gx + (7 - k) * s, gy + (k + 1) * s}.intersect(face), glyph);
    c.fill(Rect{gx, gy + 5 * s, gx + 7 * s, gy + 7 * s}.intersect(face), glyph);
    // The text, on the highlight inset by a pixel of white when the box has the focus.
    Rect field{r.left + s, r.top + s, bx, r.bottom - s};
    Rect lit{field.left + s, field.top + s, field.right - s, field.bottom - s};
    if (f.focused && f.enabled) c.fill(lit, sys(COLOR_HIGHLIGHT));
    Rect text_box{lit.left + list_text_indent() - s, lit.top, lit.right, lit.bottom};
    if (!f.enabled)
        c.text(font, text_box, label, item_flags, disabled_ink());
    else
        c.text(font, text_box, label, item_flags, sys(f.focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (f.focused && f.enabled) focus_rect(c, lit);
}

}  // namespace host::look
