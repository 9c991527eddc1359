#include "host/user/look_menu.h"

#include <algorithm>

#include "host/text/draw_text.h"
#include "host/user/look.h"
#include "host/user/metrics.h"
#include "host/win16.h"

namespace host::look {

namespace {

// Our choices where the measurements say nothing: an item is a line of text with a pixel
// above and below it; a separator is half a line with its black line in the middle; the text
// starts two character widths in (the room 3.1 keeps for a check mark) and ends two before
// the edge, and the accelerator keeps the same two widths from the longest item text.
// The pixels are whole pixels times the display's scale.
int item_height(const text::Font& f) { return f.metrics().height + 2 * metric::scale(); }
int separator_height(const text::Font& f) { return f.metrics().height / 2; }
int margin(const text::Font& f) { return 2 * f.metrics().base_units.width; }

int outline() { return metric::scale(); }
constexpr unsigned line_flags = text::DrawSingleLine | text::DrawVCenter;

// The menu's check mark, a tick seven pixels wide, centred in the room left of the text.
void check_mark(Canvas& c, const Rect& room, uint32_t ink) {
    const int s = metric::scale();
    // Each column's top row, counted from the tick's top; every column is two pixels deep.
    constexpr int rows[] = {3, 4, 5, 4, 3, 2, 1};
    const int x0 = room.left + (room.width() / s - 7) / 2 * s;
    const int y0 = room.top + (room.height() / s - 7) / 2 * s;
    for (int i = 0; i < 7; ++i) c.fill(Rect::from_size(x0 + i * s, y0 + rows[i] * s, s, 2 * s), ink);
}

}  // namespace

MenuLayout menu_layout(const text::Font& font, const std::vector<MenuLine>& lines) {
    MenuLayout out;
    int text_w = 0;
    int accel_w = 0;
    for (const MenuLine& l : lines) {
        if (l.separator) continue;
        text_w = std::max(text_w, text::measure_text(font, l.text, 10000, line_flags).width);
        accel_w = std::max(accel_w, font.text_width(l.accel));
    }
    int width = outline() + margin(font) + text_w + (accel_w ? margin(font) + accel_w : 0) + margin(font) + outline();
    int y = outline();
    for (const MenuLine& l : lines) {
        int h = l.separator ? separator_height(font) : item_height(font);
        out.lines.push_back({outline(), y, width - outline(), y + h});
        y += h;
    }
    out.size = {width, y + outline()};
    return out;
}

void popup_menu(Canvas& c, const Rect& whole, const text::Font& font, const std::vector<MenuLine>& lines,
                int highlight) {
    MenuLayout layout = menu_layout(font, lines);
    for (int i = 0; i < outline(); ++i)
        c.frame({whole.left + i, whole.top + i, whole.right - i, whole.bottom - i}, sys(COLOR_WINDOWFRAME));
    c.fill({whole.left + outline(), whole.top + outline(), whole.right - outline(), whole.bottom - outline()},
           sys(COLOR_MENU));
    for (size_t i = 0; i < lines.size() && i < layout.lines.size(); ++i) {
        const MenuLine& l = lines[i];
        Rect r = layout.lines[i];
        if (l.separator) {
            const int line = (r.top + r.bottom) / 2 - outline() / 2;
            c.fill({r.left, line, r.right, line + outline()}, sys(COLOR_WINDOWFRAME));
            continue;
        }
        bool lit = static_cast<int>(i) == highlight;
        if (lit) c.fill(r, sys(COLOR_HIGHLIGHT));
        uint32_t ink = sys(!l.enabled ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        if (l.checked) check_mark(c, {r.left, r.top, r.left + margin(font), r.bottom}, ink);
        Rect text_box{r.left + margin(font), r.top, r.right - margin(font), r.bottom};
        c.text(&font, text_box, l.text, line_flags | text::DrawLeft, ink);
        if (!l.accel.empty()) c.text(&font, text_box, l.accel, line_flags | text::DrawRight | text::DrawNoPrefix, ink);
    }
}

}  // namespace host::look
