#include "host/display/x11/shared_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace host::x11 {

namespace {

// The server refuses a segment it may not read: one of another user's (an X server running as
// someone else) or of another machine's (a display forwarded over the network). Xlib's own
// handler would end the process on that answer, so the attach is checked under one of ours.
bool attach_failed = false;

int note_attach_failure(::Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

bool attach(::Display* display, XShmSegmentInfo& segment) {
    XSync(display, False);
    attach_failed = false;
    XErrorHandler previous = XSetErrorHandler(note_attach_failure);
    const bool sent = XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && !attach_failed;
}

}  // namespace

struct SharedScreen::Parts {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    GC gc = nullptr;
    bool attached = false;
};

std::unique_ptr<SharedScreen> SharedScreen::create(_XDisplay* display, Size size) {
    if (!display || size.width <= 0 || size.height <= 0 || !XShmQueryExtension(display)) return nullptr;
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF)
        return nullptr;
    std::unique_ptr<SharedScreen> shared(new SharedScreen());
    shared->m_display = display;
    shared->m_parts = std::make_unique<Parts>();
    Parts& p = *shared->m_parts;
    p.image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &p.segment, static_cast<unsigned>(size.width),
                              static_cast<unsigned>(size.height));
    if (!p.image || p.image->bits_per_pixel != 32 || p.image->bytes_per_line % 4 != 0) return nullptr;
    p.segment.shmid = shmget(IPC_PRIVATE, pixel_count(p.image->bytes_per_line, p.image->height), IPC_CREAT | 0600);
    if (p.segment.shmid < 0) return nullptr;
    p.segment.shmaddr = static_cast<char*>(shmat(p.segment.shmid, nullptr, 0));
    // Marked for removal at once: the segment goes when the last process lets it go, even if
    // this one dies without cleaning up.
    shmctl(p.segment.shmid, IPC_RMID, nullptr);
    if (p.segment.shmaddr == reinterpret_cast<char*>(-1)) {
        p.segment.shmaddr = nullptr;
        return nullptr;
    }
    p.image->data = p.segment.shmaddr;
    p.segment.readOnly = True;
    if (!attach(display, p.segment)) return nullptr;
    p.attached = true;
    p.gc = XCreateGC(display, RootWindow(display, screen), 0, nullptr);
    shared->m_pixels = reinterpret_cast<uint32_t*>(p.segment.shmaddr);
    shared->m_pitch = p.image->bytes_per_line / 4;
    return shared;
}

SharedScreen::~SharedScreen() {
    if (!m_parts) return;
    Parts& p = *m_parts;
    if (p.attached) {
        XShmDetach(m_display, &p.segment);
        XSync(m_display, False);
    }
    if (p.gc) XFreeGC(m_display, p.gc);
    if (p.image) {
        p.image->data = nullptr;
        XDestroyImage(p.image);
    }
    if (p.segment.shmaddr) shmdt(p.segment.shmaddr);
}

void SharedScreen::put(unsigned long window, const Rect& from, int x, int y) {
    XShmPutImage(m_display, window, m_parts->gc, m_parts->image, from.left, from.top, x, y,
                 static_cast<unsigned>(from.width()), static_cast<unsigned>(from.height()), False);
}

void SharedScreen::finish() { XSync(m_display, False); }

}  // namespace host::x11
