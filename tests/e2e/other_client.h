// Another program on the same X server, as a protected saver meets it: one plain window of a
// solid colour that logs the input it is given, and the grabs and activation requests a
// program may try. It has a connection of its own, apart from the test's XClient, so its
// grabs and its input are its own.
#pragma once

#include <memory>
#include <string>

#include "tests/e2e/image.h"

struct _XDisplay;

namespace e2e {

class OtherClient {
public:
    // Connects to `display_name`; nullptr and a reason when it cannot.
    static std::unique_ptr<OtherClient> connect(const std::string& display_name, std::string& error);
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Maps a window of `colour` at (x, y), `width` x `height`, on top of the stack, and waits
    // until the server has shown it (false when it never did). Under a window manager the
    // window is managed (framed).
    bool map_window(int x, int y, int width, int height, uint32_t colour);
    unsigned long window() const { return m_window; }
    // Gives the window a new size, or destroys it, as its owner may at any time.
    void resize(int width, int height);
    void destroy_window();
    // Gives the keyboard focus to the window, as a program may at any time.
    void take_focus();
    // Asks the window manager to activate the window, as a task bar does (_NET_ACTIVE_WINDOW).
    void ask_for_activation();

    // Takes the top-level windows of process `pid` (_NET_WM_PID) off the screen, as any program
    // may; how many it found.
    int unmap_windows_of(long pid);

    // Tries the grabs a program may try on the root window; true when this client got it.
    bool grab_keyboard();
    bool grab_pointer();
    void ungrab();

    // Key presses and button presses the window has received so far.
    int keys_received();
    int buttons_received();

private:
    explicit OtherClient(_XDisplay* display) : m_display(display) {}
    void drain();

    _XDisplay* m_display;
    unsigned long m_window = 0;
    int m_keys = 0;
    int m_buttons = 0;
};

}  // namespace e2e
