/*
 * Keeps the table of windows, moves them through creation, showing, activation and destruction,
 * and records which parts of them need painting. Top-level windows stand in m_z_order from front
 * to back, children in their parent's list, and all rectangles are in screen coordinates. Creation
 * leads to show, which activates and invalidates; hiding and destruction lead to expose, which
 * invalidates what lay behind. Sending a message runs program code that may destroy or reorder
 * windows, so handles are looked up again afterwards and lists are copied before loops that send.
 */
#include "host/user/window_manager.h"

#include <algorithm>

#include "host/accounting.h"
#include "host/gdi/gdi.h"
#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/user/queue.h"
#include "host/user/timers.h"

namespace host {

namespace {

constexpr int caption_height = 20;  // SM_CYCAPTION, one line of it shared with the frame
constexpr int modal_frame = 5;      // the black edge and the four-pixel frame band

}  // namespace

WindowManager::WindowManager(Runtime& runtime) : m_runtime(runtime) {}

WindowManager::~WindowManager() = default;

bool WindowManager::register_class(const WNDCLASS& wc) {
    // A class needs a name and a procedure, and a name already taken in any mix of upper and lower
    // case is refused.
    if (!wc.lpszClassName || !wc.lpfnWndProc || find_class(wc.lpszClassName)) return false;
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    m_classes.push_back(std::move(cls));
    return true;
}

bool WindowManager::unregister_class(const char* name) {
    if (!name) return false;
    auto it = std::find_if(m_classes.begin(), m_classes.end(), [&](auto& c) { return ansi_equal_nocase(c->name, name); });
    if (it == m_classes.end()) return false;
    m_classes.erase(it);
    return true;
}

// Each class is a separate heap object, so the pointer stays good while m_classes grows and lasts
// until the class is unregistered.
const WindowClass* WindowManager::find_class(const char* name) const {
    if (!name) return nullptr;
    // Class names compare as Windows compares them: ignoring case, by the ANSI set.
    for (auto& c : m_classes) {
        if (ansi_equal_nocase(c->name, name)) return c.get();
    }
    return nullptr;
}

void WindowManager::send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Window* w = get(hwnd)) m_runtime.call_window_proc(w->proc, hwnd, msg, wParam, lParam);
}

