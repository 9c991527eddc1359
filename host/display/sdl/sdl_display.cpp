#include "host/display/sdl/sdl_display.h"
#include "host/display/sdl/sdl_display_impl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/display/quit_signals.h"
#include "host/display/sdl/desktop.h"
#include "host/display/sdl/wayland_seat.h"
#include "host/display/sdl/x11_bell.h"
#include "host/display/sdl/x11_lock.h"
#include "host/display/sdl/x11_resources.h"
#include "host/display/x11/shared_screen.h"
#include "host/kernel/diag.h"

namespace host::sdl {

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
#if defined(SDL_VIDEO_DRIVER_X11)
    // Known before the windows are made: a desktop in a window is a 96-dpi desktop, as much
    // larger as its dialogs.
    if (std::string_view(driver) == "x11") m_scale = sdl::x11_default_display_scale();
#endif
    if (presentation == Presentation::Windowed) desktop = {desktop.width * m_scale, desktop.height * m_scale};
    if (!create_windows(presentation, desktop, error) || !attach_surfaces(error)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (::Display* x = sdl::x11_connection(m_outputs.front().window)) {
        m_x11_socket = ConnectionNumber(x);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
#endif
    // Only X11 is sure to ask for a window's contents once it can be seen.
    if (m_x11_socket < 0)
        for (Output& o : m_outputs) o.exposed = true;
    if (m_grab && !m_lock) apply_input_grab();
    return true;
}

// One borderless window at each monitor's bounds, the host's screen being their union. A
// borderless window at the bounds covers a bare X server, where nobody would answer a
// full-screen request; under a window manager each is also asked for full screen before it
// appears, so that panels and docks go behind it. A held desktop's windows are kept by the
// display itself, out of any window manager's hands. So are the windows on Xwayland under a
// Wayland compositor: its window manager puts every full-screen window on the output it
// chooses, whatever the window's place, and several of them on one output; a window kept out
// of its hands stays at its monitor's bounds, and as that manager gives such a window no
// focus, its keys come through the grabs of the lock's connection (apply_input_grab).
// FIXME: Xwayland tells no X client when the compositor gives the keyboard to a Wayland
// window, so no FocusLost is reported then: the keys go to that window, and only the mouse
// still reaches ours.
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
        if (m_outputs.size() == 1) m_keys_by_grab = m_compositor_wm = sdl::compositor_manages_x11(o.window);
        ::Display* x = m_grab || m_keys_by_grab ? sdl::x11_connection(o.window) : nullptr;
        if (x)
            sdl::X11Lock::prepare_window(x, sdl::x11_window(o.window));
        else if (sdl::window_manager_present(o.window))
            sdl::ask_for_full_screen(o.window);
    }
    m_origin = {all.left, all.top};
    // A held desktop is held before its windows appear: the grabs are taken first, so there
    // is no moment at which they are on the screen and another program could take the input.
    if ((m_grab || m_keys_by_grab) && sdl::x11_connection(m_outputs.front().window)) apply_input_grab(false);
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
        m_compositor_wm = sdl::compositor_manages_x11(o.window);
        m_screen = desktop;
        m_primary = o.area;
        // The cursor is where the mouse already is; the host's screen is the window's contents.
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(o.window, &wx, &wy);
        m_cursor = {gx - wx, gy - wy};
    }
    // On X11 characters come from the X server's key events (see x11_keys.cpp), and SDL's text
    // input is not needed. Elsewhere (Wayland) SDL makes them by the user's layout and compose
    // table, and sends them as text.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "x11")
        SDL_StopTextInput();
    else
        SDL_StartTextInput();
    return true;
}

bool SdlDisplay::surface_fits(const Output& o) const {
    return o.surface && o.surface->format->format == SDL_PIXELFORMAT_RGB888 && o.surface->w == m_screen.width &&
           o.surface->h == m_screen.height && o.surface->pitch % 4 == 0;
}

bool SdlDisplay::attach_surfaces(std::string& error) {
    if (share_with_x_server()) return true;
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
    if (!m_direct) m_shadow.assign(pixel_count(m_screen.width, m_screen.height), 0u);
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
    m_shared = x11::SharedScreen::create(sdl::x11_connection(m_outputs.front().window), m_screen);
    if (!m_shared) return false;
    for (size_t i = 0; i < m_outputs.size(); ++i) m_outputs[i].x11_window = windows[i];
    // A new screen starts black, as the Windows screen does before anything is painted: the
    // kernel gives a new segment zeroed, so it is not filled again.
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
    m_shadow.assign(pixel_count(m_screen.width, m_screen.height), 0u);
}

