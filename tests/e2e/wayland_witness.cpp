// wayland-witness: another Wayland client, for the tests of the saver's lock on a compositor.
//
//   wayland-witness watch FILE   maps a window (a red toplevel) and keeps FILE saying how many
//                                keyboard keys (pressed, released, or down as the keyboard
//                                entered), pointer buttons and pointer motions it has received:
//                                "mapped keys=K buttons=B motions=M", rewritten on every
//                                event; runs until SIGTERM.
//   wayland-witness overlay FILE the same with a surface on the layer shell's overlay layer
//                                over the whole first output, asking for the keyboard, as
//                                a saver or a locker would.
//   wayland-witness point X Y W H [click]
//                                moves a virtual pointer to (X, Y) of the W x H desktop, and
//                                with "click" presses and releases its left button there.
//   wayland-witness pointer W H FIFO
//                                keeps a virtual pointer on the seat and moves it as the lines
//                                read from FIFO say ("move X Y", "click"), until its end.
#include <wayland-client.h>

#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Filled by on_global during the roundtrip in main. A member stays null when the compositor does
// not advertise that interface, and a null member is how watch, point and follow find out that
// they cannot run.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wm_base = nullptr;
    zwlr_virtual_pointer_manager_v1* pointer_manager = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
};

// Called once for each global the compositor advertises; those with other names are ignored. The
// advertised version is the unnamed last parameter, and the versions asked for are fixed, so the
// compositor must offer at least these. Version 4 of wl_compositor is what makes
// wl_surface_damage_buffer available, and version 5 of wl_seat covers the release requests and the
// pointer's frame events.
void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* g = static_cast<Globals*>(data);
    const std::string i = interface;
    if (i == wl_compositor_interface.name)
        g->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (i == wl_shm_interface.name)
        g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (i == wl_seat_interface.name && !g->seat)
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    else if (i == xdg_wm_base_interface.name)
        g->wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (i == zwlr_layer_shell_v1_interface.name)
        g->layer_shell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    else if (i == zwlr_virtual_pointer_manager_v1_interface.name)
        g->pointer_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

// The empty second handler ignores removed globals, but it has to be there: libwayland aborts the
// program when an event arrives whose handler is null. The empty handlers in the other listeners
// stand there for the same reason.
const wl_registry_listener registry_listener = {on_global, [](void*, wl_registry*, uint32_t) {}};

// The counters and the devices they are counted from. The seat, keyboard and pointer listeners get
// a pointer to it as their data, so it must stay in place for as long as events are dispatched.
struct Witness {
    std::string file;
    bool mapped = false;
    long keys = 0, buttons = 0, motions = 0;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;

    // Writes the whole line to a second file and renames that over the first. The rename replaces
    // the file in one step, so a reader polling it finds either the old line or the new one, never
    // an empty or half-written file.
    void report() const {
        std::ofstream out(file + ".new");
        out << (mapped ? "mapped" : "unmapped") << " keys=" << keys << " buttons=" << buttons << " motions=" << motions
            << "\n";
        // The stream has to be closed before the rename, since its text may still be in the buffer
        // until then.
        out.close();
        std::rename((file + ".new").c_str(), file.c_str());
    }
};

// The keymap comes as a file descriptor that belongs to the receiver; it is closed unread because
// keys are only counted, and each new keymap would otherwise leave one open.
const wl_keyboard_listener keyboard_listener = {
    .keymap = [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); },
    // Keys already down when the keyboard comes (a virtual keyboard's first key) count too.
    .enter = [](void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array* keys) {
        auto* w = static_cast<Witness*>(data);
        // The array's size is in bytes, with one uint32_t for each key held down: 8 bytes add 2
        // keys.
        w->keys += static_cast<long>(keys->size / sizeof(uint32_t));
        w->report();
    },
    .leave = [](void*, wl_keyboard*, uint32_t, wl_surface*) {},
    .key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {
        auto* w = static_cast<Witness*>(data);
        // The state argument is not looked at, so a press and its release each count: one tapped
        // key adds 2.
        ++w->keys;
        w->report();
    },
    .modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {},
};