// Takes the frame and caption off a window rectangle. A captioned window of 200 by 100 at 0,0 has
// an inset of 1 and a top of 1 + 19 = 20, so its client area is 1,20 to 199,99. With the modal
// frame the inset is 5 and the top 24, giving 5,24 to 195,95.
Rect WindowManager::client_from_window(const Rect& r, DWORD style, DWORD ex_style) const {
    // FIXME: only the plain border and the modal dialog frame are known; a sizing frame is
    // taken as a plain border.
    int inset = 0;
    if (ex_style & WS_EX_DLGMODALFRAME)
        inset = modal_frame;
    else if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
        inset = 1;
    int top = inset;
    // WS_CAPTION is two bits, border and dialog frame together, so both must be set; a plain
    // border alone passes a simple non-zero test but has no caption. One line is subtracted
    // because the caption shares it with the frame.
    if ((style & WS_CAPTION) == WS_CAPTION) top += caption_height - 1;
    Rect c{r.left + inset, r.top + top, r.right - inset, r.bottom - inset};
    // A window smaller than its frame gets an empty client area, not an inverted one: with a width
    // of 6 and an inset of 5, right would be 1 and is raised to 5.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

Rect WindowManager::window_from_client(const Rect& client, DWORD style, DWORD ex_style) const {
    // The insets client_from_window takes off, measured on a window big enough for them.
    Rect probe{0, 0, 1000, 1000};
    // A captioned window gives 1,20 to 999,999 here, so a client area of 0,0 to 100,50 grows to
    // -1,-20 to 101,51. A small probe would run into the clamping and give wrong insets.
    Rect c = client_from_window(probe, style, ex_style);
    return {client.left - c.left, client.top - c.top, client.right + (probe.right - c.right),
            client.bottom + (probe.bottom - c.bottom)};
}

// Returns 0 for an unknown class, a missing parent or a refusal by the window's own procedure. The
// window is entered in the tables before its first message, so handlers can already use the
// handle.
HWND WindowManager::create(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y,
                           int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    const WindowClass* cls = find_class(class_name);
    if (!cls) return 0;
    Window* parent_window = parent ? get(parent) : nullptr;
    if (parent && !parent_window) return 0;
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent_window) return 0;
    // Every top-level window is on the screen, so the display must be there first.
    if (!child && !m_runtime.display()) return 0;

    // Only x and w are tested for the default value; each settles its partner too, so y and h are
    // overwritten with them.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (w == CW_USEDEFAULT) {
        Size s = m_runtime.screen_size();
        w = s.width / 2;
        h = s.height / 2;
    }
    auto window = std::make_unique<Window>();
    window->cls = cls;
    window->proc = cls->proc;
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);  // shown once created
    window->ex_style = ex_style;
    window->text = title ? title : "";
    window->instance = instance;
    // The same two arguments mean different things by kind: for a child, parent holds it and menu
    // is its control number; for a top-level window, parent only leads to the owner.
    if (child) {
        window->parent = parent;
        window->id = static_cast<WORD>(menu);
        window->rect = Rect::from_size(parent_window->client.left + x, parent_window->client.top + y, w, h);
    } else {
        window->owner = parent ? top_level_of(parent) : 0;
        window->rect = Rect::from_size(x, y, w, h);
    }
    // Until the frame is worked out after WM_NCCALCSIZE, the client area equals the whole window.
    window->client = window->rect;
    HWND hwnd = m_windows.add(std::move(window));
    if (!hwnd) return 0;
    get(hwnd)->hwnd = hwnd;
    accounting().windows++;
    if (child)
        parent_window->children.push_back(hwnd);
    else
        m_z_order.insert(m_z_order.begin(), hwnd);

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

    // WM_NCCREATE and WM_CREATE are called directly because their answers matter: 0 from the first
    // or -1 from the second ends the creation, and send() would discard them.
    if (!m_runtime.call_window_proc(cls->proc, hwnd, WM_NCCREATE, 0, lp_cs)) {
        destroy(hwnd);
        return 0;
    }
    send(hwnd, WM_NCCALCSIZE, 0, 0);
    Window* win = get(hwnd);
    if (!win) return 0;
    win->client = client_from_window(win->rect, win->style, win->ex_style);
    if (m_runtime.call_window_proc(get(hwnd)->proc, hwnd, WM_CREATE, 0, lp_cs) == -1) {
        destroy(hwnd);
        return 0;
    }
    if (Window* win = get(hwnd)) {
        Rect c = win->client;
        Rect origin = child ? get(parent)->client : Rect{};
        send(hwnd, WM_SIZE, 0, MAKELPARAM(c.width(), c.height()));
        // The position is that of the client area, taken from the parent's client corner for a
        // child and from the screen corner for a top-level window: a client area at 110,55 in a
        // parent's at 100,50 is reported as 10,5.
        send(hwnd, WM_MOVE, 0, MAKELPARAM(c.left - origin.left, c.top - origin.top));
    }
    if (!get(hwnd)) return 0;
    if (style & WS_VISIBLE) show(hwnd, true);
    // Showing runs handlers as well, so the handle is given out only if the window has survived
    // it.
    return get(hwnd) ? hwnd : 0;
}

bool WindowManager::show(HWND hwnd, bool visible) {
    Window* w = get(hwnd);
    if (!w) return false;
    bool was = w->visible();
    if (visible == was) return was;
    if (visible) {
        show_sequence(hwnd);
    } else {
        // For hiding, WM_SHOWWINDOW is sent while the window is still visible; hide_sequence
        // clears the bit afterwards.
        send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (get(hwnd)) hide_sequence(hwnd);
    }
    return was;
}

