// LISTBOX, single selection: texts in order or sorted (LBS_SORT), the searches, a vertical
// scroll bar that comes and goes with the need for it (WS_VSCROLL), the keys and the mouse.
// The parent hears of what the user does (LBN_SELCHANGE, LBN_DBLCLK with LBS_NOTIFY; the
// focus always), never of what a message did. The same procedure serves a combo box's
// dropped list ("ComboLBox"), which tells its combo box instead and, holding the capture
// while it is open, closes when a press lands outside it.
// It is the one control's procedure, messages, keys, mouse and paint, and stays one file as
// the other controls' do: the items and their searches are list_items.*, the drawing
// look_list.*, and the dropped list's part is the few handlers that tell the combo box.
// FIXME: LBS_MULTIPLESEL and LBS_EXTENDEDSEL lists select one item, as a plain list does;
// LB_DIR, LB_SETTABSTOPS and LB_SETITEMHEIGHT are not answered.
#include <algorithm>
#include <cstring>

#include "host/runtime.h"
#include "host/user/controls/controls.h"
#include "host/user/controls/list_items.h"
#include "host/user/look.h"
#include "host/user/look_list.h"
#include "host/user/metrics.h"

namespace host {

const char combo_list_class[] = "ComboLBox";

namespace {

constexpr WORD bar_id = 1;

struct ListBoxState : control::State {
    ListItems items;
    int selected = -1;
    int top = 0;
    bool focused = false;
    bool tracking = false;  // the left button is down: the selection follows the mouse
    bool redraw = true;     // WM_SETREDRAW
    HWND bar = 0;           // the scroll bar, a child control inside the client area
    HWND combo = 0;         // for a dropped list: the combo box it belongs to
};

ListBoxState* state(Runtime& rt, HWND hwnd) { return rt.windows().state_of<ListBoxState>(hwnd); }

int signed_index(WPARAM w) { return static_cast<int16_t>(w); }
std::string_view text_arg(LPARAM lParam) {
    const char* p = static_cast<const char*>(MAPFARPTR(lParam));
    return p ? std::string_view(p) : std::string_view();
}

DWORD style_of(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    return w ? w->style : 0;
}

int item_height(Runtime& rt, HWND hwnd) {
    const text::Font* font = control::font_of(rt, hwnd);
    return std::max(1, font ? font->metrics().height : metric::scaled(16));
}

Size client_size(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return {rc.right, rc.bottom};
}

// The scroll bar lies along the right edge; in a bordered list its outline falls on the
// border, so only its left line shows inside.
int bar_overlap(Runtime& rt, HWND hwnd) { return (style_of(rt, hwnd) & WS_BORDER) ? metric::scale() : 0; }
int bar_width(Runtime& rt, HWND hwnd) { return metric::scaled(metric::scroll_arrow) - bar_overlap(rt, hwnd); }

bool bar_shown(Runtime& rt, const ListBoxState& s) {
    Window* b = rt.windows().get(s.bar);
    return b && b->visible();
}

// The items' area: the client area less the scroll bar when it shows.
Rect item_area(Runtime& rt, HWND hwnd, const ListBoxState& s) {
    Size c = client_size(hwnd);
    int right = bar_shown(rt, s) ? std::max(0, c.width - bar_width(rt, hwnd)) : c.width;
    return {0, 0, right, c.height};
}

// How many whole items the area shows; at least one.
int page(Runtime& rt, HWND hwnd) { return std::max(1, client_size(hwnd).height / item_height(rt, hwnd)); }
int max_top(Runtime& rt, HWND hwnd, const ListBoxState& s) { return std::max(0, s.items.count() - page(rt, hwnd)); }

void redraw(HWND hwnd, const ListBoxState& s) {
    if (s.redraw) control::invalidate(hwnd);
}

// The scroll bar follows the list: shown when there are more items than fit (always with
// LBS_DISABLENOSCROLL, disabled then), its range the places the top can take.
void update_bar(Runtime& rt, HWND hwnd, ListBoxState& s) {
    if (!(style_of(rt, hwnd) & WS_VSCROLL)) return;
    Size c = client_size(hwnd);
    const int over = bar_overlap(rt, hwnd);
    const Rect wanted = Rect::from_size(c.width - bar_width(rt, hwnd), -over, metric::scaled(metric::scroll_arrow),
                                        c.height + 2 * over);
    Window* b = rt.windows().get(s.bar);
    Window* w = rt.windows().get(hwnd);
    if (!w) return;
    const Rect at = b ? b->rect.offset(-w->client.left, -w->client.top) : Rect{};
    if (b && at != wanted) {
        // The list's size changed (its font, its whole number of items): a bar of the new
        // size takes the old one's place.
        HWND old = s.bar;
        s.bar = 0;
        DestroyWindow(old);
    }
    if (!s.bar) {
        HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_VERT, wanted.left, wanted.top, wanted.width(),
                                wanted.height(), hwnd, static_cast<HMENU>(bar_id), w->instance, nullptr);
        ListBoxState* now = state(rt, hwnd);
        if (!now) {
            if (bar) DestroyWindow(bar);
            return;
        }
        now->bar = bar;
    }
    ListBoxState* now = state(rt, hwnd);
    if (!now || !now->bar) return;
    const bool needed = now->items.count() > page(rt, hwnd);
    const bool keep = (style_of(rt, hwnd) & LBS_DISABLENOSCROLL) != 0;
    SetScrollRange(now->bar, SB_CTL, 0, std::max(0, max_top(rt, hwnd, *now)), FALSE);
    SetScrollPos(now->bar, SB_CTL, now->top, FALSE);
    const bool enable = needed && IsWindowEnabled(hwnd);
    if (IsWindowEnabled(now->bar) != (enable ? TRUE : FALSE)) EnableWindow(now->bar, enable);
    const bool show = needed || keep;
    if ((IsWindowVisible(now->bar) != FALSE) != show) {
        ShowWindow(now->bar, show ? SW_SHOW : SW_HIDE);
        redraw(hwnd, *now);
    }
    control::invalidate(now->bar);
}

void set_top(Runtime& rt, HWND hwnd, ListBoxState& s, int top) {
    top = std::clamp(top, 0, max_top(rt, hwnd, s));
    if (top == s.top) return;
    s.top = top;
    redraw(hwnd, s);
    update_bar(rt, hwnd, s);
}

// Scrolls as little as puts the item in view.
void show_item(Runtime& rt, HWND hwnd, ListBoxState& s, int index) {
    if (!s.items.valid(index)) return;
    if (index < s.top)
        set_top(rt, hwnd, s, index);
    else if (index >= s.top + page(rt, hwnd))
        set_top(rt, hwnd, s, index - page(rt, hwnd) + 1);
}

void select(Runtime& rt, HWND hwnd, ListBoxState& s, int index) {
    if (!s.items.valid(index)) index = -1;
    if (index != s.selected) {
        s.selected = index;
        redraw(hwnd, s);
    }
    show_item(rt, hwnd, s, index);
}

// A notification: to the combo box for a dropped list (all of them), else to the parent,
// where the selection and double clicks need LBS_NOTIFY.
void tell(Runtime& rt, HWND hwnd, WORD code) {
    ListBoxState* s = state(rt, hwnd);
    if (!s) return;
    if (s->combo) {
        SendMessage(s->combo, WM_COMMAND, 0, MAKELPARAM(hwnd, code));
        return;
    }
    const bool needs_notify = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
    if (needs_notify && !(style_of(rt, hwnd) & LBS_NOTIFY)) return;
    control::notify(rt, hwnd, code);
}

// The user chose an item: selected, in view, and the parent told when it changed.
void choose(Runtime& rt, HWND hwnd, ListBoxState& s, int index) {
    if (!s.items.valid(index)) return;
    const bool changed = index != s.selected;
    select(rt, hwnd, s, index);
    if (changed) tell(rt, hwnd, LBN_SELCHANGE);
}

int item_at(Runtime& rt, HWND hwnd, const ListBoxState& s, Point p) {
    if (!item_area(rt, hwnd, s).contains(p)) return -1;
    const int i = s.top + p.y / item_height(rt, hwnd);
    return s.items.valid(i) ? i : -1;
}

// Under a held button: the item under the cursor, or past the top or bottom edge the one
// beyond, which scrolls it into view.
int tracked_item(Runtime& rt, HWND hwnd, const ListBoxState& s, Point p) {
    if (s.items.count() == 0) return -1;
    const int h = item_height(rt, hwnd);
    const int shown = std::min(page(rt, hwnd), s.items.count() - s.top);
    int i;
    if (p.y < 0)
        i = s.top - 1;
    else if (p.y >= shown * h)
        i = s.top + shown;
    else
        i = s.top + p.y / h;
    return std::clamp(i, 0, s.items.count() - 1);
}

Point client_point(LPARAM lParam) { return {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))}; }

