// The system menu (a menu like any other, tracked by menu_tracking.cpp) and DefWindowProc's
// handling of presses on the frame and of the keys that open menus.
#include "host/user/system_menu.h"

#include "host/runtime.h"
#include "host/user/menu.h"
#include "host/user/menu_tracking.h"
#include "host/user/nonclient.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

struct Command {
    const char* text;
    UINT command;
};

// A window that cannot be sized, minimized or maximized (a dialog, a message box) has Move
// and Close only, with the separator 3.1 puts between them, as 3.1 does for dialogs; any
// other has the commands of an overlapped window, those that do not apply greyed.
// "Switch To..." is left out: there is no task list to switch with.
constexpr Command fixed_commands[] = {{"&Move", SC_MOVE}, {nullptr, 0}, {"&Close\tAlt+F4", SC_CLOSE}};
constexpr Command sizable_commands[] = {{"&Restore", SC_RESTORE}, {"&Move", SC_MOVE},      {"&Size", SC_SIZE},
                                        {"Mi&nimize", SC_MINIMIZE}, {"Ma&ximize", SC_MAXIMIZE}, {nullptr, 0},
                                        {"&Close\tAlt+F4", SC_CLOSE}};

bool sizable(DWORD style) { return (style & WS_THICKFRAME) || (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)); }

HMENU make_system_menu(Runtime& rt, DWORD style) {
    Menus& table = menus(rt);
    HMENU menu = table.create(true);
    Menu* m = table.get(menu);
    if (!m) return 0;
    auto add = [&](const Command& c) {
        if (!c.text)
            m->items.push_back({MF_SEPARATOR, 0, ""});
        else
            m->items.push_back({MF_STRING, c.command, c.text});
    };
    if (sizable(style)) {
        for (const Command& c : sizable_commands) add(c);
    } else {
        for (const Command& c : fixed_commands) add(c);
    }
    return menu;
}

// A minimized window shows no bar, so its keys open none.
bool has_bar(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    return w && !(w->style & WS_MINIMIZE) && menus(rt).get(w->menu);
}

// Whether Alt has been pressed and nothing else since: its release then selects the bar.
struct AltAlone {
    bool pressed = false;
};

// A press on a minimize or maximize box: the box shows pushed in while the mouse holds it
// over the box; let go there, it gives its command.
void track_caption_box(Runtime& rt, HWND hwnd, int hit) {
    WindowManager& wm = rt.windows();
    const PressedBox box = hit == HTMINBUTTON ? PressedBox::Minimize : PressedBox::Maximize;
    auto over = [&](const MSG& m) {
        Window* w = wm.get(hwnd);
        return w && nonclient_hit(*w, {m.pt.x, m.pt.y}) == hit;
    };
    bool pressed = true;
    paint_nonclient(rt, hwnd, wm.active() == hwnd, box);
    wm.set_capture(hwnd);
    MSG msg;
    bool chosen = false;
    for (bool done = false; !done;) {
        if (!wm.get(hwnd) || wm.capture() != hwnd) break;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            if (over(msg) != pressed) {
                pressed = !pressed;
                paint_nonclient(rt, hwnd, wm.active() == hwnd, pressed ? box : PressedBox::None);
            }
        } else if (msg.message == WM_LBUTTONUP) {
            chosen = over(msg);
            done = true;
        } else if (msg.message < WM_KEYFIRST || msg.message > WM_MOUSELAST) {
            DispatchMessage(&msg);
        }
    }
    if (wm.capture() == hwnd) wm.release_capture();
    Window* w = wm.get(hwnd);
    if (!w) return;
    paint_nonclient(rt, hwnd, wm.active() == hwnd);
    if (!chosen) return;
    UINT command = SC_MAXIMIZE;
    if (hit == HTMINBUTTON)
        command = (w->style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE;
    else if (w->style & (WS_MAXIMIZE | WS_MINIMIZE))
        command = SC_RESTORE;
    SendMessage(hwnd, WM_SYSCOMMAND, command, 0);
}

}  // namespace

HMENU get_system_menu(Runtime& rt, HWND hwnd, bool revert) {
    Window* w = rt.windows().get(hwnd);
    if (!w || !(w->style & WS_SYSMENU)) return 0;
    if (revert) {
        menus(rt).destroy(w->system_menu);
        w->system_menu = 0;
        return 0;
    }
    if (!menus(rt).get(w->system_menu)) w->system_menu = make_system_menu(rt, w->style);
    return w->system_menu;
}

void refresh_system_menu(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    HMENU menu = get_system_menu(rt, hwnd, false);
    if (!w || !menu || !sizable(w->style)) return;
    const bool maximized = (w->style & WS_MAXIMIZE) != 0;
    const bool minimized = (w->style & WS_MINIMIZE) != 0;
    const struct {
        UINT command;
        bool grey;
    } states[] = {
        {SC_RESTORE, !maximized && !minimized},
        {SC_MOVE, maximized},
        {SC_SIZE, !(w->style & WS_THICKFRAME) || maximized || minimized},
        {SC_MINIMIZE, !(w->style & WS_MINIMIZEBOX) || minimized},
        {SC_MAXIMIZE, !(w->style & WS_MAXIMIZEBOX) || maximized},
    };
    for (const auto& s : states) {
        MenuItem* item = menus(rt).item(menu, s.command, MF_BYCOMMAND);
        if (!item) continue;
        item->flags = static_cast<UINT>((item->flags & ~(MF_GRAYED | MF_DISABLED)) | (s.grey ? MF_GRAYED : 0));
    }
}