void WindowManager::show_sequence(HWND hwnd) {
    send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    send(hwnd, WM_WINDOWPOSCHANGING, 0, 0);
    Window* w = get(hwnd);
    if (!w) return;
    // The bit goes on before the painting steps because visible_region is empty, and erasing is
    // skipped, for a window that is not visible.
    w->style |= WS_VISIBLE;
    // Activation also brings the window to the front. Children and disabled windows skip it and
    // keep their place in the order.
    if (!w->is_child() && w->enabled()) activate(hwnd);
    if (!get(hwnd)) return;
    send(hwnd, WM_NCPAINT, 1, 0);
    invalidate(hwnd, std::nullopt, true);
    // The background is erased at once, without waiting for a paint, so the window does not stand
    // there with what was on the screen before.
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
    // Must follow the clearing of the visible bit: expose leaves out the area of visible windows,
    // and would otherwise still count this one as covering it.
    expose(w->rect);
    send(hwnd, WM_WINDOWPOSCHANGED, 0, 0);
    if (m_active == hwnd) activate(next_to_activate(hwnd));
    m_runtime.queue().request_synthetic_move();
}

// The owner comes first if it can take input, even when other windows lie in front of it. A window
// being destroyed is passed over, which matters when several go at once.
HWND WindowManager::next_to_activate(HWND leaving) const {
    Window* w = get(leaving);
    if (w && w->owner) {
        Window* o = get(w->owner);
        if (o && o->visible() && o->enabled() && !o->destroying) return w->owner;
    }
    for (HWND t : m_z_order) {
        if (t == leaving) continue;
        Window* tw = get(t);
        if (tw && tw->visible() && tw->enabled() && !tw->destroying) return t;
    }
    return 0;
}

// Repaints an area of the screen: the desktop colour where no visible window lies, then each
// visible window that touches the area. Parts off the screen are cut away first.
void WindowManager::expose(const Rect& area) {
    Size screen = m_runtime.screen_size();
    Rect a = area.intersect({0, 0, screen.width, screen.height});
    if (a.empty()) return;
    // Visible windows are cut out of the region before filling, so the desktop colour is not
    // painted over them and they do not flicker.
    Region desktop(a);
    for (HWND t : m_z_order) {
        Window* tw = get(t);
        if (tw && tw->visible()) desktop.subtract(tw->rect);
    }
    for (const Rect& r : desktop.rects()) m_runtime.gdi().fill_screen(r, m_runtime.gdi().desktop_color());
    std::vector<HWND> tops = m_z_order;
    for (HWND t : tops) {
        Window* tw = get(t);
        if (!tw || !tw->visible()) continue;
        Rect i = tw->rect.intersect(a);
        if (i.empty()) continue;
        // The frame is drawn again at once; the client area waits for its WM_PAINT.
        if (i.intersect(tw->client) != i) send(t, WM_NCPAINT, 1, 0);
        // The frame message may have destroyed the window, so it is fetched again. The overlap is
        // turned from screen into client coordinates: a left edge of 130 in a client area starting
        // at 100 becomes 30.
        if ((tw = get(t))) invalidate(t, i.offset(-tw->client.left, -tw->client.top), true);
    }
}

void WindowManager::repaint_screen() {
    Size screen = m_runtime.screen_size();
    expose({0, 0, screen.width, screen.height});
}

bool WindowManager::enable(HWND hwnd, bool enabled) {
    Window* w = get(hwnd);
    if (!w) return false;
    bool was_disabled = !w->enabled();
    // No WM_ENABLE is sent when the state stays the same; the result still tells whether the
    // window was disabled.
    if (enabled == w->enabled()) return was_disabled;
    if (enabled)
        w->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
        w->style |= WS_DISABLED;
    if (!enabled) {
        // The focus may be on a child of the window being disabled, so descendants are tested too.
        if (m_focus && (m_focus == hwnd || is_descendant(hwnd, m_focus))) set_focus(0);
        if (m_capture == hwnd) release_capture();
    }
    send(hwnd, WM_ENABLE, enabled ? TRUE : FALSE, 0);
    return was_disabled;
}

void WindowManager::destroy_tree(HWND hwnd, std::vector<HWND>& order) {
    order.push_back(hwnd);
    if (Window* w = get(hwnd)) {
        // A copy keeps the loop independent of the window's own list.
        std::vector<HWND> kids = w->children;
        for (HWND k : kids) destroy_tree(k, order);
    }
}

