// The test's own connection to the X server: it reads back what is on the screen and plays
// the part of the person at the keyboard and mouse, through the XTEST extension.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/image.h"

struct _XDisplay;  // Xlib's connection, declared here so that Xlib's macros stay out of tests

namespace e2e {

enum class Button { Left = 1, Middle = 2, Right = 3, WheelUp = 4 };

class XClient {
public:
    // Connects to `display_name` (":N"); nullptr and a reason when the server refuses or has
    // no XTEST.
    static std::unique_ptr<XClient> connect(const std::string& display_name, std::string& error);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    int screen_width() const;
    int screen_height() const;
    // The whole screen as the server shows it (the root window with everything on it).
    Image capture() const;
    // Fills the bare root window with one colour, so a test can tell when a window covers it.
    void paint_root(uint32_t rgb);

    // Moves the pointer as a person would; the server sends motion events on the way.
    void move_pointer(int x, int y);
    void pointer_position(int& x, int& y) const;
    // Presses and releases the key for an X keysym name such as "a", "Return" or "F1",
    // holding the keys named in `modifiers` (space-separated keysym names) around it.
    bool tap_key(const std::string& keysym, const std::string& modifiers = "");
    // Presses and releases the key at X key code `code` (a place on the keyboard, whatever
    // the layout makes it type), holding the keys at the codes in `held` around it.
    void tap_keycode(int code, const std::vector<int>& held = {});
    void press_key(const std::string& keysym);
    void release_key(const std::string& keysym);
    void click(Button button);
    void press_button(Button button);
    void release_button(Button button);
    // The X server's own screen saver: its timeout (seconds of no input, no cycling), how
    // long the server has seen no input, and whether the saver is on now. Suspending the
    // server's saver (as SDL does unless told not to) also suspends its power saving.
    void set_screen_saver_timeout(int seconds);
    unsigned long idle_ms() const;
    bool screen_saver_on() const;
    // Counts the server's bell from now on (the XKB bell notices, which every client that
    // rings it causes); bells() gives how often it has rung since.
    bool watch_bells();
    int bells();
    // Counts the focus events of the root window from now on, which every change of the focus
    // to or from no window at all brings; focus_changes() gives how many have come since.
    void watch_focus();
    int focus_changes();
    // Gives the keyboard focus to a fresh window of our own, taking it from everyone else.
    void steal_focus();
    // The process (_NET_WM_PID) of the top-level window that holds the keyboard focus, 0 when
    // it names none.
    long focus_pid() const;
    // True once a window manager has named itself on the root window and is ready for windows.
    bool window_manager_running() const;
    // Asks every top-level window that takes part in the window manager's close protocol to
    // close (WM_DELETE_WINDOW), as a window manager's close button does; how many were asked.
    int close_windows();

private:
    explicit XClient(_XDisplay* display) : m_display(display) {}
    void key_event(const std::string& keysym, bool down);
    // Takes in every event the server has sent so far and counts the watched ones.
    void count_events();

    _XDisplay* m_display;
    unsigned long m_focus_window = 0;
    int m_xkb_event = -1;  // the XKB extension's event code, once bells are watched
    int m_bells = 0;
    int m_focus_changes = 0;
};

}  // namespace e2e
