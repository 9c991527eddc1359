// Creation and destruction of windows in the Windows message order, and their showing,
// hiding, enabling and text.
#include "host/user/window_manager.h"

#include <algorithm>

#include "host/accounting.h"
#include "host/kernel/module.h"
#include "host/runtime.h"
#include "host/user/menu.h"
#include "host/user/nonclient.h"
#include "host/user/queue.h"
#include "host/user/system_menu.h"
#include "host/user/timers.h"

namespace host {

WindowManager::WindowManager(Runtime& runtime) : m_runtime(runtime) {
    // USER's default procedures are its exports: a program may name them as its own.
    add_system_export(reinterpret_cast<FARPROC>(&DefWindowProc));
    add_system_export(reinterpret_cast<FARPROC>(&DefDlgProc));
}

WindowManager::~WindowManager() = default;

// Looks the handle up at each call, so a message to a window that has just been destroyed is
// dropped. The procedure's result is dropped too; create() calls call_window_proc directly where
// the answer decides something.
void WindowManager::send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Window* w = get(hwnd)) m_runtime.call_window_proc(w->proc, hwnd, msg, wParam, lParam);
}

Rect WindowManager::client_from_window(const Rect& r, DWORD style, DWORD ex_style, bool has_menu) const {
    return client_within_frame(r, style, ex_style, has_menu);
}

Rect WindowManager::window_from_client(const Rect& client, DWORD style, DWORD ex_style, bool has_menu) const {
    return frame_around_client(client, style, ex_style, has_menu);
}

// Builds the record, enters it in the tables, then sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
// WM_SIZE and WM_MOVE before showing the window. Each of these runs program code that may destroy
// the new window, hence the repeated get(hwnd) and the return of 0 when it is gone.
HWND WindowManager::create(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y,
                           int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    const WindowClass* cls = find_class(class_name);
    if (!cls) return 0;
    Window* parent_window = parent ? get(parent) : nullptr;
    if (parent && !parent_window) return 0;
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent_window) return 0;
    // A child made while its parent is being destroyed would outlive it with no parent;
    // the host refuses it.
    if (parent_window && parent_window->destroying) return 0;
    // Every top-level window is on the screen, so the display must be there first.
    if (!child && !m_runtime.display()) return 0;

    // A default x settles y as well, and a default width settles the height: on a 640 by 480
    // screen the window becomes 320 by 240.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (w == CW_USEDEFAULT) {
        Size s = m_runtime.screen_size();
        w = s.width / 2;
        h = s.height / 2;
    }
    auto window = std::make_unique<Window>();
    window->cls = cls;
    window->proc = cls->proc;
    // WS_VISIBLE is held back because show() does nothing for a window already visible, and the
    // show messages would then be lost.
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);  // shown once created
    window->ex_style = ex_style;
    window->text = title ? title : "";
    window->instance = instance;
    if (child) {
        window->parent = parent;
        // For a child the menu argument carries its control number, not a menu.
        window->id = static_cast<WORD>(menu);
        window->rect = Rect::from_size(parent_window->client.left + x, parent_window->client.top + y, w, h);
    } else {
        // An owner must be a top-level window, so naming a child as parent makes the top-level
        // window above it the owner.
        window->owner = parent ? top_level_of(parent) : 0;
        window->rect = Rect::from_size(x, y, w, h);
        // A top-level window's menu bar: the one CreateWindow names, or its class's.
        window->menu = menus(m_runtime).get(menu) ? menu : load_class_menu(m_runtime, *cls);
    }
    window->normal = window->rect;
    window->client = window->rect;
    // The table takes ownership here and gives out the handle, which can be written into the
    // window only afterwards.
    HWND hwnd = m_windows.add(std::move(window));
    if (!hwnd) return 0;
    get(hwnd)->hwnd = hwnd;
    m_runtime.accounting().windows++;
    if (child)
        parent_window->children.push_back(hwnd);
    else
        m_z_order.insert(m_z_order.begin(), hwnd);

    // The program sees the style as it was asked for, WS_VISIBLE included, but the position and
    // size after the defaults were filled in. The structure lives on this stack frame, so its
    // pointer is good only while creation runs.
    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = static_cast<int16_t>(w);
    cs.cy = static_cast<int16_t>(h);
    cs.x = static_cast<int16_t>(x);
    cs.y = static_cast<int16_t>(y);
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;
    LPARAM lp_cs = FARPTR(&cs);

    // A zero answer refuses the window. It is already in the tables and counted, so destroy() has
    // to undo that.
    if (!m_runtime.call_window_proc(cls->proc, hwnd, WM_NCCREATE, 0, lp_cs)) {
        destroy(hwnd);
        return 0;
    }
    send(hwnd, WM_NCCALCSIZE, 0, 0);
    Window* win = get(hwnd);
    if (!win) return 0;
    win->client = client_from_window(win->rect, win->style, win->ex_style, win->menu != 0);
    // The procedure is read from the window again, as an earlier handler may have replaced it. An
    // answer of -1 cancels the creation.
    if (m_runtime.call_window_proc(get(hwnd)->proc, hwnd, WM_CREATE, 0, lp_cs) == -1) {
        destroy(hwnd);
        return 0;
    }
    // The handlers may have destroyed the parent. A child's WM_MOVE is measured from the parent's
    // client corner, so without the parent neither message is sent.
    Window* parent_now = child ? get(parent) : nullptr;
    if (Window* made = get(hwnd); made && (!child || parent_now)) {
        Rect c = made->client;
        Rect origin = parent_now ? parent_now->client : Rect{};
        send(hwnd, WM_SIZE, 0, MAKELPARAM(c.width(), c.height()));
        send(hwnd, WM_MOVE, 0, MAKELPARAM(c.left - origin.left, c.top - origin.top));
    }
    if (!get(hwnd)) return 0;
    // A top-level window made with WS_MAXIMIZE starts maximized.
    if (!child && (style & WS_MAXIMIZE)) {
        get(hwnd)->style &= ~static_cast<DWORD>(WS_MAXIMIZE);
        maximize_window(m_runtime, hwnd);
        if (!get(hwnd)) return 0;
    }
    if (style & WS_VISIBLE) show(hwnd, true);
    return get(hwnd) ? hwnd : 0;
}

