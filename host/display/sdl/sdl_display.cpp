#include "host/display/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/diag.h"
#include "host/display/sdl/keymap.h"

namespace host {

namespace {

// SDL's stand-in drivers draw nowhere. SDL falls back to them silently when no desktop can be
// reached, so a saver started without DISPLAY would run invisibly and never wake; they count
// as a display only when a person names them in SDL_VIDEODRIVER (which may list several).
bool is_invisible_driver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool driver_requested(std::string_view driver) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (!env) return false;
    std::string_view list = env;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// No desktop is named at all. SDL would then try Wayland's default socket, whose library
// prints a complaint of its own when XDG_RUNTIME_DIR is unset, and end on an invisible driver;
// a person is better served by one line that says what to set.
bool no_desktop_named() {
    return !env_set("SDL_VIDEODRIVER") && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY") &&
           !env_set("WAYLAND_SOCKET");
}

std::string no_display_reason() {
    std::string reason = "no display could be opened";
    const char* sdl_error = SDL_GetError();
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
        reason += " (set DISPLAY or WAYLAND_DISPLAY)";
    else if (sdl_error && *sdl_error)
        reason += std::string(" (") + sdl_error + ")";
    return reason;
}

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override;

    bool open(Presentation presentation, Size desktop, std::string& error) override;
    Size screen_size() const override { return m_screen; }
    Surface surface() override { return {m_pixels.data(), m_screen.width, m_screen.height, m_screen.width}; }
    void present(std::span<const Rect> changed) override;
    std::optional<InputEvent> wait_event(std::optional<uint64_t> deadline_ms) override;
    Point cursor_pos() const override { return m_cursor; }
    void set_cursor_visible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    void set_input_grab(bool grab) override;
    Clock& clock() override { return m_clock; }

private:
    bool create_window(Presentation presentation, Size desktop, std::string& error);
    bool attach_surface(std::string& error);
    void present_all() {
        const Rect all = Rect::from_size(0, 0, m_screen.width, m_screen.height);
        present(std::span<const Rect>(&all, 1));
    }
    std::optional<InputEvent> translate(const SDL_Event& e);
    std::optional<InputEvent> mouse_event(InputKind kind, int x, int y, MouseButton button = MouseButton::Left);

    RealClock m_clock;
    bool m_sdl_started = false;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_window_surface = nullptr;
    Size m_screen;
    // The host's framebuffer. It is ours rather than the window surface's, because SDL frees
    // and remakes the window surface whenever the window reports a size change, and X11
    // reports one (of the same size) just after the window appears; the host would be left
    // drawing into freed pixels. Present copies the changed rectangles across, one memcpy a
    // row when the formats agree.
    std::vector<uint32_t> m_pixels;
    std::vector<SDL_Rect> m_update_rects;
    Point m_cursor;
};

SdlDisplay::~SdlDisplay() {
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_sdl_started) SDL_Quit();
}

bool SdlDisplay::open(Presentation presentation, Size desktop, std::string& error) {
    if (m_sdl_started) {
        error = "the display is already open";
        return false;
    }
    if (no_desktop_named()) {
        error = no_display_reason();
        return false;
    }
    // By default SDL keeps the desktop's own saver and monitor power-off from starting while
    // a window is open; a screen saver must not stop them.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without acceleration the window surface goes straight to the X server through shared
    // memory, instead of through a texture of a software GL renderer, many times slower.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = no_display_reason();
        return false;
    }
    m_sdl_started = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (is_invisible_driver(driver) && !driver_requested(driver))) {
        SDL_ClearError();
        error = no_display_reason();
        return false;
    }
    return create_window(presentation, desktop, error) && attach_surface(error);
}

bool SdlDisplay::create_window(Presentation presentation, Size desktop, std::string& error) {
    if (presentation == Presentation::FullScreen) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) != 0) {
            error = std::string("the screen's size is unknown: ") + SDL_GetError();
            return false;
        }
        // A window at the screen's bounds, borderless as well as full screen: with no window
        // manager (a bare X server) a full-screen request alone leaves the window at its
        // windowed size.
        m_window = SDL_CreateWindow(module_name().c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                                    SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
        m_screen = {bounds.w, bounds.h};
    } else {
        m_window = SDL_CreateWindow(module_name().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    desktop.width, desktop.height, 0);
        m_screen = desktop;
    }
    if (!m_window) {
        error = std::string("the window could not be made: ") + SDL_GetError();
        return false;
    }
    // The cursor is where the mouse already is; the host's screen is the window's contents.
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(m_window, &wx, &wy);
    m_cursor = {gx - wx, gy - wy};
    // Characters come from the keys themselves (see keymap.cpp), so SDL's text input and its
    // input method are not needed.
    SDL_StopTextInput();
    return true;
}

