// The window manager: window classes and windows. Its parts live in files of their own:
// window_classes.cpp (the class table), window_lifetime.cpp (creation and destruction in the
// Windows order, showing, hiding, enabling), window_activation.cpp (activation, focus,
// capture, the system-modal window), window_stacking.cpp (hit-testing and the relations of
// windows, raising one, keeping owned windows above their owner), window_regions.cpp
// (visible regions and invalidation), window_move.cpp (moving any window, resizing any) and
// window_size.cpp (placing, sizing, maximizing and minimizing a top-level window).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/accounting.h"
#include "host/geometry.h"
#include "host/handles.h"
#include "host/win16.h"

namespace host {

class Runtime;

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    LPCSTR menu_name = nullptr;  // the resource name or ordinal, as RegisterClass was given it
    std::string menu_name_text;  // the name's own copy, when it is a name
};

// The system icon the host can draw, as LoadIcon gives it.
constexpr HICON exclamation_icon = 0x7F03;

// What a window of a built-in class keeps for itself (a control's text and state, a
// dialog's procedure and result): one typed struct per window, freed with it.
struct WindowState {
    virtual ~WindowState() = default;
    // The GDI objects this state holds for the window and frees with it (a dialog's font).
    virtual int gdi_objects_held() const { return 0; }
};

// One window. window_lifetime.cpp keeps what the window is (class, procedure, styles, text,
// family, rectangles, the destroying mark), window_regions.cpp its update area, pending
// erase and pending frame; a built-in class keeps its own state in `state`, never in
// fields of this record.
struct Window {
    HWND hwnd = 0;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    std::string text;
    Rect rect;    // the whole window, screen coordinates
    Rect client;  // the client area, screen coordinates
    bool frame_pending = false;  // a child's non-client border is to be drawn again
    // A top-level popup that never takes the activation or the focus (a combo box's dropped
    // list): shown, it goes to the top of the z-order and the active window stays active.
    bool no_activate = false;
    HWND parent = 0;
    HWND owner = 0;
    WORD id = 0;
    HINSTANCE instance = 0;
    HMENU menu = 0;         // a top-level window's menu bar, destroyed with it
    HMENU system_menu = 0;  // its own copy of the system menu (GetSystemMenu), destroyed with it
    Rect normal;            // where a maximized or minimized window goes back to
    // Topmost first. A new child goes beneath its siblings, so controls created in template
    // order stack with the first on top, as in Windows 3.1.
    std::vector<HWND> children;
    Rect update;                 // invalid part of the client area, screen coordinates
    bool erase_pending = false;
    bool destroying = false;
    std::unique_ptr<WindowState> state;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool is_child() const { return (style & WS_CHILD) != 0; }
};

class WindowManager {
public:
    explicit WindowManager(Runtime& runtime);
    ~WindowManager();

    bool register_class(const WNDCLASS& wc);
    bool unregister_class(const char* name);
    const WindowClass* find_class(const char* name) const;

    HWND create(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y, int w, int h,
                HWND parent, HMENU menu, HINSTANCE instance, void* param);
    bool destroy(HWND hwnd);
    // Shows or hides a window. Shown, a top-level window is activated unless `activate` is
    // false or it is a no-activate popup; it then only goes to the top of the z-order.
    bool show(HWND hwnd, bool visible, bool activate = true);
    bool enable(HWND hwnd, bool enabled);
    // Moves a window (and its children) so that its top-left corner is at `top_left`, in
    // screen coordinates: what it uncovers is painted again, then the window, and it gets
    // WM_MOVE.
    bool move(HWND hwnd, Point top_left);
    // Gives a window a new size, its top-left corner staying put: what it uncovers is
    // painted again, then the window, and it gets WM_SIZE.
    bool resize(HWND hwnd, Size size);
    // Gives a top-level window the rectangle `r` in screen coordinates, moving and sizing it:
    // its client area is laid out again for its styles and menu and its children go along
    // with it; what it uncovered is painted again, then the window; WM_MOVE and WM_SIZE
    // (`size_type` a SIZE_* value) follow for what changed (window_size.cpp).
    bool place(HWND hwnd, const Rect& r, WPARAM size_type = SIZE_RESTORED);
    // The window's frame changed (a menu bar came or went): the same rectangle laid out again.
    bool frame_changed(HWND hwnd);

    Window* get(HWND hwnd) const { return m_windows.get(hwnd); }
    template <class T>
    T* state_of(HWND hwnd) const {
        Window* w = get(hwnd);
        return w ? dynamic_cast<T*>(w->state.get()) : nullptr;
    }
    // Top-level windows, topmost first.
    const std::vector<HWND>& top_level() const { return m_z_order; }
    int count() const { return static_cast<int>(m_windows.live()); }

    HWND active() const { return m_active; }
    HWND focus() const { return m_focus; }
    HWND capture() const { return m_capture; }
    HWND activate(HWND hwnd);
    HWND set_focus(HWND hwnd);
    HWND set_capture(HWND hwnd);
    void release_capture();
    // The desktop took the keyboard focus away from the display, or gave it back.
    void app_deactivated();
    void app_reactivated();
    // True while the display has the desktop's keyboard focus, as far as USER knows.
    bool app_active() const { return m_app_active; }

    // A system-modal window takes all input: while one is set, only it and the windows it
    // owns can be activated or get the mouse and keyboard.
    HWND system_modal() const { return m_system_modal; }
    HWND set_system_modal(HWND hwnd);
    bool takes_input(HWND hwnd) const;
    // Whether mouse messages may go to `hwnd`: it and its top-level window are enabled, and
    // no system-modal window keeps input from it.
    bool takes_mouse(HWND hwnd) const;
    // Called after every change of the keyboard focus (the dialog manager moves the default
    // button's border with it).
    void set_focus_observer(std::function<void(HWND)> observer) { m_focus_observer = std::move(observer); }

