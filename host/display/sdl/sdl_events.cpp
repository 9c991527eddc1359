#include "host/display/sdl/sdl_display_impl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>

#include "host/display/quit_signals.h"
#include "host/display/sdl/keymap.h"
#include "host/display/sdl/x11_keys.h"
#include "host/text/ansi.h"

namespace host::sdl {

namespace {

// Whether data from the X server waits on either socket (-1: none), unread.
bool readable(int socket, int other = -1) {
    pollfd p[2] = {{socket, POLLIN, 0}, {other, POLLIN, 0}};
    return poll(p, other >= 0 ? 2 : 1, 0) != 0;  // an error too: the pump will see it
}

}  // namespace

bool SdlDisplay::sleep_for_input(int timeout_ms) {
    if (m_x11_socket < 0) return SDL_WaitEventTimeout(nullptr, timeout_ms) != 0 || SDL_WasInit(SDL_INIT_VIDEO);
    pollfd p[2] = {{m_x11_socket, POLLIN, 0}, {m_lock ? m_lock->socket() : -1, POLLIN, 0}};
    // A signal (SIGTERM, SIGINT) ends the sleep too; SDL turns it into SDL_QUIT on the pump.
    if (poll(p, m_lock ? 2 : 1, timeout_ms) < 0 && errno != EINTR) return false;
    constexpr short gone = POLLERR | POLLHUP | POLLNVAL;
    return (p[0].revents & gone) == 0 && (p[1].revents & gone) == 0;
}

// SDL sends the text a key typed right after the key itself, in the ANSI set when it has it.
uint8_t SdlDisplay::text_of_key(const SDL_Keysym& k) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT) {
        // No text comes for the control keys, nor for a dead key waiting for the next.
        return static_cast<uint8_t>(sdl::control_char(k.sym, k.mod));
    }
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    const char32_t c = text::single_utf8_char(next.text.text);
    if (const uint8_t ansi = c ? text::ansi_of_unicode(c) : 0) return ansi;
    // A character the ANSI set does not have is refused aloud, never dropped in silence.
    bell();
    return 0;
}

std::optional<InputEvent> SdlDisplay::lock_input() {
    bool refused = false;
    std::optional<InputEvent> event = m_lock->next_input(m_clock.now_ms(), m_composer, refused);
    if (!event) return std::nullopt;
    // A character the ANSI set does not have is refused aloud, never dropped in silence.
    if (refused) bell();
    if (event->kind == InputKind::MouseMove || event->kind == InputKind::ButtonDown ||
        event->kind == InputKind::ButtonUp)
        m_cursor = {event->x, event->y};
    return event;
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
        // A look at what has arrived (the deadline has passed), which the loop makes several
        // times a tick, finds nothing without reading either connection when nothing can wait
        // unseen: both queues were left empty, nothing has talked to the server since, no quit
        // signal waits for SDL to turn it into its event, and the sockets have no data.
        if (!pumped && deadline_ms) {
            const uint64_t now = m_clock.now_ms();
            if (*deadline_ms <= now && nothing_arrived(now)) return std::nullopt;
        }
        // While the desktop is held, its input comes on the lock's connection.
        if (m_lock)
            if (auto event = lock_input()) return event;
        const uint64_t now = m_clock.now_ms();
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
            // Only a look at what has arrived: one round of the pump at most, and none when
            // nothing can have come since the last (a round costs several reads of the
            // connection). A wait that sleeps still ends in a round, which also lets SDL finish
            // what it holds back on a clock of its own (a focus change it waits to see
            // confirmed).
            if (pumped || nothing_arrived(now)) return std::nullopt;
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

bool SdlDisplay::nothing_arrived(uint64_t now_ms) {
    if (!m_drained || m_x11_socket < 0 || quit_signal() != 0 || now_ms < m_focus_held_until) return false;
    if (m_lock && !m_lock->quiet(now_ms)) return false;
    // A loop makes its looks in bursts (a dialog's loop three within a few microseconds of
    // one another after each tick); the sockets are asked once in a millisecond. What comes
    // in that millisecond after they were asked is found by the next wait, which sleeps on
    // both sockets, or by the next look in a later millisecond.
    if (m_quiet_at == now_ms) return true;
    if (readable(m_x11_socket, m_lock ? m_lock->socket() : -1)) return false;
    m_quiet_at = now_ms;
    return true;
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
        o->focused = false;
        if (any_focused() || focus_stays_with_us(*o)) return std::nullopt;
        // While the lock holds the keyboard every key still comes here, and the focus is taken
        // back at once: the program has not been switched away from.
        if (m_grab && m_lock && m_lock->holds_keyboard()) return std::nullopt;
        return InputEvent{.kind = InputKind::FocusLost};
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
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
        o->exposed = true;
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
        if (m_x11_socket >= 0) return std::nullopt;  // read from the X server's own events
        const SDL_Keysym& k = e.key.keysym;
        InputEvent event{.kind = e.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp};
        event.vk = sdl::virtual_key(k.sym);
        // A key whose layout types no Latin letter or digit is named by its place.
        if (event.vk == 0xFF) event.vk = sdl::virtual_key_at(k.scancode);
        event.scan = static_cast<uint8_t>(k.scancode & 0xFF);
        if (e.type == SDL_KEYDOWN) event.ch = static_cast<char>(text_of_key(k));
        return event;
    }
    case SDL_WINDOWEVENT: return window_event(e.window);
    case SDL_QUIT: return InputEvent{.kind = InputKind::Quit};  // SIGTERM and SIGINT
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWMEVENT: {
        if (!e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
        XEvent& x = e.syswm.msg->msg.x11.event;
        // A focus change SDL may hold back for a while (see m_focus_held_until).
        if (x.type == FocusIn || x.type == FocusOut) m_focus_held_until = m_clock.now_ms() + kFocusHeldMs;
        if (x.type != KeyPress && x.type != KeyRelease) return std::nullopt;
        bool refused = false;
        const InputEvent event = sdl::x11_key_event(x, m_composer, refused);
        // A character the ANSI set does not have is refused aloud, never dropped in silence.
        if (refused) bell();
        return event;
    }
#endif
    default: return std::nullopt;
    }
}

}  // namespace host::sdl
