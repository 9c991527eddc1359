#include "host/user/queue.h"

#include <cstdlib>
#include <thread>

#include "host/runtime.h"
#include "host/user/system_menu.h"
#include "host/user/timers.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

bool in_range(UINT message, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (message >= lo && message <= hi); }

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) { return (!hwnd || m.hwnd == hwnd) && in_range(m.message, lo, hi); }

bool is_mouse(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

}  // namespace

MessageQueue::MessageQueue(Runtime& runtime) : m_runtime(runtime) {}

POINT MessageQueue::cursor_point() const {
    if (!m_runtime.display_open()) return POINT{};
    Point p = m_runtime.display()->cursor_pos();
    return POINT{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

MSG MessageQueue::make_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const {
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(m_runtime.clock().now_ms());
    m.pt = cursor_point();
    return m;
}

bool MessageQueue::post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !m_runtime.windows().get(hwnd)) return false;
    m_posted.push_back(make_message(hwnd, msg, wParam, lParam));
    return true;
}

void MessageQueue::post_quit(int code) {
    m_quit = true;
    m_quit_code = code;
}

void MessageQueue::forget_window(HWND hwnd) {
    std::erase_if(m_posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(m_input, [&](const InputMessage& m) { return m.msg.hwnd == hwnd; });
}

bool MessageQueue::get(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove, bool wait) {
    for (;;) {
        pump();
        if (take_posted(out, hwnd, lo, hi, remove)) return true;
        if (take_input(out, hwnd, lo, hi, remove)) return true;
        if (m_quit && in_range(WM_QUIT, lo, hi)) {
            out = make_message(0, WM_QUIT, static_cast<WPARAM>(m_quit_code), 0);
            if (remove) m_quit = false;
            return true;
        }
        if (take_synthetic_move(out, hwnd, lo, hi, remove)) return true;
        if (take_paint(out, hwnd, lo, hi)) return true;
        if (in_range(WM_TIMER, lo, hi)) {
            if (auto t = m_runtime.timers().take_due(hwnd, m_runtime.clock().now_ms(), remove)) {
                t->pt = cursor_point();
                out = *t;
                return true;
            }
        }
        if (!wait) return false;
        block(hwnd, lo, hi);
    }
}

void MessageQueue::wait_for_message() {
    MSG m;
    get(m, 0, 0, 0, false, true);
}

void MessageQueue::pump() {
    if (!m_runtime.display_open()) return;
    Display* d = m_runtime.display();
    // A deadline of now only collects what has already arrived.
    while (auto ev = d->wait_event(d->clock().now_ms())) handle_input(*ev);
}

void MessageQueue::block(HWND hwnd, UINT lo, UINT hi) {
    std::optional<uint64_t> deadline;
    if (in_range(WM_TIMER, lo, hi)) deadline = m_runtime.timers().next_deadline(hwnd);
    Display* d = m_runtime.display();
    if (!d) {
        // Without a screen no input can come; a timer is all that can still happen.
        if (!deadline) {
            post_quit(1);
            return;
        }
        uint64_t now = m_runtime.clock().now_ms();
        if (*deadline > now) std::this_thread::sleep_for(std::chrono::milliseconds(*deadline - now));
        return;
    }
    m_runtime.present_dirty();
    if (auto ev = d->wait_event(deadline)) handle_input(*ev);
}

void MessageQueue::handle_input(const InputEvent& ev) {
    WindowManager& wm = m_runtime.windows();
    switch (ev.kind) {
    case InputKind::MouseMove:
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
        queue_mouse(ev);
        break;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
        queue_key(ev);
        break;
    case InputKind::FocusLost:
        // Keys held when the focus went away will never be seen released here.
        std::fill(std::begin(m_keys), std::end(m_keys), 0);
        std::fill(std::begin(m_message_keys), std::end(m_message_keys), 0);
        wm.release_capture();
        wm.app_deactivated();
        break;
    case InputKind::FocusGained:
        wm.app_reactivated();
        break;
    case InputKind::ScreenLost:
        wm.repaint_screen();
        break;
    case InputKind::ScreenResized:
        m_runtime.screen_resized();
        break;
    case InputKind::Quit: {
        // The desktop wants the program gone: every top-level window is asked to close,
        // which takes the program down its normal close path.
        std::vector<HWND> tops = wm.top_level();
        for (HWND t : tops) post(t, WM_CLOSE, 0, 0);
        break;
    }
    }
}

WPARAM MessageQueue::mouse_key_state() const {
    WPARAM mk = 0;
    if (key_down(VK_LBUTTON)) mk |= MK_LBUTTON;
    if (key_down(VK_RBUTTON)) mk |= MK_RBUTTON;
    if (key_down(VK_MBUTTON)) mk |= MK_MBUTTON;
    if (key_down(VK_SHIFT)) mk |= MK_SHIFT;
    if (key_down(VK_CONTROL)) mk |= MK_CONTROL;
    return mk;
}

void MessageQueue::queue_mouse(const InputEvent& ev) {
    WindowManager& wm = m_runtime.windows();
    UINT message = WM_MOUSEMOVE;
    if (ev.kind != InputKind::MouseMove) {
        static constexpr uint8_t button_vk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
        static constexpr UINT down_message[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        int b = static_cast<int>(ev.button);
        bool down = ev.kind == InputKind::ButtonDown;
        m_keys[button_vk[b]] = down ? 0x80 : 0;
        message = static_cast<UINT>(down_message[b] + (down ? 0 : 1));
    }
    Point p{ev.x, ev.y};
    HWND target = wm.capture() ? wm.capture() : wm.window_from_point(p);
    // A point over no window (off the screen, or the bare desktop) is kept for the capture
    // that a press taken before it may set (a drag of a caption); without one it is dropped
    // when taken.
    if (target && !wm.takes_mouse(target)) return;
    Window* w = wm.get(target);
    int cx = w ? p.x - w->client.left : p.x;
    int cy = w ? p.y - w->client.top : p.y;
    MSG m = make_message(target, message, mouse_key_state(), MAKELPARAM(cx, cy));
    m.pt = POINT{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
    // Moves are kept only as the latest position, as Windows does.
    if (message == WM_MOUSEMOVE && !m_input.empty()) {
        MSG& last = m_input.back().msg;
        if (last.message == WM_MOUSEMOVE && last.hwnd == target && last.wParam == m.wParam) {
            last = m;
            return;
        }
    }
    m_input.push_back({m, 0});
}

void MessageQueue::queue_key(const InputEvent& ev) {
    WindowManager& wm = m_runtime.windows();
    bool down = ev.kind == InputKind::KeyDown;
    bool was_down = key_down(ev.vk);
    m_keys[ev.vk] = down ? 0x80 : 0;
    HWND target = wm.focus() ? wm.focus() : wm.active();
    if (!target) return;
    bool alt = key_down(VK_MENU) || (ev.vk == VK_MENU && !down);
    // Keys pressed with Alt, F10 (the menu bar's key) and keys that reach an active window
    // without a focus are system keys.
    bool sys = alt || ev.vk == VK_F10 || !wm.focus();
    UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    DWORD flags = 1u | (static_cast<DWORD>(ev.scan) << 16);
    if (alt) flags |= 1u << 29;
    if (was_down || !down) flags |= 1u << 30;
    if (!down) flags |= 1u << 31;
    m_input.push_back({make_message(target, message, ev.vk, static_cast<LPARAM>(flags)), down ? ev.ch : '\0'});
}

bool MessageQueue::take_posted(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (!matches(*it, hwnd, lo, hi)) continue;
        out = *it;
        if (remove) m_posted.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::route_mouse_message(MSG& msg) {
    WindowManager& wm = m_runtime.windows();
    Point p{msg.pt.x, msg.pt.y};
    int hit = HTNOWHERE;
    // The event was queued for the window under it; where it goes is settled now, when it
    // is taken: to the window holding the capture, or by the windows' own hit-testing.
    HWND target = wm.capture();
    if (target) {
        Window* w = wm.get(target);
        if (!w) return false;
        hit = static_cast<int>(
            m_runtime.call_window_proc(w->proc, target, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y)));
    } else {
        target = wm.route_mouse(p, hit);
    }
    if (!wm.takes_mouse(target)) return false;
    if (target != msg.hwnd) {
        Window* t = wm.get(target);
        msg.hwnd = target;
        msg.lParam = MAKELPARAM(p.x - t->client.left, p.y - t->client.top);
    }
    bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN;
    HWND top = wm.top_level_of(msg.hwnd);
    if (press && top && top != wm.active()) {
        // A press on another top-level window (its caption, its background or a control)
        // activates it first, unless the window answers MA_NOACTIVATE.
        // FIXME: MA_ACTIVATEANDEAT activates but does not swallow the press.
        Window* w = wm.get(msg.hwnd);
        LRESULT answer = m_runtime.call_window_proc(w->proc, msg.hwnd, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, msg.message));
        if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && wm.get(top)) wm.activate(top);
        if (!wm.get(msg.hwnd)) return false;
    }
    if (Window* w = wm.get(msg.hwnd))
        m_runtime.call_window_proc(w->proc, msg.hwnd, WM_SETCURSOR, msg.hwnd, MAKELPARAM(hit, msg.message));
    if (!wm.get(msg.hwnd)) return false;
    // Outside the client area the mouse makes the non-client messages, with the hit-test
    // code in wParam and the screen point in lParam; under a capture all are client ones.
    if (!wm.capture() && hit != HTCLIENT)
        to_nonclient(msg, hit);
    else
        client_double_click(msg);
    return true;
}

bool MessageQueue::second_press(const MSG& last, const MSG& msg) const {
    int half = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    return last.message == msg.message && last.hwnd == msg.hwnd && msg.time - last.time <= double_click_ms &&
           std::abs(msg.pt.x - last.pt.x) <= half && std::abs(msg.pt.y - last.pt.y) <= half;
}

void MessageQueue::client_double_click(MSG& msg) {
    // In the client area only windows of a class with CS_DBLCLKS get double clicks; for the
    // others a second press is a press.
    if (msg.message != WM_LBUTTONDOWN) return;
    Window* w = m_runtime.windows().get(msg.hwnd);
    if (!w || !w->cls || !(w->cls->style & CS_DBLCLKS)) {
        m_last_client_press = MSG{};
        return;
    }
    bool twice = second_press(m_last_client_press, msg);
    m_last_client_press = twice ? MSG{} : msg;
    if (twice) msg.message = WM_LBUTTONDBLCLK;
}

void MessageQueue::to_nonclient(MSG& msg, int hit) {
    msg.message = msg.message - WM_MOUSEFIRST + WM_NCMOUSEMOVE;
    msg.wParam = static_cast<WPARAM>(hit);
    msg.lParam = MAKELPARAM(msg.pt.x, msg.pt.y);
    // A second left press close enough in time and place, on the same part of the same
    // window, is a double click. Windows makes them in the non-client area for every
    // window, whatever its class style.
    if (msg.message != WM_NCLBUTTONDOWN) return;
    const MSG& last = m_last_nc_press;
    bool twice = last.wParam == msg.wParam && second_press(last, msg);
    m_last_nc_press = twice ? MSG{} : msg;
    if (twice) msg.message = WM_NCLBUTTONDBLCLK;
}

bool MessageQueue::still_deliverable(MSG& m) const {
    WindowManager& wm = m_runtime.windows();
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
        // Keys typed ahead go to whoever has the focus when they are taken, as in Windows:
        // keys typed while a dialog opens reach the dialog.
        HWND target = wm.focus() ? wm.focus() : wm.active();
        if (!target) return false;
        m.hwnd = target;
        return true;
    }
    if (!m.hwnd) return wm.capture() != 0;
    // A click queued for a window that has since been disabled (behind a dialog) is lost.
    return wm.takes_mouse(m.hwnd);
}