bool WindowManager::destroy(HWND hwnd) {
    Window* w = get(hwnd);
    if (!w || w->destroying) return false;
    // Set before any message goes out, so a handler that calls destroy() for the same window gets
    // false and does not start a second teardown.
    w->destroying = true;

    // Owned windows go first, as Windows destroys them with their owner.
    if (!w->is_child()) {
        std::vector<HWND> owned;
        for (HWND t : m_z_order) {
            Window* tw = get(t);
            if (tw && tw->owner == hwnd && !tw->destroying) owned.push_back(t);
        }
        for (HWND o : owned) destroy(o);
    }
    // Destroying the owned windows ran handlers, so the window is looked up again before it is
    // hidden.
    if (get(hwnd) && get(hwnd)->visible()) hide_sequence(hwnd);
    // Still needed after hide_sequence, for a window that was active without being visible.
    if (m_active == hwnd) activate(next_to_activate(hwnd));
    if (m_focus && (m_focus == hwnd || is_descendant(hwnd, m_focus))) set_focus(0);
    if (m_capture && (m_capture == hwnd || is_descendant(hwnd, m_capture))) m_capture = 0;
    if (m_system_modal == hwnd) m_system_modal = 0;

    std::vector<HWND> order;
    destroy_tree(hwnd, order);
    // Marks the whole tree before the first WM_DESTROY, so set_focus refuses these windows while
    // their handlers run.
    for (HWND h : order) {
        if (Window* d = get(h)) d->destroying = true;
    }
    // WM_DESTROY reaches the parent before its children, WM_NCDESTROY the children first.
    for (HWND h : order) send(h, WM_DESTROY, 0, 0);
    // After the WM_DESTROY handlers, so that timers they start and messages they post do not
    // outlive the window.
    for (HWND h : order) {
        m_runtime.timers().kill_all(h);
        m_runtime.queue().forget_window(h);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) send(*it, WM_NCDESTROY, 0, 0);

    if (Window* d = get(hwnd); d && d->parent) {
        if (Window* p = get(d->parent)) std::erase(p->children, hwnd);
    }
    std::erase(m_z_order, hwnd);
    if (m_last_active == hwnd) m_last_active = 0;
    // The windows leave the table only after WM_NCDESTROY, since send() cannot reach a handle that
    // no longer has a window.
    for (HWND h : order) {
        if (m_windows.remove(h)) accounting().windows--;
    }
    return true;
}

HWND WindowManager::set_system_modal(HWND hwnd) {
    HWND old = m_system_modal;
    m_system_modal = get(hwnd) ? hwnd : 0;
    return old;
}

bool WindowManager::takes_input(HWND hwnd) const {
    if (!m_system_modal) return true;
    // The system-modal window, its children, and windows it owns (its message boxes).
    for (HWND top = top_level_of(hwnd); top; top = get(top) ? get(top)->owner : 0) {
        if (top == m_system_modal) return true;
    }
    return false;
}

// A child does not take the mouse when its top-level window is disabled, even if its own style
// says enabled.
bool WindowManager::takes_mouse(HWND hwnd) const {
    Window* w = get(hwnd);
    Window* top = get(top_level_of(hwnd));
    return w && top && w->enabled() && top->enabled() && takes_input(hwnd);
}

// Order matters: the old window is told first, then m_active changes, then the order of windows,
// then the new one is told. Activating 0 ends by taking the focus away, as no window should keep
// it in an inactive application.
HWND WindowManager::activate(HWND hwnd) {
    HWND old = m_active;
    if (hwnd == old) return old;
    if (hwnd) {
        Window* w = get(hwnd);
        if (!w || w->is_child() || !takes_input(hwnd)) return 0;
    }
    if (old && get(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
    }
    m_active = hwnd;
    if (!hwnd) {
        if (m_app_active) {
            m_app_active = false;
            std::vector<HWND> tops = m_z_order;
            for (HWND t : tops) send(t, WM_ACTIVATEAPP, FALSE, 0);
        }
        if (m_focus) set_focus(0);
        return old;
    }
    std::erase(m_z_order, hwnd);
    m_z_order.insert(m_z_order.begin(), hwnd);
    // WM_ACTIVATEAPP goes to all top-level windows, but only when the application as a whole
    // becomes active, not on each change between its own windows.
    if (!m_app_active) {
        m_app_active = true;
        std::vector<HWND> tops = m_z_order;
        for (HWND t : tops) send(t, WM_ACTIVATEAPP, TRUE, 0);
    }
    send(hwnd, WM_NCACTIVATE, TRUE, 0);
    send(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, 0));
    return old;
}

