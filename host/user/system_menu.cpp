// The system menu: a popup below the system-menu box, tracked in a loop of its own that takes
// the mouse (through a capture on the window) and the keyboard until an item is chosen or
// the menu is closed. The chosen item is posted to the window as WM_SYSCOMMAND.
#include "host/user/system_menu.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "host/gdi/canvas.h"
#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/text/font.h"
#include "host/user/metrics.h"
#include "host/user/look_menu.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

const char menu_class[] = "#32768";

struct MenuItem {
    look::MenuLine line;
    UINT command = 0;
};

// A window that cannot be sized (a dialog, a message box, the help window) has Move and
// Close only, with the separator 3.1 puts between them; Restore, Size, Minimize, Maximize
// and "Switch To..." are left out rather than shown disabled, as 3.1 does for dialogs.
// FIXME: a sizable or minimizable window would list the other commands too.
std::vector<MenuItem> system_menu_items() {
    return {
        {{"&Move", "", true, false}, SC_MOVE},
        {{"", "", true, true}, 0},
        {{"&Close", "Alt+F4", true, false}, SC_CLOSE},
    };
}

struct MenuState : WindowState {
    std::vector<MenuItem> items;
    look::MenuLayout layout;
    int highlight = -1;
};

const text::Font* menu_font() { return text::system_font(metric::scale()); }

LRESULT CALLBACK menu_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    MenuState* s = rt->windows().state_of<MenuState>(hwnd);
    if (msg != WM_PAINT || !s) return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (const text::Font* font = menu_font()) {
        Canvas c(rt->gdi(), hdc);
        std::vector<look::MenuLine> lines;
        for (const MenuItem& i : s->items) lines.push_back(i.line);
        look::popup_menu(c, {0, 0, s->layout.size.width, s->layout.size.height}, *font, lines, s->highlight);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

bool selectable(const MenuItem& i) { return !i.line.separator && i.line.enabled; }

// The letter after a single "&" in an item's text, or 0.
char mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return text[i + 1];
        ++i;
    }
    return 0;
}