void press(Runtime& rt, HWND hwnd, Point p, bool twice) {
    SetFocus(hwnd);
    ListBoxState* now = state(rt, hwnd);
    if (!now) return;
    const int i = item_at(rt, hwnd, *now, p);
    now->tracking = true;
    SetCapture(hwnd);
    if (i >= 0) choose(rt, hwnd, *now, i);
    if (twice && i >= 0 && state(rt, hwnd)) tell(rt, hwnd, LBN_DBLCLK);
}

void drag(Runtime& rt, HWND hwnd, ListBoxState& s, Point p) {
    if (!s.tracking) return;
    const int i = tracked_item(rt, hwnd, s, p);
    if (i >= 0) choose(rt, hwnd, s, i);
}

void release(Runtime& rt, HWND hwnd, ListBoxState& s) {
    if (!s.tracking) return;
    s.tracking = false;
    if (rt.windows().capture() == hwnd) ReleaseCapture();
}

// A dropped list holds the capture: a press inside it picks with the button's release, one
// on the combo box closes it keeping the choice, one anywhere else closes it unchanged; a
// press on its scroll bar works the bar, and the capture comes back when the bar is done.
void dropped_press(Runtime& rt, HWND hwnd, ListBoxState& s, Point p) {
    Window* w = rt.windows().get(hwnd);
    if (!w) return;
    const Point screen{p.x + w->client.left, p.y + w->client.top};
    if (Window* b = rt.windows().get(s.bar); b && b->visible() && b->rect.contains(screen) && b->enabled()) {
        const Point in_bar{screen.x - b->client.left, screen.y - b->client.top};
        SendMessage(s.bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(in_bar.x, in_bar.y));
        return;
    }
    if (w->rect.contains(screen)) {
        s.tracking = true;
        if (const int i = item_at(rt, hwnd, s, p); i >= 0) choose(rt, hwnd, s, i);
        return;
    }
    Window* combo = rt.windows().get(s.combo);
    const bool on_combo = combo && combo->rect.contains(screen);
    SendMessage(s.combo, combo_list_message, on_combo ? combo_list_close : combo_list_cancel, 0);
}

