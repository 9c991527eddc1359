// The host's screen as a block of memory the X server reads itself (MIT-SHM): for a screen
// spanning several monitors on X11, each monitor's window is drawn straight from the one
// framebuffer the host paints, with no copy into a window surface of SDL's per monitor (SDL
// would keep one per window, and copying the screen into them doubled the running cost); and
// for a display in another program's window.
#pragma once

#include <memory>
#include <string>

#include "host/geometry.h"

struct _XDisplay;

namespace host::x11 {

class SharedScreen {
public:
    // A framebuffer of `size` for windows of the screen's default visual, when the server has
    // MIT-SHM, may read this process's memory and that visual is 24-bit 0x00RRGGBB; nullptr
    // otherwise.
    static std::unique_ptr<SharedScreen> create(_XDisplay* display, Size size);
    ~SharedScreen();
    SharedScreen(const SharedScreen&) = delete;
    SharedScreen& operator=(const SharedScreen&) = delete;

    uint32_t* pixels() const { return m_pixels; }
    int pitch() const { return m_pitch; }  // in pixels
    // Has the server draw the part `from` of the framebuffer into `window` at (x, y).
    void put(unsigned long window, const Rect& from, int x, int y);
    // Waits until the server has read everything put so far, so that the host may draw again.
    void finish();

private:
    SharedScreen() = default;

    _XDisplay* m_display = nullptr;
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    uint32_t* m_pixels = nullptr;
    int m_pitch = 0;
};

}  // namespace host::x11
