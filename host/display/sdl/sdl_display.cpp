#include "host/display/sdl/sdl_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/diag.h"
#include "host/display/sdl/desktop.h"
#include "host/display/sdl/keymap.h"
#include "host/display/sdl/quit_signals.h"
#include "host/display/sdl/wayland_seat.h"
#include "host/display/sdl/x11_shared_screen.h"
#include "host/display/sdl/x11_bell.h"
#include "host/display/sdl/x11_lock.h"

namespace host {

namespace {

// One window of the display: a monitor's full-screen window in saver mode, or the setup
// window. `area` is the part of the host's screen it shows.
struct Output {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    unsigned long x11_window = 0;  // the X window, when the screen is shared with the X server
    Rect area;
    bool focused = false;
};

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override;

    bool open(Presentation presentation, Size desktop, std::string& error) override;
    Size screen_size() const override { return m_screen; }
    Rect primary_area() const override { return m_primary; }
    Surface surface() override;
    void present(std::span<const Rect> changed) override;
    std::optional<InputEvent> wait_event(std::optional<uint64_t> deadline_ms) override;
    Point cursor_pos() const override { return m_cursor; }
    void set_cursor_visible(bool visible) override {
        m_drained = false;
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
    void set_input_grab(bool grab) override;
    // FIXME: off X11 (Wayland) there is no bell to ring, and MessageBeep is silent.
    void bell() override {
        if (!m_outputs.empty()) ring_bell(m_outputs.front().window);
    }
    Clock& clock() override { return m_clock; }

private:
    bool create_windows(Presentation presentation, Size desktop, std::string& error);
    bool cover_every_monitor(std::string& error);
    bool attach_surfaces(std::string& error);
    bool share_with_x_server();
    bool surface_fits(const Output& output) const;
    void replace_surface(Output& output);
    // Hands the rectangles to the desktop; false when SDL has dropped the window surface.
    bool show(Output& output, std::span<const Rect> changed);
    void show_all(Output& output) { show(output, std::span<const Rect>(&output.area, 1)); }
    void present_to(Output& output, std::span<const Rect> changed);
    Output* output_of(Uint32 window_id);
    std::optional<InputEvent> translate(const SDL_Event& e);
    std::optional<InputEvent> window_event(const SDL_WindowEvent& e);
    bool focus_stays_with_us(const Output& losing);
    void warn_once_if_unheld();
    // Sleeps until the desktop has something for SDL or `timeout_ms` (-1: no limit) passed;
    // false when the video subsystem is gone.
    bool sleep_for_input(int timeout_ms);
    std::optional<InputEvent> mouse_event(InputKind kind, Uint32 window_id, int x, int y,
                                          MouseButton button = MouseButton::Left);
    // Holds the desktop for the windows from now on, or gives it back (see set_input_grab).
    void apply_input_grab();
    // SDL lets every grab of its connection go when one of its windows gains or loses the focus.
    void grabs_dropped() {
        if (!m_lock) return;
        m_lock->grabs_dropped(m_clock.now_ms());
        m_drained = false;
    }

    RealClock m_clock;
    bool m_sdl_started = false;
    // In saver mode one window per monitor, the primary one first; in setup mode one window.
    std::vector<Output> m_outputs;
    Size m_screen;
    Rect m_primary;
    // Where the host draws: with a single window, the window surface itself whenever it has
    // the host's layout (0x00RRGGBB in 32 bits, the screen's size), so that a present only
    // hands the changed rectangles to the desktop; otherwise (several monitors, another
    // layout) a framebuffer of our own, copied across on present. SDL frees and remakes a
    // window surface when the window reports a size change, and what it showed goes with it:
    // the host draws through surface() afresh on every call, so it never writes into a freed
    // one, and hears of the loss as ScreenLost.
    bool m_direct = false;
    std::vector<uint32_t> m_shadow;
    // With several monitors on X11: the framebuffer in memory shared with the X server, which
    // draws each window from it itself, with no copy (the windows then have no SDL surface).
    std::unique_ptr<sdl::X11SharedScreen> m_shared;
    bool m_lost = false;  // the screen's contents are gone and the host has not been told yet
    // The X connection's socket, or -1 off X11. The display sleeps on it itself rather than
    // in SDL_WaitEvent: while SDL waits, every event it takes in makes it send a wake-up
    // message to its window over a second connection, and one still on its way when the
    // window is destroyed is refused by the X server, which ends the process.
    int m_x11_socket = -1;
    // True while SDL's pump has taken in everything the desktop sent and nothing has talked to
    // the X server since (a reply read can queue events that the socket no longer shows).
    bool m_drained = false;
    std::vector<SDL_Rect> m_update_rects;
    Point m_cursor;
    // The desktop is to be held (set_input_grab), and on X11 the lock that holds it.
    bool m_grab = false;
    std::unique_ptr<sdl::X11Lock> m_lock;
    bool m_warned_unheld = false;
};

SdlDisplay::~SdlDisplay() {
    m_lock.reset();
    m_shared.reset();
    for (Output& o : m_outputs) SDL_DestroyWindow(o.window);
    if (m_sdl_started) SDL_Quit();
}

bool SdlDisplay::open(Presentation presentation, Size desktop, std::string& error) {
    if (m_sdl_started) {
        error = "the display is already open";
        return false;
    }
    if (sdl::no_desktop_named()) {
        error = sdl::no_display_reason();
        return false;
    }
    if (sdl::wayland_comes_first()) {
        error = sdl::wayland_seat_missing();
        if (!error.empty()) return false;
    }
    // By default SDL keeps the desktop's own saver and monitor power-off from starting while
    // a window is open; a screen saver must not stop them.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Closing a window is a request the display answers itself (see window_event).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = sdl::no_display_reason();
        return false;
    }
    m_sdl_started = true;
    record_quit_signals();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (sdl::is_invisible_driver(driver) && !sdl::driver_requested(driver))) {
        SDL_ClearError();
        error = sdl::no_display_reason();
        return false;
    }
    // On X11, without acceleration the window surface goes straight to the X server through
    // shared memory, instead of through a texture of a software GL renderer, many times
    // slower. The Wayland driver has no such path and makes no window surface without it.
    // SDL reads the hint when it makes a window surface, so it is chosen here, by driver.
    if (std::string_view(driver) != "wayland") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!create_windows(presentation, desktop, error) || !attach_surfaces(error)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (::Display* x = sdl::x11_connection(m_outputs.front().window)) m_x11_socket = ConnectionNumber(x);
#endif
    if (m_grab) apply_input_grab();
    return true;
}