bool MessageQueue::take_input(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    for (auto it = m_input.begin(); it != m_input.end();) {
        if (!still_deliverable(it->msg)) {
            it = m_input.erase(it);
            continue;
        }
        if (!matches(it->msg, hwnd, lo, hi)) {
            ++it;
            continue;
        }
        out = it->msg;
        char ch = it->ch;
        if (!remove) return true;
        m_input.erase(it);
        if (out.message >= WM_KEYFIRST && out.message <= WM_KEYLAST) {
            m_last_vk = static_cast<uint8_t>(out.wParam);
            m_last_char = ch;
            bool up = (out.lParam & (1L << 31)) != 0;
            m_message_keys[m_last_vk] = up ? 0 : 0x80;
        }
        if (out.message == WM_LBUTTONDOWN || out.message == WM_LBUTTONUP)
            m_message_keys[VK_LBUTTON] = out.message == WM_LBUTTONDOWN ? 0x80 : 0;
        if (out.message == WM_RBUTTONDOWN || out.message == WM_RBUTTONUP)
            m_message_keys[VK_RBUTTON] = out.message == WM_RBUTTONDOWN ? 0x80 : 0;
        if (out.message == WM_MBUTTONDOWN || out.message == WM_MBUTTONUP)
            m_message_keys[VK_MBUTTON] = out.message == WM_MBUTTONDOWN ? 0x80 : 0;
        if (is_mouse(out.message) && !route_mouse_message(out)) {
            it = m_input.begin();
            continue;
        }
        return true;
    }
    return false;
}

