// A buffer of the compositor's shared memory (wl_shm) that a surface shows: 32-bit pixels in
// the host's own layout (XRGB8888, 0x00RRGGBB), in a memory file both sides map.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/geometry.h"

namespace host::wayland {

// Adds `r` to a short list of rectangles: a few at most, merged into one beyond that, so that
// a list reserved once costs no allocation while the display runs.
void add_rect(std::vector<Rect>& rects, const Rect& r);

class ShmBuffer {
public:
    ShmBuffer() = default;
    ~ShmBuffer() { reset(); }
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    // Makes a black buffer of `width` x `height` pixels, or a transparent one with `alpha`
    // (ARGB8888, for the cursor); false when the memory could not be had.
    bool create(wl_shm* shm, int width, int height, bool alpha = false);
    void reset();

    wl_buffer* buffer() const { return m_buffer; }
    uint32_t* row(int y) const { return m_pixels + static_cast<std::ptrdiff_t>(y) * m_width; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The compositor reads the buffer from its attach until it sends release: it is not
    // written meanwhile.
    bool busy() const { return m_busy; }
    void set_busy() { m_busy = true; }
    void set_released() { m_busy = false; }

    // The parts of the screen that changed since this buffer was last brought up to date, in
    // the buffer's own coordinates.
    std::vector<Rect>& stale() { return m_stale; }
    void add_stale(const Rect& r) { add_rect(m_stale, r); }

private:
    wl_buffer* m_buffer = nullptr;
    uint32_t* m_pixels = nullptr;
    size_t m_bytes = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_busy = false;
    std::vector<Rect> m_stale;
};

}  // namespace host::wayland
