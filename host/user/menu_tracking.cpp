// The menu loop (menu_tracking.h says what the window gets and when). It is one Tracker: the
// bar's lit item, the stack of open pop-ups and whether the mouse or the keys lead are one
// state that every message of the loop reads and changes, so the loop keeps it in one class
// rather than handing it between files; the pop-up windows' own procedure and the entry
// points are the few lines around it.
#include "host/user/menu_tracking.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/gdi/canvas.h"
#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/text/font.h"
#include "host/user/look_menu.h"
#include "host/user/menu.h"
#include "host/user/menu_bar.h"
#include "host/user/metrics.h"
#include "host/user/nonclient.h"
#include "host/user/system_menu.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

const char menu_class[] = "#32768";

struct PopupState : WindowState {
    std::vector<look::MenuLine> lines;
    look::MenuLayout layout;
    int highlight = -1;
};

const text::Font* menu_font() { return text::system_font(metric::scale()); }

LRESULT CALLBACK menu_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    PopupState* s = rt->windows().state_of<PopupState>(hwnd);
    if (msg != WM_PAINT || !s) return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (const text::Font* font = menu_font()) {
        Canvas c(rt->gdi(), hdc);
        look::popup_menu(c, {0, 0, s->layout.size.width, s->layout.size.height}, *font, s->lines, s->highlight);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

std::vector<look::MenuLine> lines_of(const Menu& m) {
    std::vector<look::MenuLine> out;
    for (const MenuItem& i : m.items) out.push_back({i.label(), i.accelerator(), !i.grayed(), i.separator(), i.checked()});
    return out;
}

bool selectable(const MenuItem& i) { return !i.separator() && !i.disabled(); }
bool is_mouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool is_key(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool is_press(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }
bool is_release(UINT m) { return m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP; }

class Tracker {
public:
    Tracker(Runtime& rt, HWND hwnd) : m_rt(rt), m_wm(rt.windows()), m_hwnd(hwnd) {}

    // The window's own menus: the system-menu box first, then the items of its bar.
    void track_window(const MenuOpening& opening) {
        m_opening = opening;
        Window* w = m_wm.get(m_hwnd);
        if (!w) return;
        if ((w->style & WS_SYSMENU) && (w->style & WS_CAPTION) == WS_CAPTION) m_tops.push_back({true, 0});
        const Menu* bar = (w->style & WS_MINIMIZE) ? nullptr : menus(m_rt).get(w->menu);
        if (bar) {
            m_bar = w->menu;
            for (size_t i = 0; i < bar->items.size(); ++i)
                if (!bar->items[i].separator()) m_tops.push_back({false, i});
        }
        int first = -1;
        switch (opening.start) {
        case MenuStart::BarClick:
        case MenuStart::SystemClick: first = top_at(opening.point); break;
        case MenuStart::BarKeys: first = m_bar ? first_bar_top() : -1; break;
        case MenuStart::BarLetter: first = bar_top_with(opening.letter); break;
        case MenuStart::SystemKeys: first = system_top(); break;
        }
        if (first < 0) {
            if (opening.start == MenuStart::BarLetter) MessageBeep(0);
            return;
        }
        if (!begin(m_bar ? m_bar : get_system_menu(m_rt, m_hwnd, false))) return;
        const bool by_mouse = opening.start == MenuStart::BarClick || opening.start == MenuStart::SystemClick;
        const bool open = opening.start != MenuStart::BarKeys;
        select_top(first, open, !by_mouse, by_mouse);
        // Alt with the letter of a bar item that opens no pop-up picks it at once.
        if (opening.start == MenuStart::BarLetter && m_levels.empty()) choose_top();
        run();
    }

    void track_popup(HMENU menu, Point at, UINT align) {
        if (!begin(menu)) return;
        open_popup(menu, at, false, 0, false, align);
        if (m_levels.empty()) m_done = true;
        run();
    }

private:
    struct Top {
        bool system;
        size_t index;  // the item of the bar
    };
    struct Level {
        HMENU menu;
        HWND window;
        bool system;
    };

    bool begin(HMENU init) {
        POINT cursor{};
        GetCursorPos(&cursor);
        m_last_mouse = {cursor.x, cursor.y};
        m_old_capture = m_wm.capture();
        m_wm.set_capture(m_hwnd);
        SendMessage(m_hwnd, WM_INITMENU, init, 0);
        return m_wm.get(m_hwnd) != nullptr;
    }

    void run() {
        MSG msg;
        while (!m_done) {
            if (!m_wm.get(m_hwnd) || m_wm.capture() != m_hwnd) break;
            if (!GetMessage(&msg, 0, 0, 0)) {
                // The quit message belongs to the loop that runs the menu's window.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (is_mouse(msg.message))
                mouse(msg);
            else if (is_key(msg.message))
                key(msg);
            else
                DispatchMessage(&msg);
        }
        finish();
    }

    void finish() {
        close_levels(0);
        bool was_lit = menu_highlight(m_rt).window == m_hwnd;
        menu_highlight(m_rt) = {};
        if (was_lit) repaint_bar();
        if (m_wm.capture() == m_hwnd) {
            m_wm.release_capture();
            if (m_old_capture && m_wm.get(m_old_capture)) m_wm.set_capture(m_old_capture);
        }
        if (!m_wm.get(m_hwnd)) return;
        SendMessage(m_hwnd, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
        // A menu posts its command, as Windows does, so it is handled after the menu is gone.
        if (m_chosen && m_wm.get(m_hwnd))
            PostMessage(m_hwnd, m_chosen_system ? WM_SYSCOMMAND : WM_COMMAND, m_chosen, 0);
    }

    // The top row: the bar and the system-menu box.
    int system_top() const {
        for (size_t t = 0; t < m_tops.size(); ++t)
            if (m_tops[t].system) return static_cast<int>(t);
        return -1;
    }
    int first_bar_top() const {
        for (size_t t = 0; t < m_tops.size(); ++t)
            if (!m_tops[t].system) return static_cast<int>(t);
        return -1;
    }
    const MenuItem* bar_item(int t) const {
        const Menu* bar = menus(m_rt).get(m_bar);
        if (t < 0 || !bar || m_tops[static_cast<size_t>(t)].system) return nullptr;
        size_t i = m_tops[static_cast<size_t>(t)].index;
        return i < bar->items.size() ? &bar->items[i] : nullptr;
    }
    int bar_top_with(char letter) const {
        char want = ansi_upper_char(letter);
        if (want == ' ') return system_top();
        for (size_t t = 0; t < m_tops.size(); ++t) {
            const MenuItem* i = bar_item(static_cast<int>(t));
            if (i && i->mnemonic() == want) return static_cast<int>(t);
        }
        return -1;
    }
    HMENU top_popup(int t) const {
        if (t < 0) return 0;
        if (m_tops[static_cast<size_t>(t)].system) return get_system_menu(m_rt, m_hwnd, false);
        const MenuItem* i = bar_item(t);
        return i && i->popup() && !i->disabled() ? i->submenu() : HMENU(0);
    }
    Rect top_rect(int t) const {
        Window* w = m_wm.get(m_hwnd);
        if (!w || t < 0) return {};
        if (m_tops[static_cast<size_t>(t)].system) {
            FrameLayout f = frame_layout({w->rect.width(), w->rect.height()}, w->style, w->ex_style, w->menu != 0);
            Rect box = f.system_box;
            box.right += metric::scale();  // with the line that parts it from the title
            return box.offset(w->rect.left, w->rect.top);
        }
        std::vector<Rect> items = menu_bar_items(m_rt, *w);
        size_t i = m_tops[static_cast<size_t>(t)].index;
        return i < items.size() ? items[i] : Rect{};
    }
    int top_at(Point p) const {
        for (size_t t = 0; t < m_tops.size(); ++t)
            if (top_rect(static_cast<int>(t)).contains(p)) return static_cast<int>(t);
        return -1;
    }

    void repaint_bar() {
        if (m_wm.get(m_hwnd)) paint_nonclient(m_rt, m_hwnd, m_wm.active() == m_hwnd);
    }

    void select(HMENU menu, const MenuItem& item, bool system, bool mouse) {
        WPARAM id = item.popup() ? item.submenu() : static_cast<WPARAM>(item.id);
        UINT flags = (item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP)) | MF_HILITE;
        if (mouse) flags |= MF_MOUSESELECT;
        if (system) flags |= MF_SYSMENU;
        SendMessage(m_hwnd, WM_MENUSELECT, id, MAKELPARAM(flags, menu));
    }

    void select_top(int t, bool open, bool light_first, bool mouse) {
        close_levels(0);
        m_top = t;
        const bool system = m_tops[static_cast<size_t>(t)].system;
        menu_highlight(m_rt) = {m_hwnd, system ? -1 : static_cast<int>(m_tops[static_cast<size_t>(t)].index), system};
        repaint_bar();
        if (system) {
            HMENU sys = get_system_menu(m_rt, m_hwnd, false);
            UINT flags = MF_POPUP | MF_HILITE | MF_SYSMENU | (mouse ? MF_MOUSESELECT : 0);
            SendMessage(m_hwnd, WM_MENUSELECT, sys, MAKELPARAM(flags, sys));
        } else if (const MenuItem* i = bar_item(t)) {
            select(m_bar, *i, false, mouse);
        }
        if (!open || !m_wm.get(m_hwnd)) return;
        HMENU popup = top_popup(t);
        if (!popup) return;
        Window* w = m_wm.get(m_hwnd);
        Rect r = top_rect(t);
        Point at{r.left, r.bottom};
        if (system) {
            // The system menu hangs from the bottom of the caption, at the left of the frame's
            // inside.
            FrameLayout f = frame_layout({w->rect.width(), w->rect.height()}, w->style, w->ex_style, w->menu != 0);
            at = {w->rect.left + f.caption.left, w->rect.top + f.caption.bottom};
        }
        open_popup(popup, at, system, system ? 0 : static_cast<int>(m_tops[static_cast<size_t>(t)].index),
                   light_first);
    }

    // Opens `menu` with its top-left corner at `at` (its top middle or top-right corner, for
    // TrackPopupMenu's TPM_CENTERALIGN and TPM_RIGHTALIGN), kept on the screen.
    void open_popup(HMENU menu, Point at, bool system, int index, bool light_first, UINT align = 0) {
        if (system) refresh_system_menu(m_rt, m_hwnd);
        SendMessage(m_hwnd, WM_INITMENUPOPUP, menu, MAKELPARAM(index, system ? TRUE : FALSE));
        const Menu* m = menus(m_rt).get(menu);
        const text::Font* font = menu_font();
        Window* w = m_wm.get(m_hwnd);
        if (!m || m->items.empty() || !font || !w) return;
        auto state = std::make_unique<PopupState>();
        state->lines = lines_of(*m);
        state->layout = look::menu_layout(*font, state->lines);
        Size size = state->layout.size;
        if (align & TPM_CENTERALIGN)
            at.x -= size.width / 2;
        else if (align & TPM_RIGHTALIGN)
            at.x -= size.width;
        Size screen = m_rt.screen_size();
        int x = std::max(0, std::min(at.x, screen.width - size.width));
        int y = std::max(0, std::min(at.y, screen.height - size.height));
        // Disabled, the pop-up is never activated: the window keeps the activation and the
        // focus while its menu is open, as in Windows.
        HWND popup = m_wm.create(0, menu_class, "", WS_POPUP | WS_DISABLED, x, y, size.width, size.height, m_hwnd, 0,
                                 w->instance, nullptr);
        if (!popup) return;
        m_wm.get(popup)->state = std::move(state);
        m_wm.show(popup, true);
        m_levels.push_back({menu, popup, system});
        if (light_first) step(+1);
    }

    void close_levels(size_t keep) {
        while (m_levels.size() > keep) {
            HWND popup = m_levels.back().window;
            m_levels.pop_back();
            if (m_wm.get(popup)) m_wm.destroy(popup);
        }
    }

    PopupState* state(size_t level) const {
        return level < m_levels.size() ? m_wm.state_of<PopupState>(m_levels[level].window) : nullptr;
    }
    const MenuItem* item(size_t level, int i) const {
        const Menu* m = level < m_levels.size() ? menus(m_rt).get(m_levels[level].menu) : nullptr;
        if (!m || i < 0 || static_cast<size_t>(i) >= m->items.size()) return nullptr;
        return &m->items[static_cast<size_t>(i)];
    }
    int lit(size_t level) const {
        PopupState* s = state(level);
        return s ? s->highlight : -1;
    }

    void light(size_t level, int i, bool mouse) {
        PopupState* s = state(level);
        if (!s || s->highlight == i) return;
        s->highlight = i;
        InvalidateRect(m_levels[level].window, nullptr, FALSE);
        UpdateWindow(m_levels[level].window);
        if (const MenuItem* it = item(level, i)) select(m_levels[level].menu, *it, m_levels[level].system, mouse);
    }

    void step(int direction) {
        if (m_levels.empty()) return;
        size_t level = m_levels.size() - 1;
        const Menu* m = menus(m_rt).get(m_levels[level].menu);
        if (!m) return;
        int n = static_cast<int>(m->items.size());
        int at = lit(level);
        for (int tried = 0; tried < n; ++tried) {
            at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
            // The keyboard passes over separators and lands on greyed items too, as in
            // Windows; they cannot be picked.
            if (!m->items[static_cast<size_t>(at)].separator()) {
                light(level, at, false);
                return;
            }
        }
    }

    // A sub-menu opens at the right of its item.
    void open_submenu(size_t level, int i, bool light_first) {
        const MenuItem* it = item(level, i);
        Window* parent = m_wm.get(m_levels[level].window);
        PopupState* s = state(level);
        if (!it || !it->popup() || it->disabled() || !parent || !s) return;
        close_levels(level + 1);
        const Rect line = s->layout.lines[static_cast<size_t>(i)];
        open_popup(it->submenu(), {parent->rect.right - metric::scale(), parent->rect.top + line.top - metric::scale()},
                   m_levels[level].system, i, light_first);
    }

    void choose(size_t level, int i, bool by_keyboard) {
        const MenuItem* it = item(level, i);
        if (!it || !selectable(*it)) return;
        if (it->popup()) {
            open_submenu(level, i, by_keyboard);
            return;
        }
        m_chosen = static_cast<UINT>(it->id);
        m_chosen_system = m_levels[level].system;
        m_done = true;
    }

    // Enter on the lit item of the bar, or its letter: its pop-up opens, or its command is
    // picked.
    void choose_top() {
        if (m_top < 0) return;
        if (top_popup(m_top)) {
            select_top(m_top, true, true, false);
            return;
        }
        const MenuItem* i = bar_item(m_top);
        if (!i || i->disabled()) return;
        m_chosen = static_cast<UINT>(i->id);
        m_chosen_system = false;
        m_done = true;
    }

    // A letter that no item takes goes to the window, which may pick or light an item, close
    // the menu or let it beep.
    void menu_char(char ch) {
        const bool in_popup = !m_levels.empty();
        HMENU menu = in_popup ? m_levels.back().menu : m_bar;
        UINT flags = in_popup ? MF_POPUP : 0;
        if (in_popup && m_levels.back().system) flags |= MF_SYSMENU;
        LRESULT answer = SendMessage(m_hwnd, WM_MENUCHAR, static_cast<WPARAM>(static_cast<uint8_t>(ch)),
                                     MAKELPARAM(flags, menu));
        const int item_at = static_cast<int>(LOWORD(answer));
        switch (HIWORD(answer)) {
        case MNC_CLOSE: m_done = true; return;
        case MNC_EXECUTE:
            if (in_popup) choose(m_levels.size() - 1, item_at, true);
            return;
        case MNC_SELECT:
            if (in_popup) light(m_levels.size() - 1, item_at, false);
            return;
        default: MessageBeep(0); return;
        }
    }

    void letter(char ch) {
        const char want = ansi_upper_char(ch);
        if (m_levels.empty()) {
            int t = bar_top_with(ch);
            if (t < 0) {
                menu_char(ch);
                return;
            }
            m_top = t;
            choose_top();
            return;
        }
        const size_t level = m_levels.size() - 1;
        const Menu* m = menus(m_rt).get(m_levels[level].menu);
        for (size_t i = 0; m && i < m->items.size(); ++i) {
            if (m->items[i].mnemonic() == want && selectable(m->items[i])) {
                light(level, static_cast<int>(i), false);
                choose(level, static_cast<int>(i), true);
                return;
            }
        }
        menu_char(ch);
    }

    void move_top(int direction) {
        if (m_tops.size() < 2 || m_top < 0) return;
        const int n = static_cast<int>(m_tops.size());
        select_top((m_top + direction + n) % n, !m_levels.empty(), true, false);
    }

    void key(MSG& msg) {
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            letter(static_cast<char>(msg.wParam));
            return;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
        const size_t depth = m_levels.size();
        switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN:
            if (depth == 0)
                choose_top();
            else
                step(msg.wParam == VK_UP ? -1 : +1);
            return;
        case VK_LEFT:
            if (depth > 1)
                close_levels(depth - 1);
            else
                move_top(-1);
            return;
        case VK_RIGHT:
            if (depth > 0 && item(depth - 1, lit(depth - 1)) && item(depth - 1, lit(depth - 1))->popup())
                open_submenu(depth - 1, lit(depth - 1), true);
            else
                move_top(+1);
            return;
        case VK_RETURN:
            if (depth == 0)
                choose_top();
            else
                choose(depth - 1, lit(depth - 1), true);
            return;
        case VK_ESCAPE:
            // Esc closes one level; the bar, when there is one, is a level of its own.
            if (depth > 1 || (depth == 1 && m_bar && m_top >= 0))
                close_levels(depth - 1);
            else
                m_done = true;
            return;
        case VK_MENU:
            // Alt pressed again closes the menu; the Alt still held from Alt+Space does not.
            if (!(msg.lParam & (1L << 30))) m_done = true;
            return;
        case VK_F10: m_done = true; return;
        default: TranslateMessage(&msg); return;
        }
    }

    // The deepest open pop-up under `p`, and the item there (-1: its frame or none).
    int level_at(Point p, int& item_index) const {
        item_index = -1;
        for (size_t k = m_levels.size(); k-- > 0;) {
            Window* w = m_wm.get(m_levels[k].window);
            PopupState* s = state(k);
            if (!w || !s || !w->rect.contains(p)) continue;
            for (size_t i = 0; i < s->layout.lines.size(); ++i)
                if (s->layout.lines[i].offset(w->rect.left, w->rect.top).contains(p)) item_index = static_cast<int>(i);
            return static_cast<int>(k);
        }
        return -1;
    }

    // The second press of a double click on the box that opened the menu.
    bool second_press_on_box(const MSG& msg) const {
        if (m_opening.start != MenuStart::SystemClick || msg.message != WM_LBUTTONDOWN) return false;
        int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        return msg.time - m_opening.time <= double_click_ms && std::abs(msg.pt.x - m_opening.point.x) <= half &&
               std::abs(msg.pt.y - m_opening.point.y) <= half;
    }

    // Over an item of a pop-up: it is lit, and a pop-up item opens its sub-menu.
    void point_at(size_t level, int i, bool mouse) {
        const MenuItem* it = item(level, i);
        if (!it || !selectable(*it) || lit(level) == i) return;
        close_levels(level + 1);
        light(level, i, mouse);
        if (it->popup()) open_submenu(level, i, false);
    }

    void mouse(const MSG& msg) {
        const Point p{msg.pt.x, msg.pt.y};
        int i = -1;
        const int k = level_at(p, i);
        const int t = top_at(p);
        if (msg.message == WM_MOUSEMOVE) {
            // The move the host makes when a pop-up appears under a still mouse lights
            // nothing: only the mouse's own moves do.
            if (m_last_mouse == p) return;
            m_last_mouse = p;
            // Our choice: the highlight follows the mouse over the items, and with a button
            // held it goes out when the mouse leaves the menu.
            const bool held = (msg.wParam & (MK_LBUTTON | MK_RBUTTON)) != 0;
            if (k >= 0) {
                point_at(static_cast<size_t>(k), i, true);
            } else if (t >= 0 && t != m_top && (!m_levels.empty() || held)) {
                select_top(t, true, false, true);
            } else if (t < 0 && held && !m_levels.empty()) {
                light(m_levels.size() - 1, -1, true);
            }
            return;
        }
        m_last_mouse = p;
        if (is_press(msg.message)) {
            m_pressed = true;
            if (k >= 0) {
                point_at(static_cast<size_t>(k), i, true);
                return;
            }
            if (t >= 0 && t != m_top) {
                // Another item of the bar: its pop-up instead, and this press counts as the
                // one that opened it.
                select_top(t, true, false, true);
                m_pressed = false;
                return;
            }
            if (t >= 0 && m_levels.empty()) {
                select_top(t, true, false, true);
                m_pressed = false;
                return;
            }
            // A double click on the box closes the window at once; a single press on the
            // open item, or anywhere outside the menu, closes the menu, and the press goes
            // no further.
            if (t >= 0 && m_tops[static_cast<size_t>(t)].system && second_press_on_box(msg)) {
                m_chosen = SC_CLOSE;
                m_chosen_system = true;
            }
            m_done = true;
            return;
        }
        if (!is_release(msg.message)) return;
        // A release over a lit item picks it; the release of the press that opened the menu
        // leaves it open; a release anywhere else after a press closes it.
        if (k >= 0) {
            if (i >= 0 && lit(static_cast<size_t>(k)) == i) choose(static_cast<size_t>(k), i, false);
            return;
        }
        if (!m_pressed && (m_tops.empty() || (t >= 0 && t == m_top))) return;
        m_done = true;
    }

    Runtime& m_rt;
    WindowManager& m_wm;
    HWND m_hwnd;
    HWND m_old_capture = 0;
    Point m_last_mouse;
    MenuOpening m_opening{MenuStart::SystemKeys, {}, 0, 0};
    HMENU m_bar = 0;
    std::vector<Top> m_tops;
    int m_top = -1;
    std::vector<Level> m_levels;
    bool m_done = false;
    bool m_pressed = false;
    UINT m_chosen = 0;
    bool m_chosen_system = false;
};

}  // namespace

void register_menu_class(WindowManager& wm) {
    WNDCLASS wc{};
    wc.lpfnWndProc = menu_window_proc;
    wc.lpszClassName = menu_class;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wm.register_class(wc);
}

std::vector<Rect> popup_item_rects(Runtime& rt, HWND popup) {
    Window* w = rt.windows().get(popup);
    PopupState* s = rt.windows().state_of<PopupState>(popup);
    if (!w || !s) return {};
    std::vector<Rect> out;
    for (const Rect& r : s->layout.lines) out.push_back(r.offset(w->rect.left, w->rect.top));
    return out;
}

void track_window_menu(Runtime& rt, HWND hwnd, const MenuOpening& opening) {
    Window* w = rt.windows().get(hwnd);
    if (!w || !w->visible() || !menu_font()) return;
    Tracker(rt, hwnd).track_window(opening);
}

void track_popup_menu(Runtime& rt, HWND hwnd, HMENU menu, Point screen, UINT align) {
    if (!rt.windows().get(hwnd) || !menu_font()) return;
    Tracker(rt, hwnd).track_popup(menu, screen, align);
}

}  // namespace host