bool SdlDisplay::attach_surface(std::string& error) {
    m_window_surface = SDL_GetWindowSurface(m_window);
    if (!m_window_surface) {
        error = std::string("the window has no framebuffer: ") + SDL_GetError();
        return false;
    }
    // A new screen starts black, as the Windows screen does before anything is painted.
    m_pixels.assign(static_cast<size_t>(m_screen.width) * m_screen.height, 0u);
    return true;
}

void SdlDisplay::present(std::span<const Rect> changed) {
    if (!m_window_surface || changed.empty()) return;
    const Rect bounds = Rect::from_size(0, 0, std::min(m_screen.width, m_window_surface->w),
                                        std::min(m_screen.height, m_window_surface->h));
    const Surface screen = surface();
    m_update_rects.clear();
    for (const Rect& r : changed) {
        const Rect c = r.intersect(bounds);
        if (c.empty()) continue;
        uint8_t* dst = static_cast<uint8_t*>(m_window_surface->pixels) + c.top * m_window_surface->pitch +
                       c.left * m_window_surface->format->BytesPerPixel;
        SDL_ConvertPixels(c.width(), c.height(), SDL_PIXELFORMAT_RGB888, screen.row(c.top) + c.left, screen.pitch * 4,
                          m_window_surface->format->format, dst, m_window_surface->pitch);
        m_update_rects.push_back({c.left, c.top, c.width(), c.height()});
    }
    if (!m_update_rects.empty())
        SDL_UpdateWindowSurfaceRects(m_window, m_update_rects.data(), static_cast<int>(m_update_rects.size()));
}

void SdlDisplay::set_input_grab(bool grab) {
    if (!m_window) return;
    // SDL applies a grab only while the window has the focus and does not say when the desktop
    // refuses one, so this is a request and nothing more.
    SDL_SetWindowGrab(m_window, grab ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowKeyboardGrab(m_window, grab ? SDL_TRUE : SDL_FALSE);
}

std::optional<InputEvent> SdlDisplay::wait_event(std::optional<uint64_t> deadline_ms) {
    SDL_Event e;
    for (;;) {
        // What is already queued comes first, even when the deadline has passed, so input is
        // never starved by a busy timer.
        while (SDL_PollEvent(&e))
            if (auto event = translate(e)) return event;
        if (!deadline_ms) {
            // An error here means the video subsystem is gone; waiting again would spin.
            if (!SDL_WaitEvent(&e)) return InputEvent{.kind = InputKind::Quit};
        } else {
            const uint64_t now = m_clock.now_ms();
            if (now >= *deadline_ms) return std::nullopt;
            const uint64_t wait = std::min<uint64_t>(*deadline_ms - now, INT_MAX);
            if (!SDL_WaitEventTimeout(&e, static_cast<int>(wait))) continue;
        }
        if (auto event = translate(e)) return event;
    }
}

// SDL also reports a motion of no distance when the window appears under the mouse; it is
// passed on, as Windows sends a mouse move when a window appears under the cursor.
std::optional<InputEvent> SdlDisplay::mouse_event(InputKind kind, int x, int y, MouseButton button) {
    m_cursor = {x, y};
    return InputEvent{.kind = kind, .x = x, .y = y, .button = button};
}

std::optional<InputEvent> SdlDisplay::translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEMOTION: return mouse_event(InputKind::MouseMove, e.motion.x, e.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const InputKind kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: return mouse_event(kind, e.button.x, e.button.y, MouseButton::Left);
        case SDL_BUTTON_RIGHT: return mouse_event(kind, e.button.x, e.button.y, MouseButton::Right);
        case SDL_BUTTON_MIDDLE: return mouse_event(kind, e.button.x, e.button.y, MouseButton::Middle);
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
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: return InputEvent{.kind = InputKind::FocusLost};
        case SDL_WINDOWEVENT_FOCUS_GAINED: return InputEvent{.kind = InputKind::FocusGained};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL has dropped the old window surface; the screen itself keeps its size, and
            // what fits of it is shown in the new one.
            m_window_surface = SDL_GetWindowSurface(m_window);
            present_all();
            return std::nullopt;
        case SDL_WINDOWEVENT_EXPOSED:
            // The desktop lost what the window showed (it was covered or has just appeared).
            present_all();
            return std::nullopt;
        default: return std::nullopt;
        }
    case SDL_QUIT: return InputEvent{.kind = InputKind::Quit};  // also SIGTERM and SIGINT
    default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<Display> make_sdl_display() { return std::make_unique<SdlDisplay>(); }

}  // namespace host