void WindowManager::app_deactivated() {
    if (!m_active) return;
    // Remembered before activate(0), which sets m_active to 0; app_reactivated brings this window
    // back if it is still visible.
    m_last_active = m_active;
    activate(0);
}

void WindowManager::app_reactivated() {
    if (m_active || !m_last_active) return;
    Window* w = get(m_last_active);
    if (w && w->visible() && !w->destroying) activate(m_last_active);
}

// Returns the previous focus, or 0 when the request is refused. Focusing a child first activates
// its top-level window.
HWND WindowManager::set_focus(HWND hwnd) {
    HWND old = m_focus;
    if (hwnd) {
        Window* w = get(hwnd);
        if (!w || w->destroying) return 0;
        HWND top = top_level_of(hwnd);
        if (!takes_input(top)) return 0;
        if (top != m_active) {
            activate(top);
            // A WM_ACTIVATE handler often sets the focus itself, so the state is read again here
            // to avoid sending the focus messages twice.
            if (m_focus == hwnd) return old;
            old = m_focus;
        }
    }
    if (hwnd == old) return old;
    // Changed before the messages, so handlers asking for the focus see the new window.
    m_focus = hwnd;
    if (old && get(old)) send(old, WM_KILLFOCUS, hwnd, 0);
    if (hwnd && m_focus == hwnd) send(hwnd, WM_SETFOCUS, old, 0);
    // The observer hears of 0 as well, but not of a focus that a handler has already moved
    // elsewhere.
    if (m_focus_observer && m_focus == hwnd) m_focus_observer(hwnd);
    return old;
}

HWND WindowManager::set_capture(HWND hwnd) {
    HWND old = m_capture;
    if (hwnd && !get(hwnd)) return old;
    m_capture = hwnd;
    return old;
}

void WindowManager::release_capture() { m_capture = 0; }

// Climbs the parent links to the first window that is not a child. Gives 0 if the handle or a
// parent on the way no longer exists.
HWND WindowManager::top_level_of(HWND hwnd) const {
    Window* w = get(hwnd);
    while (w && w->is_child()) {
        hwnd = w->parent;
        w = get(hwnd);
    }
    return w ? hwnd : 0;
}

// A window does not count as its own descendant, which is why callers test for equality
// separately. The climb stops at the top-level window, so owned windows do not count either.
bool WindowManager::is_descendant(HWND ancestor, HWND hwnd) const {
    Window* w = get(hwnd);
    while (w && w->is_child()) {
        if (w->parent == ancestor) return true;
        w = get(w->parent);
    }
    return false;
}

// Finds the frontmost visible top-level window at the point, then goes down into its children as
// deep as they contain it. Disabled windows are found too; takes_mouse decides about those.
HWND WindowManager::window_from_point(Point p) const {
    for (HWND t : m_z_order) {
        Window* w = get(t);
        if (!w || !w->visible() || !w->rect.contains(p)) continue;
        HWND found = t;
        // Children earlier in the list lie above later ones, as dialog controls do.
        for (bool descended = true; descended;) {
            descended = false;
            Window* f = get(found);
            // Children show only inside the client area, so a point on the frame belongs to the
            // window itself.
            if (!f->client.contains(p)) break;
            for (HWND c : f->children) {
                Window* cw = get(c);
                if (cw && cw->visible() && cw->rect.contains(p)) {
                    found = c;
                    descended = true;
                    break;
                }
            }
        }
        return found;
    }
    return 0;
}

int WindowManager::hit_test(HWND hwnd, Point p) const {
    Window* w = get(hwnd);
    if (!w || !w->rect.contains(p)) return HTNOWHERE;
    if (w->client.contains(p)) return HTCLIENT;
    // Everything above the client area counts as caption, its thin top border included. The other
    // borders give HTNOWHERE.
    if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < w->client.top) return HTCAPTION;
    return HTNOWHERE;
}