// Returns the earlier visibility. When nothing changes, no messages are sent. A window marked
// no_activate is shown without activation whatever the caller asks.
bool WindowManager::show(HWND hwnd, bool visible, bool activate) {
    Window* w = get(hwnd);
    if (!w) return false;
    bool was = w->visible();
    if (visible == was) return was;
    if (visible) {
        show_sequence(hwnd, activate && !w->no_activate);
    } else {
        send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (get(hwnd)) hide_sequence(hwnd);
    }
    return was;
}

void WindowManager::show_sequence(HWND hwnd, bool activating) {
    send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
    Window* w = get(hwnd);
    if (!w) return;
    // Set before activation and painting, since erase_if_pending drops the erase of a window that
    // is not visible.
    w->style |= WS_VISIBLE;
    // A disabled top-level window, or one shown without activation, still comes forward through
    // raise(); a child takes neither way.
    if (!w->is_child() && w->enabled() && activating)
        activate(hwnd);
    else if (!w->is_child())
        raise(hwnd);
    if (!get(hwnd)) return;
    send(hwnd, WM_NCPAINT, 1, 0);
    invalidate(hwnd, std::nullopt, true);
    erase_if_pending(hwnd);
    send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    // A window appearing under the cursor gets a mouse move, so it can set its cursor.
    m_runtime.queue().request_synthetic_move();
}

void WindowManager::hide_sequence(HWND hwnd) {
    send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
    Window* w = get(hwnd);
    if (!w) return;
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // The visible bit is already off, so the area counts as uncovered and the windows behind are
    // painted there.
    expose(w->rect);
    send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    // Chosen after the window is hidden.
    if (m_active == hwnd) activate(next_to_activate(hwnd));
    m_runtime.queue().request_synthetic_move();
}

bool WindowManager::enable(HWND hwnd, bool enabled) {
    Window* w = get(hwnd);
    if (!w) return false;
    bool was_disabled = !w->enabled();
    if (enabled == w->enabled()) return was_disabled;
    if (enabled)
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    if (!enabled) {
        // The focus leaves before WM_ENABLE is sent, also when it is on a child, so that no keys
        // go on reaching a disabled window.
        if (m_focus && (m_focus == hwnd || is_descendant(hwnd, m_focus))) set_focus(0);
        if (m_capture == hwnd) release_capture();
    }
    send(hwnd, WM_ENABLE, enabled ? TRUE : FALSE, 0);
    return was_disabled;
}

// Lists a window before its children: A with children B and C, and D inside B, gives A, B, D, C.
// Read backwards, every child comes before its parent.
void WindowManager::destroy_tree(HWND hwnd, std::vector<HWND>& order) {
    order.push_back(hwnd);
    if (Window* w = get(hwnd)) {
        std::vector<HWND> kids = w->children;
        for (HWND k : kids) destroy_tree(k, order);
    }
}