// Only motions and buttons change the counts. An entry is not a motion, so a pointer that appears
// over the surface and stays still leaves motions at 0. The seat is bound at version 5, below the
// one that brings axis_value120, so that handler only fills its place.
const wl_pointer_listener pointer_listener = {
    .enter = [](void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {},
    .leave = [](void*, wl_pointer*, uint32_t, wl_surface*) {},
    .motion = [](void* data, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {
        auto* w = static_cast<Witness*>(data);
        ++w->motions;
        w->report();
    },
    .button = [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {
        auto* w = static_cast<Witness*>(data);
        // As with keys, press and release both count: one click adds 2.
        ++w->buttons;
        w->report();
    },
    .axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {},
};

// Keeps the witness's keyboard and pointer in step with what the seat has at the moment. The event
// carries the full set of capabilities each time, so the null checks keep a second announcement
// from creating a second device, which would count every event twice.
const wl_seat_listener seat_listener = {
    .capabilities = [](void* data, wl_seat* seat, uint32_t caps) {
        auto* w = static_cast<Witness*>(data);
        if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !w->keyboard) {
            w->keyboard = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(w->keyboard, &keyboard_listener, w);
        }
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !w->pointer) {
            w->pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(w->pointer, &pointer_listener, w);
        }
        // A virtual device's program ending takes the seat's device away; the next one is new.
        if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && w->keyboard) {
            // The release request tells the compositor that the object is finished with, and the
            // null pointer lets the next capabilities event create a fresh one. The counters are
            // not reset, so they add up over successive devices.
            wl_keyboard_release(w->keyboard);
            w->keyboard = nullptr;
        }
        if (!(caps & WL_SEAT_CAPABILITY_POINTER) && w->pointer) {
            wl_pointer_release(w->pointer);
            w->pointer = nullptr;
        }
    },
    .name = [](void*, wl_seat*, const char*) {},
};