// One borderless window at each monitor's bounds, the host's screen being their union. A
// borderless window at the bounds covers a bare X server, where nobody would answer a
// full-screen request; under a window manager each is also asked for full screen before it
// appears, so that panels and docks go behind it. A held desktop's windows are kept by the
// display itself, out of any window manager's hands.
bool SdlDisplay::cover_every_monitor(std::string& error) {
    const int count = SDL_GetNumVideoDisplays();
    std::vector<SDL_Rect> bounds;
    for (int i = 0; i < count; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0 && b.w > 0 && b.h > 0) bounds.push_back(b);
    }
    if (bounds.empty()) {
        error = std::string("the screen's size is unknown: ") + SDL_GetError();
        return false;
    }
    Rect all = Rect::from_size(bounds[0].x, bounds[0].y, bounds[0].w, bounds[0].h);
    for (const SDL_Rect& b : bounds) all = all.unite(Rect::from_size(b.x, b.y, b.w, b.h));
    m_screen = {all.width(), all.height()};
    // SDL lists the primary monitor first.
    m_primary = Rect::from_size(bounds[0].x - all.left, bounds[0].y - all.top, bounds[0].w, bounds[0].h);
    for (const SDL_Rect& b : bounds) {
        Output o;
        o.area = Rect::from_size(b.x - all.left, b.y - all.top, b.w, b.h);
        o.window = SDL_CreateWindow(module_name().c_str(), b.x, b.y, b.w, b.h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
        if (!o.window) {
            error = std::string("the window could not be made: ") + SDL_GetError();
            return false;
        }
        m_outputs.push_back(o);
        ::Display* x = m_grab ? sdl::x11_connection(o.window) : nullptr;
        if (x)
            sdl::X11Lock::prepare_window(x, sdl::x11_window(o.window));
        else if (sdl::window_manager_present(o.window))
            sdl::ask_for_full_screen(o.window);
    }
    // The primary monitor's window appears last, so that it is the one on top with the focus.
    for (auto o = m_outputs.rbegin(); o != m_outputs.rend(); ++o) SDL_ShowWindow(o->window);
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    m_cursor = {gx - all.left, gy - all.top};
    return true;
}