    HWND top_level_of(HWND hwnd) const;
    bool is_descendant(HWND ancestor, HWND hwnd) const;
    // The deepest visible, enabled-or-not window under a screen point, by the rectangles
    // alone: siblings are tried topmost first.
    HWND window_from_point(Point p) const;
    // Where a mouse event at screen point `p` goes, as Windows finds it: the topmost
    // visible window under the point, then its topmost child under it, down to the deepest,
    // which is asked WM_NCHITTEST. One that answers HTTRANSPARENT is passed over for the
    // next sibling beneath it; when no child takes the point, their parent is asked. A
    // disabled window ends the search (with HTERROR). `hit` is the answer of the window
    // found; 0 when none is.
    HWND route_mouse(Point p, int& hit);
    int hit_test(HWND hwnd, Point p) const;
    // The part of the screen a DC of this window may draw on: its client area (or the whole
    // window), cut to its parents and with the windows above it removed: top-level windows
    // higher in the z-order, and at every level the siblings above it.
    Region visible_region(HWND hwnd, bool client_only) const;
    // A DC on the client area (or the whole window) of `hwnd`, or on the whole screen for
    // hwnd 0, that GDI clips to the visible region worked out here, narrowed to
    // `screen_clip` when one is given (the update area during painting). 0 for a handle
    // that is no window.
    HDC get_dc(HWND hwnd, bool client, std::optional<Rect> screen_clip = std::nullopt);
    // The pixel of the desktop behind the windows: black when the host's screen is the real
    // one, the desktop's system colour on a desktop of our own.
    uint32_t desktop_color() const;

    void invalidate(HWND hwnd, const std::optional<Rect>& client_rect, bool erase);
    void validate(HWND hwnd, const std::optional<Rect>& client_rect);
    // Sends WM_NCPAINT if a child's frame is to be drawn again, then WM_ERASEBKGND if the
    // window's erase is still pending, with a DC on its update area (BeginPaint's order).
    void erase_if_pending(HWND hwnd);

    // The window rectangle around a client area, for these styles.
    Rect window_from_client(const Rect& client, DWORD style, DWORD ex_style, bool has_menu = false) const;

    // The whole screen is to be painted again (the display lost it): the desktop where no
    // window is, and every visible window invalidated with erase.
    void repaint_screen();
    // The screen went from `from` to `to` (screen_resize.cpp).
    void screen_resized(Size from, Size to);

    // Text for WM_GETTEXT and friends.
    void set_text(HWND hwnd, const char* text);

    // Host-owned top-level windows: windows the host opens for itself (the help window is
    // the first), which outlive the program. Make one with create() like any top-level
    // window, then hand it to adopt_host_window(); from then on it is the host's:
    // - it has no owner, so closing a program window never takes it along;
    // - when the program's WinMain returns, the runtime destroys the program's windows but
    //   not host-owned ones, and keeps delivering messages until the last host-owned window
    //   is destroyed (DestroyWindow, or WM_CLOSE through DefWindowProc); a WM_QUIT taken
    //   by that loop ends it too, and the runtime's cleanup destroys what is left.
    // Returns false for a handle that is not a live top-level window. A window the host opens
    // for one of its own (the help window's dialogs) may keep that one, `host_owner`, as its
    // owner: it stays above it and goes with it.
    bool adopt_host_window(HWND hwnd, HWND host_owner = 0);
    bool is_host_window(HWND hwnd) const;
    bool has_host_windows() const { return !m_host_windows.empty(); }
    // The program's task ends: every top-level window that is not the host's is destroyed.
    void destroy_program_windows();
    // What the host-owned windows hold: their windows, timers and the GDI objects their
    // states keep, for telling the program's counts from the host's.
    Accounting held_by_host_windows() const;

private:
    void send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void show_sequence(HWND hwnd, bool activate);
    void raise(HWND hwnd);
    // An owned window stays above its owner: the windows `owner` owns, directly or through
    // others, go back above it, keeping their order.
    void lift_owned(HWND owner);
    bool is_owned_by(HWND hwnd, HWND owner) const;
    // The parts of a top-level window that the visible windows above it cover, in screen
    // coordinates: what is painted again when it comes to the front.
    std::vector<Rect> covered_from_above(HWND hwnd) const;
    void hide_sequence(HWND hwnd);
    void expose(const Rect& screen_area);
    void offset_tree(HWND hwnd, int dx, int dy);
    void destroy_tree(HWND hwnd, std::vector<HWND>& order);
    Rect client_from_window(const Rect& r, DWORD style, DWORD ex_style, bool has_menu = false) const;
    HWND next_to_activate(HWND leaving) const;
    void clip_siblings(const Window& parent, const Window& child, Region& region) const;
    HWND route_among(const std::vector<HWND>& stack, Point p, int& hit);

    Runtime& m_runtime;
    std::vector<std::unique_ptr<WindowClass>> m_classes;
    HandleTable<Window> m_windows;
    std::vector<HWND> m_z_order;
    HWND m_active = 0;
    HWND m_last_active = 0;
    HWND m_focus = 0;
    HWND m_capture = 0;
    bool m_app_active = false;
    HWND m_system_modal = 0;
    std::vector<HWND> m_host_windows;
    std::function<void(HWND)> m_focus_observer;
};

}  // namespace host
