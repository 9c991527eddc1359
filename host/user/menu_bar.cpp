#include "host/user/menu_bar.h"

#include "host/runtime.h"
#include "host/text/draw_text.h"
#include "host/text/font.h"
#include "host/user/look.h"
#include "host/user/menu.h"
#include "host/user/metrics.h"
#include "host/user/nonclient.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

// Our choice where the measurements say nothing: each item is its text with a character
// width of room either side, the first starting at the bar's left end; the items run on one
// line, and what does not fit is cut off at the frame.
// FIXME: Windows wraps a bar too long for its window onto further lines.
std::vector<Rect> item_rects(const text::Font& font, const Menu& menu, const Rect& bar) {
    std::vector<Rect> out;
    const int pad = font.metrics().base_units.width;
    const int row = bar.height() - metric::scale();  // the last row is the black line
    int x = bar.left;
    for (const MenuItem& item : menu.items) {
        int w = text::measure_text(font, item.label(), 10000, text::DrawSingleLine).width + 2 * pad;
        if (item.separator()) w = pad;
        out.push_back({x, bar.top, x + w, bar.top + row});
        x += w;
    }
    return out;
}

const text::Font* bar_font() { return text::system_font(metric::scale()); }

}  // namespace

MenuHighlight& menu_highlight(Runtime& rt) { return rt.local<MenuHighlight>(); }

bool system_box_open(Runtime& rt, HWND hwnd) {
    const MenuHighlight& h = menu_highlight(rt);
    return h.window == hwnd && h.system_box;
}

std::vector<Rect> menu_bar_items(Runtime& rt, const Window& w) {
    const Menu* menu = menus(rt).get(w.menu);
    const text::Font* font = bar_font();
    if (!menu || !font) return {};
    FrameLayout f = frame_layout({w.rect.width(), w.rect.height()}, w.style, w.ex_style, true);
    if (f.menu_bar.empty()) return {};
    std::vector<Rect> out = item_rects(*font, *menu, f.menu_bar);
    for (Rect& r : out) r = r.offset(w.rect.left, w.rect.top);
    return out;
}

void paint_menu_bar(Runtime& rt, HWND hwnd, Canvas& c, const Rect& bar) {
    Window* w = rt.windows().get(hwnd);
    const int s = metric::scale();
    c.fill({bar.left, bar.top, bar.right, bar.bottom - s}, look::sys(COLOR_MENU));
    c.fill({bar.left, bar.bottom - s, bar.right, bar.bottom}, look::sys(COLOR_WINDOWFRAME));
    const Menu* menu = w ? menus(rt).get(w->menu) : nullptr;
    const text::Font* font = bar_font();
    if (!menu || !font) return;
    const MenuHighlight& h = menu_highlight(rt);
    std::vector<Rect> rects = item_rects(*font, *menu, bar);
    const Rect row{bar.left, bar.top, bar.right, bar.bottom - s};
    for (size_t i = 0; i < rects.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.separator()) continue;
        const Rect r = rects[i].intersect(row);
        const bool lit = h.window == hwnd && h.bar_item == static_cast<int>(i);
        if (lit) c.fill(r, look::sys(COLOR_HIGHLIGHT));
        int ink = item.grayed() ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        c.text(font, r, item.label(), text::DrawCenter | text::DrawVCenter | text::DrawSingleLine, look::sys(ink));
    }
}

}  // namespace host