bool WindowManager::destroy(HWND hwnd) {
    Window* w = get(hwnd);
    // The destroying mark makes a second call from within a message handler return false, so the
    // teardown runs once.
    if (!w || w->destroying) return false;
    w->destroying = true;

    // Owned windows go first, as Windows destroys them with their owner.
    if (!w->is_child()) {
        // Gathered first, because each destroy() takes its window out of m_z_order.
        std::vector<HWND> owned;
        for (HWND t : m_z_order) {
            Window* tw = get(t);
            if (tw && tw->owner == hwnd && !tw->destroying) owned.push_back(t);
        }
        for (HWND o : owned) destroy(o);
    }
    if (get(hwnd) && get(hwnd)->visible()) hide_sequence(hwnd);
    // hide_sequence passes the activation on for a visible window; this catches one that was
    // active while hidden.
    if (m_active == hwnd) activate(next_to_activate(hwnd));
    if (m_focus && (m_focus == hwnd || is_descendant(hwnd, m_focus))) set_focus(0);
    if (m_capture && (m_capture == hwnd || is_descendant(hwnd, m_capture))) m_capture = 0;
    if (m_system_modal == hwnd) m_system_modal = 0;

    std::vector<HWND> order;
    // Listed only now, as handlers run by the steps above may have added or removed children.
    destroy_tree(hwnd, order);
    for (HWND h : order) {
        if (Window* d = get(h)) d->destroying = true;
    }
    // WM_DESTROY reaches the parent before its children, WM_NCDESTROY the children first.
    for (HWND h : order) send(h, WM_DESTROY, 0, 0);
    // Done after WM_DESTROY, so timers set and messages posted by those handlers are cleared as
    // well.
    for (HWND h : order) {
        m_runtime.timers().kill_all(h);
        m_runtime.queue().forget_window(h);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) send(*it, WM_NCDESTROY, 0, 0);
    // A window's menus go with it.
    for (HWND h : order) {
        if (Window* d = get(h)) {
            menus(m_runtime).destroy(d->menu);
            menus(m_runtime).destroy(d->system_menu);
        }
    }

    // Only the root is unlinked from its parent; the lists further down vanish with their windows.
    if (Window* d = get(hwnd); d && d->parent) {
        if (Window* p = get(d->parent)) std::erase(p->children, hwnd);
    }
    std::erase(m_z_order, hwnd);
    std::erase(m_host_windows, hwnd);
    if (m_last_active == hwnd) m_last_active = 0;
    for (HWND h : order) {
        // Removed last, so the handles still worked during WM_NCDESTROY. The count drops only for
        // windows really removed, which keeps it right if one has gone earlier.
        if (m_windows.remove(h)) m_runtime.accounting().windows--;
    }
    return true;
}

void WindowManager::set_text(HWND hwnd, const char* text) {
    if (Window* w = get(hwnd)) w->text = text ? text : "";
}

bool WindowManager::adopt_host_window(HWND hwnd, HWND host_owner) {
    Window* w = get(hwnd);
    if (!w || w->is_child() || w->destroying) return false;
    // The owner is replaced in any case: by another host window if one is named, otherwise by 0. A
    // host window is thus not owned by a program window and is not destroyed along with one.
    w->owner = host_owner && host_owner != hwnd && is_host_window(host_owner) ? host_owner : 0;
    if (!is_host_window(hwnd)) m_host_windows.push_back(hwnd);
    return true;
}

bool WindowManager::is_host_window(HWND hwnd) const {
    return std::find(m_host_windows.begin(), m_host_windows.end(), hwnd) != m_host_windows.end();
}

void WindowManager::destroy_program_windows() {
    // Works on a copy because destroy() changes the list. Owned windows go with their owner, and
    // their handles then simply fail the lookup when their turn comes.
    std::vector<HWND> tops = m_z_order;
    for (HWND t : tops) {
        if (!is_host_window(t)) destroy(t);
    }
}

// Walks each host window's tree with a stack of its own and adds up windows, timers and GDI
// objects. Owned windows are not followed; they count only if they are host windows themselves.
Accounting WindowManager::held_by_host_windows() const {
    Accounting held;
    for (HWND top : m_host_windows) {
        std::vector<HWND> stack{top};
        while (!stack.empty()) {
            HWND h = stack.back();
            stack.pop_back();
            const Window* w = get(h);
            if (!w) continue;
            held.windows++;
            held.timers += m_runtime.timers().count_for(h);
            if (w->state) held.gdi_objects += w->state->gdi_objects_held();
            stack.insert(stack.end(), w->children.begin(), w->children.end());
        }
    }
    return held;
}

}  // namespace host
