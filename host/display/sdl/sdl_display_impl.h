// The SDL display's class, shared by the files that implement it: sdl_display.cpp opens
// the windows and shows the framebuffer, sdl_events.cpp waits for and translates the
// desktop's events.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/display/display.h"
#include "host/display/sdl/x11_bell.h"
#include "host/display/sdl/x11_lock.h"
#include "host/display/x11/shared_screen.h"
#include "host/display/xkb/keys.h"

namespace host::sdl {

// One window of the display: a monitor's full-screen window, or the window that shows a
// desktop of the host's own. `area` is the part of the host's screen it shows.
struct Output {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    unsigned long x11_window = 0;  // the X window, when the screen is shared with the X server
    Rect area;
    bool focused = false;
    // The desktop has asked for the window's contents (on X11, its first Expose, which comes
    // once the window can be seen; what is put into it before then may be lost). Until then
    // presents leave it out, and that first request shows it whole, so a new window is
    // presented once.
    bool exposed = false;
};

class SdlDisplay final : public Display {
public:
    ~SdlDisplay() override;

    bool open(Presentation presentation, Size desktop, std::string& error) override;
    Size screen_size() const override { return m_screen; }
    int scale() const override { return m_scale; }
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
    void take_focus() override;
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
    // Puts the changed parts of a shared screen into the output's window by copy.
    void put_copies(Output& output, std::span<const Rect> changed);
    // Presents of a shared screen up to this many pixels go by copy (64 KiB of pixels).
    static constexpr uint64_t kCopiedPresent = 16 * 1024;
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
    // `shown`: the windows are on the screen already; before they are, only the grabs are taken.
    void apply_input_grab(bool shown = true);
    // The character a key typed off X11, from the text SDL sends after it; 0 for none.
    uint8_t text_of_key(const SDL_Keysym& k);
    // The input the lock's connection brought, if any, as the display's own.
    std::optional<InputEvent> lock_input();

    RealClock m_clock;
    bool m_sdl_started = false;
    // Full screen, one window per monitor, the primary one first; windowed, one window.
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
    std::unique_ptr<x11::SharedScreen> m_shared;
    bool m_lost = false;  // the screen's contents are gone and the host has not been told yet
    // The X connection's socket, or -1 off X11. The display sleeps on it itself rather than
    // in SDL_WaitEvent: while SDL waits, every event it takes in makes it send a wake-up
    // message to its window over a second connection, and one still on its way when the
    // window is destroyed is refused by the X server, which ends the process.
    int m_x11_socket = -1;
    // The desktop's scale (Display::scale): from the X resources on X11, 1 on Wayland, whose
    // compositor scales our pixels itself.
    int m_scale = 1;
    // True while SDL's pump has taken in everything the desktop sent and nothing has talked to
    // the X server since (a reply read can queue events that the socket no longer shows).
    bool m_drained = false;
    std::vector<SDL_Rect> m_update_rects;
    Point m_cursor;
    // Where the host's screen starts on the desktop (the union of the monitors' bounds).
    Point m_origin;
    // The desktop is to be held (set_input_grab), and on X11 the lock that holds it, on a
    // connection of its own whose socket the display sleeps on too.
    bool m_grab = false;
    std::unique_ptr<sdl::X11Lock> m_lock;
    // On Xwayland under a Wayland compositor's window manager, which keeps the X focus its
    // own: the lock never takes it, and the full-screen windows, which that manager gives
    // none, take their keys through the lock's grabs whether the desktop is held or not.
    bool m_compositor_wm = false;
    bool m_keys_by_grab = false;
    bool m_warned_unlocked = false;
    // On X11 keys are read from the X server's own key events (SDL passes them on as
    // SDL_SYSWMEVENT, the lock's connection while it holds the keyboard), by the user's
    // layout, through this one composer; SDL's key events then go unused.
    xkb::Composer m_composer;
    bool m_warned_unheld = false;
};

}  // namespace host::sdl
