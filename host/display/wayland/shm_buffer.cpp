/*
 * Backs a Wayland buffer with an anonymous memory file that this process maps too, so pixels are
 * written straight into what the compositor reads. create replaces whatever the object held, the
 * compositor's release event clears the busy flag, and reset gives everything back. add_rect keeps
 * the lists of changed areas short.
 */
#include "host/display/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace host::wayland {

namespace {

constexpr size_t kMaxRects = 8;

// The listener is given the ShmBuffer's address, so the object must stay where it is while its
// wl_buffer lives.
const wl_buffer_listener buffer_listener = {
    .release = [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->set_released(); },
};

}  // namespace

bool ShmBuffer::create(wl_shm* shm, int width, int height, bool alpha) {
    reset();
    if (width <= 0 || height <= 0) return false;
    const size_t bytes = pixel_count(width, height) * 4;
    const int fd = memfd_create("vorn-screen", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    m_buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4,
                                         alpha ? WL_SHM_FORMAT_ARGB8888 : WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive and the mapping outlives its descriptor, so
    // neither handle is needed any more.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(m_buffer, &buffer_listener, this);
    // A new memory file reads as zeros: the buffer starts black, or transparent.
    m_pixels = static_cast<uint32_t*>(pixels);
    m_bytes = bytes;
    m_width = width;
    m_height = height;
    m_busy = false;
    m_stale.reserve(kMaxRects);
    m_stale.clear();
    return true;
}

void ShmBuffer::reset() {
    if (m_buffer) wl_buffer_destroy(m_buffer);
    if (m_pixels) munmap(m_pixels, m_bytes);
    m_buffer = nullptr;
    m_pixels = nullptr;
    m_bytes = 0;
    m_width = m_height = 0;
    m_busy = false;
    m_stale.clear();
}

void add_rect(std::vector<Rect>& rects, const Rect& r) {
    if (r.empty()) return;
    for (const Rect& s : rects)
        if (s.intersect(r) == r) return;
    if (rects.size() < kMaxRects) {
        rects.push_back(r);
        return;
    }
    // A ninth rectangle that no other covers collapses the list to one bounding box, which may
    // take in unchanged pixels too.
    Rect all = r;
    for (const Rect& s : rects) all = all.unite(s);
    rects.assign(1, all);
}

}  // namespace host::wayland