LRESULT nonclient_button(HWND hwnd, UINT msg, WPARAM hit, LPARAM screen_point) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    Window* w = rt->windows().get(hwnd);
    HWND top = rt->windows().top_level_of(hwnd);
    if (top != hwnd || !w) return 0;
    const int code = static_cast<int16_t>(hit);
    if (msg == WM_NCLBUTTONDBLCLK) {
        if (code == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, screen_point);
        // A double click on the caption maximizes the window or puts it back.
        if (code == HTCAPTION && (w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, screen_point);
        else if (code == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
            SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, screen_point);
        return 0;
    }
    // The low bits of the command carry the hit-test code: a press on the caption starts a
    // move with the mouse, one on the box or the bar opens the menu with it, one on the
    // sizing frame sizes the edges it names.
    switch (code) {
    case HTCAPTION: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, screen_point); break;
    case HTSYSMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, screen_point); break;
    case HTMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, screen_point); break;
    case HTMINBUTTON:
    case HTMAXBUTTON: track_caption_box(*rt, hwnd, code); break;
    default:
        if (code >= HTLEFT && code <= HTBOTTOMRIGHT)
            SendMessage(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(SC_SIZE + (code - HTLEFT + 1)), screen_point);
        break;
    }
    return 0;
}

LRESULT system_char(HWND hwnd, WPARAM ch, LPARAM flags) {
    Runtime* rt = current_runtime();
    if (!rt || !(flags & (1L << 29))) return 0;
    // Alt+Space opens the top-level window's system menu, from whichever control has the
    // focus; Alt with another letter opens the item of its menu bar that has the letter.
    // FIXME: Alt with a letter that nothing takes should beep on a window without a menu
    // bar too, and Alt+Minus open a child's menu.
    HWND top = rt->windows().top_level_of(hwnd);
    if (ch == ' ' || has_bar(*rt, top)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(ch & 0xFF));
    return 0;
}

LRESULT system_key(HWND hwnd, UINT msg, WPARAM vk, LPARAM flags) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    HWND top = rt->windows().top_level_of(hwnd);
    AltAlone& alt = rt->local<AltAlone>();
    if (msg == WM_SYSKEYDOWN) {
        alt.pressed = vk == VK_MENU && !(flags & (1L << 30)) ? true : vk == VK_MENU && alt.pressed;
        // Alt+F4 closes the window through its system menu's Close.
        if (vk == VK_F4 && (flags & (1L << 29))) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        // F10 selects the menu bar.
        if (vk == VK_F10 && has_bar(*rt, top)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    }
    // Alt pressed and let go with nothing between selects the menu bar. A window without one
    // is left alone (3.1 would light its system-menu box).
    if (msg == WM_SYSKEYUP && vk == VK_MENU && alt.pressed) {
        alt.pressed = false;
        if (has_bar(*rt, top)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
}

LRESULT system_command(HWND hwnd, WPARAM code, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return 0;
    const Point point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    const DWORD now = static_cast<DWORD>(rt->clock().now_ms());
    switch (code & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MOUSEMENU: {
        const bool bar = (code & 0x000F) == HTMENU;
        track_window_menu(*rt, hwnd, {bar ? MenuStart::BarClick : MenuStart::SystemClick, point, 0, now});
        break;
    }
    case SC_KEYMENU:
        if (lParam == ' ')
            track_window_menu(*rt, hwnd, {MenuStart::SystemKeys, {}, 0, now});
        else if (lParam == 0)
            track_window_menu(*rt, hwnd, {MenuStart::BarKeys, {}, 0, now});
        else
            track_window_menu(*rt, hwnd, {MenuStart::BarLetter, {}, static_cast<char>(lParam & 0xFF), now});
        break;
    case SC_MOVE: {
        Window* w = rt->windows().get(hwnd);
        if (!w || (w->style & WS_MAXIMIZE)) break;
        bool by_mouse = (code & 0x000F) == HTCAPTION;
        track_move(*rt, hwnd, by_mouse, point);
        break;
    }
    case SC_SIZE: {
        const int edges = static_cast<int>(code & 0x000F);
        track_size(*rt, hwnd, edges ? HTLEFT + edges - 1 : 0, point);
        break;
    }
    case SC_MAXIMIZE: maximize_window(*rt, hwnd); break;
    case SC_MINIMIZE: minimize_window(*rt, hwnd); break;
    case SC_RESTORE: restore_window(*rt, hwnd); break;
    default:
        break;
    }
    return 0;
}

}  // namespace host