bool MessageQueue::take_synthetic_move(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    if (!m_synthetic_move || !m_runtime.display_open()) return false;
    WindowManager& wm = m_runtime.windows();
    Point p = m_runtime.display()->cursor_pos();
    HWND target = wm.capture() ? wm.capture() : wm.window_from_point(p);
    // As with real moves, a disabled window (the window behind a modal dialog) gets none.
    if (!wm.takes_mouse(target)) {
        m_synthetic_move = false;
        return false;
    }
    Window* w = wm.get(target);
    MSG m = make_message(target, WM_MOUSEMOVE, mouse_key_state(),
                         MAKELPARAM(p.x - w->client.left, p.y - w->client.top));
    if (!matches(m, hwnd, lo, hi)) return false;
    out = m;
    if (remove) {
        m_synthetic_move = false;
        if (!route_mouse_message(out)) return false;
    }
    return true;
}

bool MessageQueue::find_paint(HWND h, HWND filter, MSG& out) {
    Window* w = m_runtime.windows().get(h);
    if (!w || !w->visible()) return false;
    if (!w->update.empty() && (!filter || filter == h)) {
        out = make_message(h, WM_PAINT, 0, 0);
        return true;
    }
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        if (find_paint(c, filter, out)) return true;
    }
    return false;
}

bool MessageQueue::take_paint(MSG& out, HWND hwnd, UINT lo, UINT hi) {
    if (!in_range(WM_PAINT, lo, hi)) return false;
    std::vector<HWND> tops = m_runtime.windows().top_level();
    for (HWND t : tops) {
        if (find_paint(t, hwnd, out)) return true;
    }
    return false;
}

bool MessageQueue::translate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (msg.wParam != m_last_vk || m_last_char == 0) return false;
    char ch = m_last_char;
    m_last_char = 0;
    UINT message = msg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    m_posted.push_back(make_message(msg.hwnd, message, static_cast<WPARAM>(static_cast<unsigned char>(ch)), msg.lParam));
    return true;
}

}  // namespace host