bool is_mouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool is_key(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool is_press(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

class Tracker {
public:
    Tracker(Runtime& rt, HWND hwnd, HWND popup, bool by_mouse, const MSG& opening)
        : m_rt(rt), m_wm(rt.windows()), m_hwnd(hwnd), m_popup(popup), m_opening(opening) {
        // From the keyboard the first item is lit at once; from the mouse none until it
        // points at one.
        if (!by_mouse) step(+1);
    }

    // Runs until the menu closes; the command chosen, or 0.
    UINT run() {
        MSG msg;
        while (!m_done) {
            if (!m_wm.get(m_hwnd) || !m_wm.get(m_popup) || m_wm.capture() != m_hwnd) break;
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
        return m_chosen;
    }

private:
    MenuState* state() const { return m_wm.state_of<MenuState>(m_popup); }

    int item_at(Point p) const {
        Window* w = m_wm.get(m_popup);
        MenuState* s = state();
        if (!w || !s || !w->rect.contains(p)) return -1;
        for (size_t i = 0; i < s->layout.lines.size(); ++i) {
            if (s->layout.lines[i].offset(w->rect.left, w->rect.top).contains(p)) return static_cast<int>(i);
        }
        return -1;
    }

    void light(int item) {
        MenuState* s = state();
        if (!s || s->highlight == item) return;
        s->highlight = item;
        InvalidateRect(m_popup, nullptr, FALSE);
        UpdateWindow(m_popup);
    }

    void step(int direction) {
        MenuState* s = state();
        if (!s) return;
        int n = static_cast<int>(s->items.size());
        int at = s->highlight;
        for (int tried = 0; tried < n; ++tried) {
            at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
            if (selectable(s->items[static_cast<size_t>(at)])) {
                light(at);
                return;
            }
        }
    }

    void choose(int item) {
        MenuState* s = state();
        if (!s || item < 0 || !selectable(s->items[static_cast<size_t>(item)])) return;
        m_chosen = s->items[static_cast<size_t>(item)].command;
        m_done = true;
    }

    bool on_box(Point p) const {
        Window* w = m_wm.get(m_hwnd);
        if (!w) return false;
        return m_rt.call_window_proc(w->proc, m_hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)) == HTSYSMENU;
    }

    // The second press of a double click on the box that opened the menu.
    bool second_press_on_box(const MSG& msg, Point p) const {
        if (m_opening.message != WM_NCLBUTTONDOWN || msg.message != WM_LBUTTONDOWN) return false;
        int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        return msg.time - m_opening.time <= double_click_ms && std::abs(p.x - m_opening.pt.x) <= half &&
               std::abs(p.y - m_opening.pt.y) <= half;
    }

    void mouse(const MSG& msg) {
        Point p{msg.pt.x, msg.pt.y};
        int item = item_at(p);
        bool inside = m_wm.get(m_popup) && m_wm.get(m_popup)->rect.contains(p);
        if (msg.message == WM_MOUSEMOVE) {
            // Our choice: the highlight follows the mouse over the items, and with a button
            // held it goes out when the mouse leaves the menu.
            if (item >= 0 && selectable(state()->items[static_cast<size_t>(item)]))
                light(item);
            else if (!inside && (msg.wParam & (MK_LBUTTON | MK_RBUTTON)))
                light(-1);
            return;
        }
        if (is_press(msg.message)) {
            m_pressed = true;
            if (inside) {
                if (item >= 0 && selectable(state()->items[static_cast<size_t>(item)])) light(item);
                return;
            }
            // A double click on the box closes the window at once; a single press on it, or
            // anywhere outside the menu, closes the menu, and the press goes no further.
            if (on_box(p) && second_press_on_box(msg, p)) m_chosen = SC_CLOSE;
            m_done = true;
            return;
        }
        // A release over an item chooses it; the release of the press that opened the menu,
        // on the box, leaves it open; a release anywhere else after a drag closes it.
        if (inside) {
            if (item >= 0) choose(item);
            return;
        }
        if (!m_pressed && on_box(p)) return;
        if (m_pressed || !on_box(p)) m_done = true;
    }

    void key(MSG& msg) {
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            MenuState* s = state();
            char typed = static_cast<char>(ansi_upper_char(static_cast<char>(msg.wParam)));
            for (size_t i = 0; s && i < s->items.size(); ++i) {
                char m = mnemonic(s->items[i].line.text);
                if (m && static_cast<char>(ansi_upper_char(m)) == typed && selectable(s->items[i])) {
                    choose(static_cast<int>(i));
                    return;
                }
            }
            return;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
        switch (msg.wParam) {
        case VK_UP: step(-1); return;
        case VK_DOWN: step(+1); return;
        case VK_RETURN:
            if (MenuState* s = state()) choose(s->highlight);
            return;
        case VK_ESCAPE: m_done = true; return;
        case VK_MENU:
            // Alt pressed again closes the menu; the Alt still held from Alt+Space does not.
            if (!(msg.lParam & (1L << 30))) m_done = true;
            return;
        default:
            TranslateMessage(&msg);
            return;
        }
    }

    Runtime& m_rt;
    WindowManager& m_wm;
    HWND m_hwnd;
    HWND m_popup;
    MSG m_opening;
    bool m_done = false;
    bool m_pressed = false;
    UINT m_chosen = 0;
};

// Opens the system menu of `hwnd` below its system-menu box and tracks it.
void track_system_menu(Runtime& rt, HWND hwnd, bool by_mouse, const MSG& opening) {
    WindowManager& wm = rt.windows();
    Window* w = wm.get(hwnd);
    const text::Font* font = menu_font();
    if (!w || !w->visible() || !(w->style & WS_SYSMENU) || !font) return;
    auto state = std::make_unique<MenuState>();
    state->items = system_menu_items();
    std::vector<look::MenuLine> lines;
    for (const MenuItem& i : state->items) lines.push_back(i.line);
    state->layout = look::menu_layout(*font, lines);
    Size size = state->layout.size;
    // The menu hangs from the bottom of the caption, at the left of the frame's inside, kept
    // on the screen.
    Size screen = rt.screen_size();
    int x = std::max(0, std::min(w->client.left, screen.width - size.width));
    int y = std::max(0, std::min(w->client.top, screen.height - size.height));
    // Disabled, the popup is never activated: the window keeps the activation and the focus
    // while its menu is open, as in Windows.
    HWND popup = wm.create(0, menu_class, "", WS_POPUP | WS_DISABLED, x, y, size.width, size.height, hwnd, 0,
                           w->instance, nullptr);
    if (!popup) return;
    wm.get(popup)->state = std::move(state);
    wm.show(popup, true);
    HWND old_capture = wm.capture();
    wm.set_capture(hwnd);
    UINT chosen = Tracker(rt, hwnd, popup, by_mouse, opening).run();
    if (wm.capture() == hwnd) {
        wm.release_capture();
        if (old_capture && wm.get(old_capture)) wm.set_capture(old_capture);
    }
    if (wm.get(popup)) wm.destroy(popup);
    // Like a menu of the program's, the system menu posts its command.
    if (chosen && wm.get(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, chosen, 0);
}

MSG current_press(Runtime& rt, HWND hwnd, UINT message, LPARAM screen_point) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.time = static_cast<DWORD>(rt.clock().now_ms());
    m.pt = {static_cast<int16_t>(LOWORD(screen_point)), static_cast<int16_t>(HIWORD(screen_point))};
    return m;
}

}  // namespace

void register_menu_class(WindowManager& wm) {
    WNDCLASS wc{};
    wc.lpfnWndProc = menu_window_proc;
    wc.lpszClassName = menu_class;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wm.register_class(wc);
}

LRESULT nonclient_button(HWND hwnd, UINT msg, WPARAM hit, LPARAM screen_point) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    HWND top = rt->windows().top_level_of(hwnd);
    if (top != hwnd) return 0;
    if (msg == WM_NCLBUTTONDBLCLK) {
        if (static_cast<int16_t>(hit) == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, screen_point);
        return 0;
    }
    // The low bits of the command carry the hit-test code: a press on the caption starts a
    // move with the mouse, one on the box opens the menu with it.
    if (static_cast<int16_t>(hit) == HTCAPTION) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, screen_point);
    if (static_cast<int16_t>(hit) == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, screen_point);
    return 0;
}

LRESULT system_char(HWND hwnd, WPARAM ch, LPARAM flags) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    // Alt+Space opens the top-level window's system menu, from whichever control has the
    // focus.
    // FIXME: Alt with a letter that nothing takes should beep, and Alt+Minus open a
    // child's menu.
    if (ch == ' ' && (flags & (1L << 29))) SendMessage(rt->windows().top_level_of(hwnd), WM_SYSCOMMAND, SC_KEYMENU, ' ');
    return 0;
}

LRESULT system_command(HWND hwnd, WPARAM code, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    switch (code & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MOUSEMENU:
        track_system_menu(*rt, hwnd, true, current_press(*rt, hwnd, WM_NCLBUTTONDOWN, lParam));
        break;
    case SC_KEYMENU:
        if (lParam == ' ') track_system_menu(*rt, hwnd, false, current_press(*rt, hwnd, WM_SYSCHAR, 0));
        break;
    case SC_MOVE: {
        bool by_mouse = (code & 0x000F) == HTCAPTION;
        track_move(*rt, hwnd, by_mouse, {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))});
        break;
    }
    default:
        break;
    }
    return 0;
}

}  // namespace host