bool SdlDisplay::create_windows(Presentation presentation, Size desktop, std::string& error) {
    if (presentation == Presentation::FullScreen) {
        if (!cover_every_monitor(error)) return false;
    } else {
        Output o;
        o.window = SDL_CreateWindow(module_name().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    desktop.width, desktop.height, 0);
        if (!o.window) {
            error = std::string("the window could not be made: ") + SDL_GetError();
            return false;
        }
        o.area = Rect::from_size(0, 0, desktop.width, desktop.height);
        m_outputs.push_back(o);
        m_screen = desktop;
        m_primary = o.area;
        // The cursor is where the mouse already is; the host's screen is the window's contents.
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(o.window, &wx, &wy);
        m_cursor = {gx - wx, gy - wy};
    }
    // Characters come from the keys themselves (see keymap.cpp), so SDL's text input and its
    // input method are not needed.
    SDL_StopTextInput();
    return true;
}

bool SdlDisplay::surface_fits(const Output& o) const {
    return o.surface && o.surface->format->format == SDL_PIXELFORMAT_RGB888 && o.surface->w == m_screen.width &&
           o.surface->h == m_screen.height && o.surface->pitch % 4 == 0;
}

bool SdlDisplay::attach_surfaces(std::string& error) {
    if (m_outputs.size() > 1 && share_with_x_server()) return true;
    for (Output& o : m_outputs) {
        o.surface = SDL_GetWindowSurface(o.window);
        if (!o.surface) {
            error = std::string("the window has no framebuffer: ") + SDL_GetError();
            return false;
        }
        // A new screen starts black, as the Windows screen does before anything is painted.
        SDL_FillRect(o.surface, nullptr, 0);
    }
    m_direct = m_outputs.size() == 1 && surface_fits(m_outputs.front());
    if (!m_direct) m_shadow.assign(static_cast<size_t>(m_screen.width) * m_screen.height, 0u);
    return true;
}

bool SdlDisplay::share_with_x_server() {
#if defined(SDL_VIDEO_DRIVER_X11)
    std::vector<unsigned long> windows;
    for (const Output& o : m_outputs) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(o.window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
        windows.push_back(info.info.x11.window);
    }
    m_shared = sdl::X11SharedScreen::create(sdl::x11_connection(m_outputs.front().window), m_screen);
    if (!m_shared) return false;
    for (size_t i = 0; i < m_outputs.size(); ++i) m_outputs[i].x11_window = windows[i];
    // A new screen starts black, as the Windows screen does before anything is painted.
    for (int y = 0; y < m_screen.height; ++y) std::fill_n(m_shared->pixels() + static_cast<size_t>(y) * m_shared->pitch(), m_screen.width, 0u);
    return true;
#else
    return false;
#endif
}

// SDL has dropped a window surface (the window reported a size change). A framebuffer of
// our own keeps the screen, to be shown again; a window surface the host drew into itself
// comes back black, and the host is told to paint the screen anew, as Windows repaints every
// window when the display's contents are lost.
void SdlDisplay::replace_surface(Output& o) {
    if (m_shared) return;
    o.surface = SDL_GetWindowSurface(o.window);
    if (!m_direct) return;
    m_lost = true;
    if (surface_fits(o)) {
        SDL_FillRect(o.surface, nullptr, 0);
        return;
    }
    // The new surface does not match the screen (a window manager made the window smaller, or
    // another format): from now on the host draws into a framebuffer of our own.
    m_direct = false;
    m_shadow.assign(static_cast<size_t>(m_screen.width) * m_screen.height, 0u);
}