// Makes a buffer of solid red in shared memory, 4 bytes a pixel with no padding between rows: 400
// x 300 takes 480000 bytes with a stride of 1600. Returns null when the memory cannot be had. The
// caller owns the buffer and destroys it when the size changes.
wl_buffer* red_buffer(wl_shm* shm, int width, int height) {
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    const int fd = memfd_create("witness", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) return nullptr;
    auto* pixels = static_cast<uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pixels == MAP_FAILED) return nullptr;
    // Red is the third byte from the bottom; the top byte is ignored in the XRGB format.
    for (size_t i = 0; i < bytes / 4; ++i) pixels[i] = 0xFFFF0000u;
    munmap(pixels, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, so the pool can go at once. The descriptor can be
    // closed too, because libwayland duplicated it when the request was queued.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// Set by the SIGTERM handler and read by the loop in watch; this is the type a signal handler may
// write to.
volatile sig_atomic_t g_stop = 0;

// The pointer's button pressed and released where it is.
void click(wl_display* display, zwlr_virtual_pointer_v1* pointer) {
    // Each button change gets its own frame, so that clients are told of the press and the release
    // as two separate groups of events.
    zwlr_virtual_pointer_v1_button(pointer, 2, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, 3, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
    // Returns only after the compositor has handled the requests, so a caller may destroy the
    // pointer or move it next.
    wl_display_roundtrip(display);
}

// Maps the surface and counts its input until SIGTERM, then returns 0; a missing global or a
// broken connection gives 1. The listeners hold pointers to w and window on this function's stack,
// which works because events are dispatched only in the loop below and main dispatches none
// afterwards.
int watch(wl_display* display, Globals& g, const std::string& file, bool overlay) {
    if (!g.compositor || !g.shm || !g.wm_base || !g.seat || (overlay && !g.layer_shell)) {
        std::fprintf(stderr, "wayland-witness: the compositor lacks a global it needs\n");
        return 1;
    }
    Witness w;
    w.file = file;
    // Writes "unmapped" with zero counts before anything is shown, so whoever reads the file can
    // tell a started witness from one whose surface has its content.
    w.report();
    // A client that leaves pings unanswered may be treated as hanging by the compositor.
    static const xdg_wm_base_listener wm_base_listener = {
        .ping = [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
    };
    xdg_wm_base_add_listener(g.wm_base, &wm_base_listener, nullptr);
    // The seat was bound in main without a listener. This must be added before events are
    // dispatched again, since an event without a listener is dropped, and with the first
    // capabilities event lost no keyboard or pointer would be made.
    wl_seat_add_listener(g.seat, &seat_listener, &w);

    // What the configure handlers need to draw: the size last agreed on and the buffer made for
    // it. A null buffer means that one has to be made at the next configure.
    struct Window {
        Witness* witness;
        Globals* globals;
        wl_surface* surface;
        int width = 400, height = 300;
        wl_buffer* buffer = nullptr;
    } window{&w, &g, wl_compositor_create_surface(g.compositor)};
    if (overlay) {
        // The null output leaves the choice of screen to the compositor.
        zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(g.layer_shell, window.surface, nullptr,
                                                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "witness");
        static const zwlr_layer_surface_v1_listener layer_listener = {
            .configure = [](void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width, uint32_t height) {
                auto* win = static_cast<Window*>(data);
                // Each configure has to be acknowledged before the commit that answers it, so the
                // order here is acknowledge, attach, damage, commit.
                zwlr_layer_surface_v1_ack_configure(surface, serial);
                // The size is the compositor's to choose here. A configure that repeats the
                // current size reuses the buffer; the first one finds none and makes it even if
                // the size happens to be 400 x 300.
                if (!win->buffer || static_cast<int>(width) != win->width || static_cast<int>(height) != win->height) {
                    if (win->buffer) wl_buffer_destroy(win->buffer);
                    win->width = static_cast<int>(width);
                    win->height = static_cast<int>(height);
                    win->buffer = red_buffer(win->globals->shm, win->width, win->height);
                }
                wl_surface_attach(win->surface, win->buffer, 0, 0);
                wl_surface_damage_buffer(win->surface, 0, 0, win->width, win->height);
                wl_surface_commit(win->surface);
                // Later configures only redraw; the change to "mapped" is reported once.
                if (!win->witness->mapped) {
                    win->witness->mapped = true;
                    win->witness->report();
                }
            },
            .closed = [](void*, zwlr_layer_surface_v1*) {},
        };
        zwlr_layer_surface_v1_add_listener(layer, &layer_listener, &window);
        // No size is set, which the protocol allows only for a surface anchored to opposite edges;
        // anchored to all four, it is given the full width and height.
        zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        // With -1 the surface is not moved aside for panels that reserve an edge, but stretches
        // under or over them.
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1);
    } else {
        xdg_surface* xdg = xdg_wm_base_get_xdg_surface(g.wm_base, window.surface);
        static const xdg_surface_listener surface_listener = {
            .configure = [](void* data, xdg_surface* surface, uint32_t serial) {
                auto* win = static_cast<Window*>(data);
                xdg_surface_ack_configure(surface, serial);
                // The toplevel's configure comes before this one and has already stored any new
                // size and dropped the old buffer, so the buffer made here fits. The two handlers
                // work as a pair: that one records, this one draws.
                if (!win->buffer) win->buffer = red_buffer(win->globals->shm, win->width, win->height);
                wl_surface_attach(win->surface, win->buffer, 0, 0);
                wl_surface_damage_buffer(win->surface, 0, 0, win->width, win->height);
                wl_surface_commit(win->surface);
                if (!win->witness->mapped) {
                    win->witness->mapped = true;
                    win->witness->report();
                }
            },
        };
        xdg_surface_add_listener(xdg, &surface_listener, &window);
        xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
        static const xdg_toplevel_listener toplevel_listener = {
            .configure = [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
                auto* win = static_cast<Window*>(data);
                // A width or height of 0 leaves the size to the client, so 400 x 300 stays. A
                // configure of 800 x 600 stores that size and clears the buffer, and the surface's
                // configure then makes a new one.
                if (width > 0 && height > 0 && (width != win->width || height != win->height)) {
                    win->width = width;
                    win->height = height;
                    if (win->buffer) wl_buffer_destroy(win->buffer);
                    win->buffer = nullptr;
                }
            },
            .close = [](void*, xdg_toplevel*) {},
            .configure_bounds = [](void*, xdg_toplevel*, int32_t, int32_t) {},
            .wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {},
        };
        // wm_base is bound at version 1, so the last two handlers of this listener are not called;
        // they belong to later versions of the interface.
        xdg_toplevel_add_listener(toplevel, &toplevel_listener, &window);
        xdg_toplevel_set_title(toplevel, "witness");
    }
    // This first commit carries no buffer on purpose. It asks for the first configure, and
    // attaching a buffer before that is a protocol error; the role and its settings must be in
    // place by now.
    wl_surface_commit(window.surface);

    signal(SIGTERM, [](int) { g_stop = 1; });
    // Preparing to read fails while events are still queued, so these are dispatched first. Each
    // successful prepare must then be matched by exactly one read or cancel, which the two
    // branches below provide.
    while (!g_stop) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        // Requests made by the handlers are only buffered; without the flush the compositor might
        // never see them, and the poll would wait for an answer that cannot come.
        wl_display_flush(display);
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        // The 200 ms limit makes the loop look at g_stop again even if the signal arrived just
        // before the poll began; a signal during the poll ends it early.
        if (poll(&p, 1, 200) > 0) {
            if (wl_display_read_events(display) < 0) return 1;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 1;
    }
    return 0;
}

// Makes a virtual pointer for this one movement and removes it at the end. The position is sent as
// a share of the given extent, so x = 100 with width 1000 is a tenth of the way across.
int point(wl_display* display, Globals& g, uint32_t x, uint32_t y, uint32_t width, uint32_t height, bool click_there) {
    if (!g.pointer_manager) {
        std::fprintf(stderr, "wayland-witness: the compositor offers no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointer_manager, g.seat);
    // The seat takes a moment to list the new pointer to its clients before it moves.
    wl_display_roundtrip(display);
    // A roundtrip only shows that the compositor has handled the request; other clients still have
    // to hear of the new pointer and ask for theirs, and no event tells this program when they
    // have.
    usleep(200 * 1000);
    // A step before the place, so that a surface there hears of a motion as well as an entry.
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 1, x > 0 ? x - 1 : x + 1, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    usleep(50 * 1000);
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 1, x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    if (click_there) {
        usleep(100 * 1000);
        click(display, pointer);
    }
    // Destroying the pointer can take the capability from the seat, on which a watching client
    // releases its own pointer object, so the last events are given time to arrive first.
    usleep(200 * 1000);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    return 0;
}

// Keeps one pointer alive across many commands, so the seat's devices do not come and go between
// moves as they do with separate runs of point. Words other than the two commands are skipped.
int follow(wl_display* display, Globals& g, uint32_t width, uint32_t height, const char* fifo) {
    if (!g.pointer_manager) {
        std::fprintf(stderr, "wayland-witness: the compositor offers no virtual pointer\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointer_manager, g.seat);
    wl_display_roundtrip(display);
    // Opening a FIFO for reading waits until a writer opens it. The pointer is already made and
    // known to the compositor by then, and the loop ends when the last writer closes its end.
    std::ifstream commands(fifo);
    std::string word;
    uint32_t time = 1;
    while (commands >> word) {
        if (word == "move") {
            uint32_t x = 0, y = 0;
            commands >> x >> y;
            // The time is a plain counter that grows with each move, not a clock.
            zwlr_virtual_pointer_v1_motion_absolute(pointer, time++, x, y, width, height);
            zwlr_virtual_pointer_v1_frame(pointer);
            wl_display_roundtrip(display);
        } else if (word == "click") {
            click(display, pointer);
        }
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    return 0;
}

}  // namespace

// Returns 2 for wrong arguments and 1 when there is no compositor or a mode fails. The argument
// counts are checked here, so the modes can index argv freely.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!(((mode == "watch" || mode == "overlay") && argc == 3) || (mode == "point" && (argc == 6 || argc == 7)) ||
          (mode == "pointer" && argc == 5))) {
        std::fprintf(stderr, "usage: wayland-witness watch FILE | overlay FILE | point X Y W H [click] | pointer W H FIFO\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland-witness: no compositor\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &g);
    // The compositor answers requests in order, so once this returns, on_global has seen every
    // global that existed at the start.
    wl_display_roundtrip(display);
    int code;
    if (mode == "watch" || mode == "overlay") {
        code = watch(display, g, argv[2], mode == "overlay");
    } else if (mode == "pointer") {
        const auto n = [&](int i) { return static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)); };
        code = follow(display, g, n(2), n(3), argv[4]);
    } else {
        const auto n = [&](int i) { return static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)); };
        code = point(display, g, n(2), n(3), n(4), n(5), argc == 7 && std::string(argv[6]) == "click");
    }
    // The globals have different types, but each is a wl_proxy underneath, so one loop frees them.
    // This frees only the client's side and sends no request; it has to happen before the
    // disconnect, which ends the connection they belong to.
    for (wl_proxy* global : {reinterpret_cast<wl_proxy*>(g.compositor), reinterpret_cast<wl_proxy*>(g.shm),
                             reinterpret_cast<wl_proxy*>(g.seat), reinterpret_cast<wl_proxy*>(g.wm_base),
                             reinterpret_cast<wl_proxy*>(g.pointer_manager), reinterpret_cast<wl_proxy*>(g.layer_shell)})
        if (global) wl_proxy_destroy(global);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return code;
}