Surface SdlDisplay::surface() {
    if (m_shared) return {m_shared->pixels(), m_screen.width, m_screen.height, m_shared->pitch()};
    if (!m_direct) return {m_shadow.data(), m_screen.width, m_screen.height, m_screen.width};
    SDL_Surface* s = m_outputs.front().surface;
    return {static_cast<uint32_t*>(s->pixels), m_screen.width, m_screen.height, s->pitch / 4};
}

void SdlDisplay::put_copies(Output& o, std::span<const Rect> changed) {
    for (const Rect& r : changed)
        if (const Rect c = r.intersect(o.area); !c.empty())
            m_shared->put_copy(o.x11_window, c, c.left - o.area.left, c.top - o.area.top);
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
    if (!o.exposed) return;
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
        // A small change (a caret's blink, a control) goes in the requests themselves, and
        // nothing waits for the server: the blink then costs no wake-up of its own.
        uint64_t pixels = 0;
        for (const Rect& r : changed) pixels += static_cast<uint64_t>(r.area());
        if (pixels <= kCopiedPresent) {
            for (Output& o : m_outputs)
                if (o.exposed) put_copies(o, changed);
            m_shared->flush();
            return;
        }
        // Every window's part first, then one wait until the server has read them all.
        bool shown = false;
        for (Output& o : m_outputs)
            if (o.exposed) {
                show(o, changed);
                shown = true;
            }
        if (shown) m_shared->finish();
        return;
    }
    for (Output& o : m_outputs) present_to(o, changed);
}

void SdlDisplay::take_focus() {
    if (!m_outputs.empty()) sdl::take_focus(m_outputs.front().window);
}

void SdlDisplay::set_input_grab(bool grab) {
    if (grab == m_grab) return;
    m_grab = grab;
    if (!m_outputs.empty()) apply_input_grab();
}

void SdlDisplay::apply_input_grab(bool shown) {
    m_drained = false;
    SDL_Window* primary = m_outputs.front().window;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (::Display* x = sdl::x11_connection(primary)) {
        if (m_grab) warn_once_if_unheld();
        // Windows that get their keys through the grabs keep them, held or not.
        if (m_keys_by_grab && m_lock) return;
        m_lock.reset();
        if (!m_grab && !m_keys_by_grab) return;
        if (shown) {
            // A desktop in a window starts where the window's contents are now.
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(primary, &wx, &wy);
            m_origin = {wx - m_outputs.front().area.left, wy - m_outputs.front().area.top};
        }
        // FIXME: windows shown before the desktop was held stay in the window manager's
        // hands, which may refuse to raise them; only the grabs and the focus are sure then.
        std::vector<unsigned long> windows;  // the primary monitor's first: it takes the focus
        for (const Output& o : m_outputs) windows.push_back(sdl::x11_window(o.window));
        m_lock = sdl::X11Lock::take(x, std::move(windows), m_origin, m_clock.now_ms(),
                                    m_compositor_wm ? sdl::FocusOwner::Compositor : sdl::FocusOwner::Lock);
        if (!m_lock && !m_warned_unlocked) {
            m_warned_unlocked = true;
            report(std::string(m_grab ? "the desktop cannot be held" : "no key can reach the windows") +
                   ": the X server refused a second connection");
        }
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
// gets keys and may switch away at any time. Through its Xwayland the X grabs hold only the
// other X clients. A program that asks to hold the desktop is there a deterrent only, and
// people are told so once, with what to pair it with.
void SdlDisplay::warn_once_if_unheld() {
    if (m_warned_unheld) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!m_compositor_wm && (!driver || std::string_view(driver) != "wayland")) return;
    m_warned_unheld = true;
    report("on Wayland no program can hold all input, so holding the desktop only deters; pair the program "
           "with the compositor's own lock (on sway, swaylock)");
}

}  // namespace host::sdl

namespace host {

std::unique_ptr<Display> make_sdl_display() { return std::make_unique<sdl::SdlDisplay>(); }

}  // namespace host