Surface SdlDisplay::surface() {
    if (m_shared) return {m_shared->pixels(), m_screen.width, m_screen.height, m_shared->pitch()};
    if (!m_direct) return {m_shadow.data(), m_screen.width, m_screen.height, m_screen.width};
    SDL_Surface* s = m_outputs.front().surface;
    return {static_cast<uint32_t*>(s->pixels), m_screen.width, m_screen.height, s->pitch / 4};
}

bool SdlDisplay::show(Output& o, std::span<const Rect> changed) {
    m_drained = false;
    if (m_shared) {
        for (const Rect& r : changed)
            if (const Rect c = r.intersect(o.area); !c.empty())
                m_shared->put(o.x11_window, c, c.left - o.area.left, c.top - o.area.top);
        return true;
    }
    if (!o.surface) return true;
    const Rect shown = Rect::from_size(o.area.left, o.area.top, std::min(o.area.width(), o.surface->w),
                                       std::min(o.area.height(), o.surface->h));
    const Surface screen = surface();
    m_update_rects.clear();
    for (const Rect& r : changed) {
        const Rect c = r.intersect(shown);
        if (c.empty()) continue;
        const int x = c.left - o.area.left;
        const int y = c.top - o.area.top;
        if (!m_direct) {
            uint8_t* dst = static_cast<uint8_t*>(o.surface->pixels) + y * o.surface->pitch + x * o.surface->format->BytesPerPixel;
            SDL_ConvertPixels(c.width(), c.height(), SDL_PIXELFORMAT_RGB888, screen.row(c.top) + c.left,
                              screen.pitch * 4, o.surface->format->format, dst, o.surface->pitch);
        }
        m_update_rects.push_back({x, y, c.width(), c.height()});
    }
    return m_update_rects.empty() ||
           SDL_UpdateWindowSurfaceRects(o.window, m_update_rects.data(), static_cast<int>(m_update_rects.size())) == 0;
}

void SdlDisplay::present_to(Output& o, std::span<const Rect> changed) {
    if (m_shared) {
        show(o, changed);
        m_shared->finish();
        return;
    }
    if (!o.surface || show(o, changed)) return;
    // SDL refuses a surface it has dropped; the size change that dropped it is still queued.
    replace_surface(o);
    if (!m_direct && o.surface) show_all(o);
}

void SdlDisplay::present(std::span<const Rect> changed) {
    if (changed.empty()) return;
    if (m_shared) {
        // Every window's part first, then one wait until the server has read them all.
        for (Output& o : m_outputs) show(o, changed);
        m_shared->finish();
        return;
    }
    for (Output& o : m_outputs) present_to(o, changed);
}

void SdlDisplay::set_input_grab(bool grab) {
    if (grab == m_grab) return;
    m_grab = grab;
    if (!m_outputs.empty()) apply_input_grab();
}

void SdlDisplay::apply_input_grab() {
    m_drained = false;
    SDL_Window* primary = m_outputs.front().window;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (::Display* x = sdl::x11_connection(primary)) {
        // The lock hears of its windows being covered or losing the focus through the X
        // events SDL's pump takes in.
        SDL_EventState(SDL_SYSWMEVENT, m_grab ? SDL_ENABLE : SDL_DISABLE);
        m_lock.reset();
        if (!m_grab) return;
        // FIXME: windows shown before the desktop was held stay in the window manager's
        // hands, which may refuse to raise them; only the grabs and the focus are sure then.
        std::vector<unsigned long> windows;  // the primary monitor's first: it takes the focus
        for (const Output& o : m_outputs) windows.push_back(sdl::x11_window(o.window));
        m_lock = std::make_unique<sdl::X11Lock>(x, std::move(windows), m_clock.now_ms());
        return;
    }
#endif
    // Elsewhere (Wayland) no program can take the desktop's input. SDL's grab applies only
    // while the window has the focus and does not say when the desktop refuses it, so this is
    // a request and nothing more; its mouse grab keeps the pointer inside one window, so with a
    // window per monitor only the keyboard is asked for.
    if (m_grab) warn_once_if_unheld();
    if (m_outputs.size() == 1) SDL_SetWindowGrab(primary, m_grab ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowKeyboardGrab(primary, m_grab ? SDL_TRUE : SDL_FALSE);
}

// On Wayland no client can take the desktop's input for itself: the compositor decides who
// gets keys and may switch away at any time. A saver that asks to hold the desktop is there
// a deterrent only, and people are told so once, with what to pair it with.
void SdlDisplay::warn_once_if_unheld() {
    if (m_warned_unheld) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "wayland") return;
    m_warned_unheld = true;
    report("on Wayland no program can hold all input, so the password only deters; pair the saver with "
           "the compositor's own lock (on sway, swaylock)");
}