void dropped_release(Runtime& rt, HWND hwnd, ListBoxState& s, Point p) {
    if (!s.tracking) return;
    s.tracking = false;
    const int i = item_at(rt, hwnd, s, p);
    if (i < 0) return;
    choose(rt, hwnd, s, i);
    if (ListBoxState* now = state(rt, hwnd)) SendMessage(now->combo, combo_list_message, combo_list_pick, 0);
}

// The keys: the arrows move by one (Left and Right as Up and Down), Page Up and Page Down
// by a page less one, Home and End to the ends; from no selection any of them selects the
// first item.
void key_down(Runtime& rt, HWND hwnd, ListBoxState& s, WPARAM vk) {
    const int n = s.items.count();
    if (n == 0) return;
    const int at = s.selected;
    const int step = std::max(1, page(rt, hwnd) - 1);
    int to;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        to = at - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = at + 1;
        break;
    case VK_PRIOR:
        to = at - step;
        break;
    case VK_NEXT:
        to = at + step;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    default:
        return;
    }
    if (at < 0) to = vk == VK_END ? n - 1 : 0;
    choose(rt, hwnd, s, std::clamp(to, 0, n - 1));
}

// A typed character selects the next item that begins with it, going round.
void char_typed(Runtime& rt, HWND hwnd, ListBoxState& s, WPARAM ch) {
    if (ch <= ' ') return;
    const char typed = static_cast<char>(ch);
    const int i = s.items.find_prefix(s.selected, std::string_view(&typed, 1));
    if (i >= 0) choose(rt, hwnd, s, i);
}

