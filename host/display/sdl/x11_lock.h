// The X11 side of a held desktop (Display::set_input_grab): the display's windows keep the X
// keyboard and pointer grabs and the input focus, and stay above every other window, until
// the lock is dropped. SDL can do neither: its grabs apply only while its window has the focus
// and fail in silence, and it never raises a window that something covered. Everything here
// runs on SDL's own X connection, because a grab belongs to the connection that made it and
// the input it takes is delivered there, to SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace host::sdl {

class X11Lock {
public:
    // Before a window is first mapped: makes it override-redirect, so that no window manager
    // frames, stacks, moves or closes it; the lock itself keeps it on top.
    static void prepare_window(_XDisplay* x, unsigned long window);

    // Takes the grabs, the focus (for the first window) and the top of the stack for
    // `windows`, which must be mapped, and from then on keeps them.
    X11Lock(_XDisplay* x, std::vector<unsigned long> windows, uint64_t now_ms);
    // Gives the grabs back.
    ~X11Lock();
    X11Lock(const X11Lock&) = delete;
    X11Lock& operator=(const X11Lock&) = delete;

    // One event of the connection, as SDL's pump took it in. True when the lock talked to the
    // X server in answer (so events may have been read into Xlib's queue).
    bool handle(const _XEvent& event, uint64_t now_ms);
    // SDL has let the grabs go: it does so whenever its window gains or loses the focus (and
    // as the pointer crosses its edge, which handle() sees), on this same connection, and the
    // X server says nothing of it. They are taken again at once.
    void grabs_dropped(uint64_t now_ms);
    // Does what is due by `now_ms` (a grab to ask for again, a raise held back); true when
    // it talked to the X server.
    bool run(uint64_t now_ms);
    // When run() next has work; nullopt when there is none, which is the steady state.
    std::optional<uint64_t> deadline() const;

    bool holds_keyboard() const { return m_keyboard; }
    bool holds_pointer() const { return m_pointer; }

private:
    bool ours(unsigned long window) const;
    void grab(uint64_t now_ms);
    void repair(uint64_t now_ms);
    bool repair_due() const { return m_raise || m_focus || m_regrab || m_remap; }

    _XDisplay* m_x;
    std::vector<unsigned long> m_windows;
    unsigned long m_root;
    long m_root_mask;  // what SDL itself had selected on the root window
    unsigned long m_pointer_window;  // the one of ours the pointer is in, as far as we know
    bool m_keyboard = false;
    bool m_pointer = false;
    bool m_reported = false;
    std::optional<uint64_t> m_next_try;  // set while a grab is still to be had
    bool m_raise = false;                // covered; to be raised
    bool m_focus = false;                // the focus went elsewhere; to be taken back
    bool m_regrab = false;               // SDL may have let the grabs go; to be taken again
    bool m_remap = false;                // a window was taken off the screen; to be shown again
    std::optional<uint64_t> m_last_repair;
};

}  // namespace host::sdl