bool SdlDisplay::sleep_for_input(int timeout_ms) {
    if (m_x11_socket < 0) return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0 || SDL_WasInit(SDL_INIT_VIDEO);
    pollfd p{m_x11_socket, POLLIN, 0};
    // A signal (SIGTERM, SIGINT) ends the sleep too; SDL turns it into SDL_QUIT on the pump.
    if (poll(&p, 1, timeout_ms) < 0 && errno != EINTR) return false;
    return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

std::optional<InputEvent> SdlDisplay::wait_event(std::optional<uint64_t> deadline_ms) {
    SDL_Event e;
    bool pumped = false;  // SDL's pump has run in this call
    for (;;) {
        if (m_lost) {
            m_lost = false;
            return InputEvent{.kind = InputKind::ScreenLost};
        }
        // What SDL already holds comes first, even when the deadline has passed, so input is
        // never starved by a busy timer. Taking it does not pump SDL's events again: a round
        // of the pump costs system calls, and the loop asks here several times a tick.
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            m_drained = false;  // translating may talk to the X server (an expose presents)
            if (auto event = translate(e)) return event;
        }
        const uint64_t now = m_clock.now_ms();
        if (m_lock && m_lock->run(now)) m_drained = false;
        int timeout = -1;
        if (deadline_ms)
            timeout = static_cast<int>(std::min<uint64_t>(*deadline_ms > now ? *deadline_ms - now : 0, INT_MAX));
        // The lock's own work (a grab to ask for again) may end a sleep early; the loop then
        // goes on waiting for the caller's deadline.
        const std::optional<uint64_t> lock_due = m_lock ? m_lock->deadline() : std::nullopt;
        if (lock_due && timeout != 0) {
            const int lock_timeout = static_cast<int>(std::min<uint64_t>(*lock_due > now ? *lock_due - now : 0, INT_MAX));
            if (timeout < 0 || lock_timeout < timeout) timeout = lock_timeout;
        }
        if (timeout == 0) {
            // Only a look at what has arrived: one round of the pump, always, so that a loop
            // that only ever looks still sees its input.
            if (pumped) return std::nullopt;
        } else if (m_drained) {
            // Nothing can wait unseen in a queue, so sleeping on the connection is safe. An
            // error means the desktop is gone, and sleeping again would spin.
            if (!sleep_for_input(timeout)) return InputEvent{.kind = InputKind::Quit};
        }
        SDL_PumpEvents();
        pumped = true;
        m_drained = true;
    }
}

Output* SdlDisplay::output_of(Uint32 window_id) {
    for (Output& o : m_outputs)
        if (SDL_GetWindowID(o.window) == window_id) return &o;
    return nullptr;
}

// Mouse positions come relative to the window they happened in, and are turned into
// positions on the host's screen. SDL also reports a motion of no distance when the window
// appears under the mouse; it is passed on, as Windows sends a mouse move when a window
// appears under the cursor.
std::optional<InputEvent> SdlDisplay::mouse_event(InputKind kind, Uint32 window_id, int x, int y, MouseButton button) {
    if (const Output* o = output_of(window_id)) {
        x += o->area.left;
        y += o->area.top;
    }
    m_cursor = {x, y};
    return InputEvent{.kind = kind, .x = x, .y = y, .button = button};
}

