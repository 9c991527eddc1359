// The X11 side of a held desktop (Display::set_input_grab): the keyboard and pointer grabs,
// the input focus and the top of the stack for the display's windows, kept until the lock is
// dropped.
//
// The grabs live on a connection of the lock's own, on the root window. SDL lets every grab
// of its own connection go on its own: around each mouse click (it takes and frees the
// pointer), whenever one of its windows gains or loses the focus, as the pointer crosses a
// window's edge. A grab freed for an instant can be taken by any other client, and one taken
// in such a gap is never given back. Nothing calls ungrab on the lock's connection, a grab of
// the root window does not end when a window of ours is taken off the screen, and so from the
// first grab to the unlock no other client's grab can succeed. While it holds them the input
// comes to the lock's connection, and the lock hands it on as the display's own input.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/display/display.h"
#include "host/display/xkb/keys.h"

struct _XDisplay;
union _XEvent;

namespace host::sdl {

// Who gives our windows the X input focus: the lock takes it itself, or, under a Wayland
// compositor's window manager, that manager keeps it for itself (it gives an override-redirect
// window none and undoes at once any focus a client takes), so the lock leaves it alone and
// the grabs alone bring the keys.
enum class FocusOwner { Lock, Compositor };

class X11Lock {
public:
    // Before a window is first mapped: makes it override-redirect, so that no window manager
    // frames, stacks, moves or closes it; the lock itself keeps it on top.
    static void prepare_window(_XDisplay* x, unsigned long window);

    // Connects to the X server `shown_on` is connected to and takes the grabs, the focus (for
    // the first window, when `focus` is the lock's) and the top of the stack for `windows`.
    // `origin` is where the host's screen starts on the root window. nullptr when no
    // connection of its own can be had.
    static std::unique_ptr<X11Lock> take(_XDisplay* shown_on, std::vector<unsigned long> windows, Point origin,
                                         uint64_t now_ms, FocusOwner focus);
    // Gives the grabs back.
    ~X11Lock();
    X11Lock(const X11Lock&) = delete;
    X11Lock& operator=(const X11Lock&) = delete;

    // The lock's connection, to sleep on beside SDL's.
    int socket() const;
    // Takes in what the X server has sent the lock: answers the news of the stack and the
    // focus itself, and hands out the input the grabs brought, one event at a time. nullopt
    // when nothing is left, the socket then being safe to sleep on; Quit when the connection
    // is gone. Keys compose through `composer`, the display's one (a dead key typed before
    // the grab still composes with the next); `refused` is set when a key typed a character
    // the ANSI set does not have.
    std::optional<InputEvent> next_input(uint64_t now_ms, xkb::Composer& composer, bool& refused);
    // Does what is due by `now_ms` (a grab to ask for again, a raise held back).
    void run(uint64_t now_ms);
    // When run() next has work; nullopt when there is none, which is the steady state.
    std::optional<uint64_t> deadline() const;
    // Whether next_input() can find nothing by `now_ms` unless data waits on the socket:
    // Xlib's queue was left empty, no request has been answered since (an answer read can
    // bring events with it), and run() has nothing to do.
    bool quiet(uint64_t now_ms) const { return m_drained && !work_due(now_ms); }

    bool holds_keyboard() const { return m_keyboard; }

private:
    X11Lock(_XDisplay* x, std::vector<unsigned long> windows, Point origin, FocusOwner focus);
    bool ours(unsigned long window) const;
    void grab(uint64_t now_ms);
    void repair(uint64_t now_ms);
    bool repair_due() const { return m_raise || m_focus || m_remap; }
    bool grab_ready(uint64_t now_ms) const;
    bool repair_ready(uint64_t now_ms) const;
    bool work_due(uint64_t now_ms) const { return grab_ready(now_ms) || repair_ready(now_ms); }
    // True when the event was news for the lock itself.
    bool handle(const _XEvent& event, uint64_t now_ms);
    std::optional<InputEvent> input(_XEvent& event, xkb::Composer& composer, bool& refused);

    _XDisplay* m_x;  // the lock's own connection
    std::vector<unsigned long> m_windows;
    unsigned long m_root;
    Point m_origin;
    bool m_takes_focus;
    bool m_keyboard = false;
    bool m_pointer = false;
    bool m_reported = false;
    std::optional<uint64_t> m_next_try;  // set while a grab is still to be had
    bool m_raise = false;                // covered; to be raised
    bool m_focus = false;                // the focus went elsewhere; to be taken back
    bool m_remap = false;                // a window was taken off the screen; to be shown again
    std::optional<uint64_t> m_last_repair;
    bool m_drained = false;              // Xlib's queue emptied, and no request answered since
};

}  // namespace host::sdl