void focus(Runtime& rt, HWND hwnd, ListBoxState& s, bool gained) {
    s.focused = gained;
    redraw(hwnd, s);
    tell(rt, hwnd, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

void paint(Runtime& rt, HWND hwnd, ListBoxState& s) {
    control::Paint p(rt, hwnd);
    Window* w = rt.windows().get(hwnd);
    look::ListFace face;
    face.item_height = item_height(rt, hwnd);
    const Rect area = item_area(rt, hwnd, s);
    for (int i = s.top; i < s.items.count() && (i - s.top) * face.item_height < area.height(); ++i)
        face.lines.push_back(s.items.at(i)->text);
    face.selected = s.selected >= s.top ? s.selected - s.top : -1;
    // The focus rectangle marks the selected item, or the first one shown when none is.
    if (s.focused && !face.lines.empty()) face.focused = s.selected >= 0 ? face.selected : 0;
    face.enabled = w && w->enabled();
    look::list_items(p.canvas(), area, control::font_of(rt, hwnd), face);
}

// Without LBS_NOINTEGRALHEIGHT a list shows whole items only: its height comes down to
// the nearest whole number of them.
void fit_height(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    if (!w || (w->style & LBS_NOINTEGRALHEIGHT)) return;
    const int h = item_height(rt, hwnd);
    const int inside = w->client.height();
    const int whole = std::max(1, inside / h) * h;
    if (whole != inside) rt.windows().resize(hwnd, {w->rect.width(), w->rect.height() - inside + whole});
}

void changed_items(Runtime& rt, HWND hwnd, ListBoxState& s) {
    s.top = std::clamp(s.top, 0, max_top(rt, hwnd, s));
    redraw(hwnd, s);
    update_bar(rt, hwnd, s);
}

LRESULT add(Runtime& rt, HWND hwnd, ListBoxState& s, LPARAM lParam) {
    const bool sorted = (style_of(rt, hwnd) & LBS_SORT) != 0;
    const int at = s.items.add(text_arg(lParam), sorted);
    if (s.selected >= at) ++s.selected;
    changed_items(rt, hwnd, s);
    return at;
}

LRESULT insert(Runtime& rt, HWND hwnd, ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    const int at = s.items.insert(signed_index(wParam), text_arg(lParam));
    if (at < 0) return LB_ERR;
    if (s.selected >= at) ++s.selected;
    changed_items(rt, hwnd, s);
    return at;
}

LRESULT erase(Runtime& rt, HWND hwnd, ListBoxState& s, WPARAM wParam) {
    const int at = signed_index(wParam);
    const int left = s.items.erase(at);
    if (left < 0) return LB_ERR;
    if (s.selected == at)
        s.selected = -1;
    else if (s.selected > at)
        --s.selected;
    changed_items(rt, hwnd, s);
    return left;
}

LRESULT reset(Runtime& rt, HWND hwnd, ListBoxState& s) {
    s.items.clear();
    s.selected = -1;
    s.top = 0;
    changed_items(rt, hwnd, s);
    return LB_OKAY;
}

LRESULT set_cur_sel(Runtime& rt, HWND hwnd, ListBoxState& s, WPARAM wParam) {
    const int i = signed_index(wParam);
    // -1 takes the selection away, and answers LB_ERR all the same.
    select(rt, hwnd, s, i);
    return s.items.valid(i) ? i : LB_ERR;
}

LRESULT get_text(const ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    const ListItem* item = s.items.at(signed_index(wParam));
    char* out = static_cast<char*>(MAPFARPTR(lParam));
    if (!item || !out) return LB_ERR;
    std::memcpy(out, item->text.c_str(), item->text.size() + 1);
    return static_cast<LRESULT>(item->text.size());
}

LRESULT select_string(Runtime& rt, HWND hwnd, ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    const int i = s.items.find_prefix(signed_index(wParam), text_arg(lParam));
    if (i < 0) return LB_ERR;
    select(rt, hwnd, s, i);
    return i;
}

LRESULT item_rect(Runtime& rt, HWND hwnd, const ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    const int i = signed_index(wParam);
    RECT* out = static_cast<RECT*>(MAPFARPTR(lParam));
    if (!s.items.valid(i) || !out) return LB_ERR;
    const int h = item_height(rt, hwnd);
    const Rect area = item_area(rt, hwnd, s);
    const int y = (i - s.top) * h;
    *out = RECT{0, static_cast<int16_t>(y), static_cast<int16_t>(area.right), static_cast<int16_t>(y + h)};
    return LB_OKAY;
}

LRESULT scrolled(Runtime& rt, HWND hwnd, ListBoxState& s, WPARAM code, LPARAM lParam) {
    const int pg = page(rt, hwnd);
    switch (code) {
    case SB_LINEUP: set_top(rt, hwnd, s, s.top - 1); break;
    case SB_LINEDOWN: set_top(rt, hwnd, s, s.top + 1); break;
    case SB_PAGEUP: set_top(rt, hwnd, s, s.top - pg); break;
    case SB_PAGEDOWN: set_top(rt, hwnd, s, s.top + pg); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: set_top(rt, hwnd, s, static_cast<int16_t>(LOWORD(lParam))); break;
    case SB_TOP: set_top(rt, hwnd, s, 0); break;
    case SB_BOTTOM: set_top(rt, hwnd, s, max_top(rt, hwnd, s)); break;
    case SB_ENDSCROLL:
        // A dropped list worked through its bar takes the capture back.
        if (s.combo && IsWindowVisible(hwnd)) SetCapture(hwnd);
        break;
    default: break;
    }
    return 0;
}

LRESULT mouse(Runtime& rt, HWND hwnd, ListBoxState& s, UINT msg, LPARAM lParam) {
    const Point p = client_point(lParam);
    if (s.combo) {
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) dropped_press(rt, hwnd, s, p);
        // The highlight follows a held button over the items only, not over the field.
        if (msg == WM_MOUSEMOVE && s.tracking)
            if (const int i = item_at(rt, hwnd, s, p); i >= 0) choose(rt, hwnd, s, i);
        if (msg == WM_LBUTTONUP) dropped_release(rt, hwnd, s, p);
        return 0;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) press(rt, hwnd, p, msg == WM_LBUTTONDBLCLK);
    if (msg == WM_MOUSEMOVE) drag(rt, hwnd, s, p);
    if (msg == WM_LBUTTONUP) release(rt, hwnd, s);
    return 0;
}

LRESULT handle(Runtime& rt, Window& w, ListBoxState& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        fit_height(rt, hwnd);
        if (ListBoxState* now = state(rt, hwnd)) update_bar(rt, hwnd, *now);
        return 0;
    case WM_SETFONT:
        s.font = static_cast<HFONT>(wParam);
        fit_height(rt, hwnd);
        if (ListBoxState* now = state(rt, hwnd)) changed_items(rt, hwnd, *now);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_SIZE:
        // Sized from outside (a combo box sizing its list), it keeps to whole items.
        fit_height(rt, hwnd);
        if (ListBoxState* now = state(rt, hwnd)) changed_items(rt, hwnd, *now);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:
        // A dropped list never takes the activation from the dialog.
        return s.combo ? MA_NOACTIVATE : DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(rt, hwnd, s);
        return 0;
    case WM_SETREDRAW:
        s.redraw = wParam != 0;
        redraw(hwnd, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (!w.enabled()) return 0;
        return mouse(rt, hwnd, s, msg, lParam);
    case WM_KEYDOWN:
        if (w.enabled()) key_down(rt, hwnd, s, wParam);
        return 0;
    case WM_CHAR:
        if (w.enabled()) char_typed(rt, hwnd, s, wParam);
        return 0;
    case WM_SETFOCUS:
        focus(rt, hwnd, s, true);
        return 0;
    case WM_KILLFOCUS:
        release(rt, hwnd, s);
        if (ListBoxState* now = state(rt, hwnd)) focus(rt, hwnd, *now, false);
        return 0;
    case WM_CANCELMODE:
        if (s.combo) return SendMessage(s.combo, combo_list_message, combo_list_cancel, 0);
        release(rt, hwnd, s);
        return 0;
    case WM_ENABLE:
        if (!wParam) release(rt, hwnd, s);
        if (ListBoxState* now = state(rt, hwnd)) {
            redraw(hwnd, *now);
            update_bar(rt, hwnd, *now);
        }
        return 0;
    case WM_VSCROLL:
        return scrolled(rt, hwnd, s, wParam, lParam);
    case list_attach_message:
        s.combo = static_cast<HWND>(wParam);
        return 0;
    case list_track_message:
        s.tracking = wParam != 0;
        return 0;
    case LB_ADDSTRING:
        return add(rt, hwnd, s, lParam);
    case LB_INSERTSTRING:
        return insert(rt, hwnd, s, wParam, lParam);
    case LB_DELETESTRING:
        return erase(rt, hwnd, s, wParam);
    case LB_RESETCONTENT:
        return reset(rt, hwnd, s);
    case LB_SETCURSEL:
        return set_cur_sel(rt, hwnd, s, wParam);
    case LB_GETCURSEL:
        return s.selected >= 0 ? s.selected : LB_ERR;
    case LB_GETSEL:
        return s.items.valid(signed_index(wParam)) ? (signed_index(wParam) == s.selected ? 1 : 0) : LB_ERR;
    case LB_SETSEL:
        // Only a list of several selections takes it.
        return LB_ERR;
    case LB_GETTEXT:
        return get_text(s, wParam, lParam);
    case LB_GETTEXTLEN: {
        const ListItem* item = s.items.at(signed_index(wParam));
        return item ? static_cast<LRESULT>(item->text.size()) : LB_ERR;
    }
    case LB_GETCOUNT:
        return s.items.count();
    case LB_SELECTSTRING:
        return select_string(rt, hwnd, s, wParam, lParam);
    case LB_FINDSTRING:
        return s.items.find_prefix(signed_index(wParam), text_arg(lParam));
    case LB_FINDSTRINGEXACT:
        return s.items.find_exact(signed_index(wParam), text_arg(lParam));
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX:
        if (!s.items.valid(signed_index(wParam))) return LB_ERR;
        set_top(rt, hwnd, s, signed_index(wParam));
        return LB_OKAY;
    case LB_GETITEMDATA: {
        const ListItem* item = s.items.at(signed_index(wParam));
        return item ? static_cast<LRESULT>(item->data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        ListItem* item = s.items.at(signed_index(wParam));
        if (!item) return LB_ERR;
        item->data = static_cast<DWORD>(lParam);
        return LB_OKAY;
    }
    case LB_GETITEMRECT:
        return item_rect(rt, hwnd, s, wParam, lParam);
    case LB_GETITEMHEIGHT:
        return item_height(rt, hwnd);
    case LB_GETCARETINDEX:
        return s.selected >= 0 ? s.selected : 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK listbox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return control::procedure<ListBoxState, handle>(hwnd, msg, wParam, lParam);
}

}  // namespace host