// The keyboard focus went from one of our windows to another (the pointer crossed to the next
// monitor): the desktop took nothing away. The focus it moves to is known once SDL has taken
// in the rest of what the desktop sent with the loss.
bool SdlDisplay::focus_stays_with_us(const Output& losing) {
    if (m_outputs.size() == 1) return false;
    SDL_PumpEvents();
    m_drained = false;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    for (Output& o : m_outputs)
        if (o.window == focus && &o != &losing) {
            o.focused = true;  // its own FOCUS_GAINED, queued behind, then says nothing new
            return true;
        }
    return false;
}

std::optional<InputEvent> SdlDisplay::window_event(const SDL_WindowEvent& e) {
    Output* o = output_of(e.windowID);
    if (!o) return std::nullopt;
    const auto any_focused = [this] {
        return std::any_of(m_outputs.begin(), m_outputs.end(), [](const Output& w) { return w.focused; });
    };
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        grabs_dropped();
        o->focused = false;
        if (any_focused() || focus_stays_with_us(*o)) return std::nullopt;
        // While the lock holds the keyboard every key still comes here, and the focus is taken
        // back at once: the program has not been switched away from.
        if (m_lock && m_lock->holds_keyboard()) return std::nullopt;
        return InputEvent{.kind = InputKind::FocusLost};
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        grabs_dropped();
        const bool had_focus = any_focused();
        o->focused = true;
        if (had_focus) return std::nullopt;
        return InputEvent{.kind = InputKind::FocusGained};
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL has dropped the old window surface; the screen itself keeps its size, and what
        // fits of it is shown in the new one.
        replace_surface(*o);
        if (!m_lost) {
            if (o->surface || m_shared) present_to(*o, std::span<const Rect>(&o->area, 1));
            return std::nullopt;
        }
        m_lost = false;
        return InputEvent{.kind = InputKind::ScreenLost};
    case SDL_WINDOWEVENT_CLOSE:
        // The desktop asks a window to close. A held desktop is given back only by the program
        // itself; signals still end it.
        if (m_grab) return std::nullopt;
        return InputEvent{.kind = InputKind::Quit};
    case SDL_WINDOWEVENT_EXPOSED:
        // The desktop lost what the window showed (it was covered or has just appeared).
        present_to(*o, std::span<const Rect>(&o->area, 1));
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<InputEvent> SdlDisplay::translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: return mouse_event(InputKind::MouseMove, e.motion.windowID, e.motion.x, e.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const InputKind kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
        const auto& b = e.button;
        switch (b.button) {
        case SDL_BUTTON_LEFT: return mouse_event(kind, b.windowID, b.x, b.y, MouseButton::Left);
        case SDL_BUTTON_RIGHT: return mouse_event(kind, b.windowID, b.x, b.y, MouseButton::Right);
        case SDL_BUTTON_MIDDLE: return mouse_event(kind, b.windowID, b.x, b.y, MouseButton::Middle);
        default: return std::nullopt;  // a Windows 3.1 mouse has three buttons at most
        }
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& k = e.key.keysym;
        InputEvent event{.kind = e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp};
        event.vk = sdl::virtual_key(k.sym);
        event.scan = static_cast<uint8_t>(k.scancode & 0xFF);
        if (e.type == SDL_KEYDOWN) event.ch = sdl::typed_char(k.sym, k.mod);
        return event;
    }
    case SDL_WINDOWEVENT: return window_event(e.window);
    case SDL_QUIT: return InputEvent{.kind = InputKind::Quit};  // SIGTERM and SIGINT
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWMEVENT:
        if (m_lock && e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
            m_lock->handle(e.syswm.msg->msg.x11.event, m_clock.now_ms()))
            m_drained = false;
        return std::nullopt;
#endif
    default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<Display> make_sdl_display() { return std::make_unique<SdlDisplay>(); }

}  // namespace host