// Works out, in screen coordinates, the part of a window that can be seen: clipped to the screen
// and to each ancestor's client area, less the windows in front. An invisible window or ancestor
// leaves nothing.
Region WindowManager::visible_region(HWND hwnd, bool client_only) const {
    Window* w = get(hwnd);
    if (!w || !w->visible()) return {};
    Size screen = m_runtime.open_screen_size();
    Region region((client_only ? w->client : w->rect).intersect({0, 0, screen.width, screen.height}));
    for (Window* p = w->is_child() ? get(w->parent) : nullptr; p; p = p->is_child() ? get(p->parent) : nullptr) {
        if (!p->visible()) return {};
        region.intersect(p->client);
    }
    // Children are cut out only if the window asks for it by style; otherwise it may draw over
    // them.
    if (w->style & WS_CLIPCHILDREN) {
        for (HWND c : w->children) {
            Window* cw = get(c);
            if (cw && cw->visible()) region.subtract(cw->rect);
        }
    }
    HWND top = top_level_of(hwnd);
    for (HWND t : m_z_order) {
        // The list runs from the front, so the windows met before its own top-level window are
        // just those that cover it.
        if (t == top) break;
        Window* tw = get(t);
        if (tw && tw->visible()) region.subtract(tw->rect);
    }
    return region;
}

// Takes client coordinates, with no rectangle meaning the whole client area, and adds them to the
// update area in screen coordinates. Nothing is drawn here; the area waits for a later paint.
void WindowManager::invalidate(HWND hwnd, const std::optional<Rect>& client_rect, bool erase) {
    Window* w = get(hwnd);
    if (!w) return;
    Rect r = client_rect ? client_rect->offset(w->client.left, w->client.top) : w->client;
    r = r.intersect(w->client);
    if (r.empty()) return;
    // One rectangle is kept, so two separate corners, 0,0 to 10,10 and 50,50 to 60,60, become 0,0
    // to 60,60, with the space between painted as well.
    w->update = w->update.unite(r);
    // Only ever switched on here, so a later call without erase does not cancel an erase already
    // asked for.
    if (erase) w->erase_pending = true;
    // Children inside the invalid area are invalid too, as they sit on top of it.
    for (HWND c : w->children) {
        Window* cw = get(c);
        if (!cw || !cw->visible()) continue;
        Rect i = cw->client.intersect(r);
        // The overlap is passed on in the child's own client coordinates, as the call expects, and
        // reaches grandchildren the same way.
        if (!i.empty()) invalidate(c, i.offset(-cw->client.left, -cw->client.top), erase);
    }
}

void WindowManager::validate(HWND hwnd, const std::optional<Rect>& client_rect) {
    Window* w = get(hwnd);
    if (!w) return;
    if (!client_rect) {
        w->update = {};
        w->erase_pending = false;
        return;
    }
    // The update area is kept as one rectangle; it is cleared only when the validated part
    // covers it.
    Rect r = client_rect->offset(w->client.left, w->client.top);
    // With an update area of 0,0 to 100,100, validating only the left half changes nothing, as the
    // remainder is not tracked separately; the whole area is painted again.
    if (r.intersect(w->update) == w->update) {
        w->update = {};
        w->erase_pending = false;
    }
}

void WindowManager::erase_if_pending(HWND hwnd) {
    Window* w = get(hwnd);
    if (!w || !w->erase_pending) return;
    // Cleared before WM_ERASEBKGND is sent, so a handler that leads back here does not erase a
    // second time. A hidden window loses the mark too; show_sequence sets it again.
    w->erase_pending = false;
    if (!w->visible()) return;
    HDC hdc = m_runtime.gdi().get_dc(hwnd, true, w->update);
    if (!hdc) return;
    send(hwnd, WM_ERASEBKGND, hdc, 0);
    // Released whatever the handler did, even if it destroyed the window.
    m_runtime.gdi().release_dc(hdc);
}

void WindowManager::set_text(HWND hwnd, const char* text) {
    // Changes only the stored text, a null becoming empty; no message is sent and nothing is
    // repainted from here.
    if (Window* w = get(hwnd)) w->text = text ? text : "";
}

}  // namespace host
