// The reference for a saver in a framework's window: the least a hack must do. It draws into
// the window it is given, at the window's size, through shared memory with the X server: it
// shows it black, then waits for the next tick of a fixed interval and fills and puts the
// whole window every 11 ticks. It takes no input; SIGTERM and SIGINT end it.
//
//   vorn_bench_reference_window WINDOW [INTERVAL_MS]
//
// scripts/bench runs it beside `vorn -window-id` in a window of the same size.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFrameEveryTicks = 11;
volatile sig_atomic_t g_quit = 0;

void quit(int) { g_quit = 1; }

uint64_t now_ms() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned long window = argc > 1 ? std::strtoul(argv[1], nullptr, 0) : 0;
    const int interval = argc > 2 ? std::atoi(argv[2]) : 100;
    if (window == 0 || interval <= 0) {
        std::fprintf(stderr, "usage: %s WINDOW [INTERVAL_MS]\n", argv[0]);
        return 2;
    }
    signal(SIGTERM, quit);
    signal(SIGINT, quit);
    Display* x = XOpenDisplay(nullptr);
    XWindowAttributes a;
    if (!x || !XShmQueryExtension(x) || !XGetWindowAttributes(x, window, &a)) {
        std::fprintf(stderr, "vorn_bench_reference_window: no X server, no shared memory or no such window\n");
        return 1;
    }
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(x, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &segment,
                                    static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    shmctl(segment.shmid, IPC_RMID, nullptr);
    segment.readOnly = True;
    XShmAttach(x, &segment);
    GC gc = XCreateGC(x, window, 0, nullptr);
    auto* pixels = reinterpret_cast<uint32_t*>(image->data);
    const size_t count = static_cast<size_t>(image->bytes_per_line / 4) * image->height;
    const auto show = [&](uint32_t colour) {
        for (size_t i = 0; i < count; ++i) pixels[i] = colour;
        XShmPutImage(x, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                     False);
        XSync(x, False);
    };
    show(0);
    uint32_t colour = 0;
    int ticks = 0;
    uint64_t next_tick = now_ms() + static_cast<uint64_t>(interval);
    while (!g_quit) {
        const uint64_t now = now_ms();
        if (now < next_tick) {
            pollfd p{ConnectionNumber(x), POLLIN, 0};
            poll(&p, 1, static_cast<int>(next_tick - now));
            while (XPending(x) > 0) {
                XEvent e;
                XNextEvent(x, &e);
            }
            continue;
        }
        next_tick += static_cast<uint64_t>(interval);
        if (++ticks % kFrameEveryTicks == 0) {
            colour = (colour + 0x010203u) & 0xFFFFFFu;
            show(colour);
        }
    }
    XShmDetach(x, &segment);
    shmdt(segment.shmaddr);
    XCloseDisplay(x);
    return 0;
}
