#include "host/display/wayland/wayland_display.h"
#include "host/display/wayland/wayland_display_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "host/display/quit_signals.h"
#include "host/kernel/diag.h"

namespace host {

namespace {

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool wayland_desktop() {
    // A socket handed over in WAYLAND_SOCKET can be connected only once, and is left to SDL.
    if (!env_set("WAYLAND_DISPLAY") || env_set("WAYLAND_SOCKET")) return false;
    // Xwayland's DISPLAY does not count: its X grabs would hold only the X clients.
    if (const char* list = std::getenv("SDL_VIDEODRIVER"); list && *list) {
        const size_t first = std::strcspn(list, ",");
        return first == 7 && strncasecmp(list, "wayland", 7) == 0;
    }
    return true;
}

std::unique_ptr<Display> make_wayland_display(std::string& why_not) {
    auto display = std::make_unique<wayland::WaylandDisplay>();
    if (!display->connect(why_not)) return nullptr;
    return display;
}

}  // namespace host

namespace host::wayland {

namespace {

constexpr uint32_t kAllEdges = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

const wl_registry_listener registry_listener = {
    .global = [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
        static_cast<WaylandDisplay*>(data)->global_added(registry, name, interface, version);
    },
    .global_remove = [](void* data, wl_registry*, uint32_t name) { static_cast<WaylandDisplay*>(data)->global_removed(name); },
};

const wl_output_listener output_listener = {
    .geometry = [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                   int32_t) {
        auto* o = static_cast<Output*>(data);
        if (o->has_logical_position) return;
        o->logical = Rect::from_size(x, y, o->logical.width(), o->logical.height());
    },
    .mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
        auto* o = static_cast<Output*>(data);
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        o->mode_width = width;
        o->mode_height = height;
    },
    .done = [](void*, wl_output*) {},
    .scale = [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(1, factor); },
    .name = [](void*, wl_output*, const char*) {},
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener xdg_output_listener = {
    .logical_position = [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        auto* o = static_cast<Output*>(data);
        o->has_logical_position = true;
        o->logical = Rect::from_size(x, y, o->logical.width(), o->logical.height());
    },
    .logical_size = [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
        auto* o = static_cast<Output*>(data);
        o->has_logical_size = true;
        o->logical = Rect::from_size(o->logical.left, o->logical.top, width, height);
    },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void*, zxdg_output_v1*, const char*) {},
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

const zwlr_layer_surface_v1_listener layer_listener = {
    .configure = [](void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
        auto* o = static_cast<Output*>(data);
        o->display->surface_configured(*o, serial, static_cast<int>(width), static_cast<int>(height));
    },
    .closed = [](void* data, zwlr_layer_surface_v1*) {
        auto* o = static_cast<Output*>(data);
        o->display->surface_closed(*o);
    },
};

const ext_session_lock_surface_v1_listener lock_surface_listener = {
    .configure = [](void* data, ext_session_lock_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
        auto* o = static_cast<Output*>(data);
        o->display->surface_configured(*o, serial, static_cast<int>(width), static_cast<int>(height));
    },
};

template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

}  // namespace

WaylandDisplay::~WaylandDisplay() {
    for (auto& o : m_outputs) {
        uncover(*o);
        if (o->xdg_output) zxdg_output_v1_destroy(o->xdg_output);
        if (o->output) wl_output_destroy(o->output);
    }
    m_outputs.clear();
    // A program that ends lets go of the desktop, as on X11; one that crashes leaves the
    // compositor locked, which is what a lock must do.
    if (m_session_lock) {
        if (m_session_locked)
            ext_session_lock_v1_unlock_and_destroy(m_session_lock);
        else
            ext_session_lock_v1_destroy(m_session_lock);
    }
    if (m_inhibitor) zwlr_input_inhibitor_v1_destroy(m_inhibitor);
    if (m_cursor_surface) wl_surface_destroy(m_cursor_surface);
    m_cursor_buffer.reset();
    if (m_keyboard) wl_keyboard_destroy(m_keyboard);
    if (m_pointer) wl_pointer_destroy(m_pointer);
    if (m_xkb_state) xkb_state_unref(m_xkb_state);
    if (m_keymap) xkb_keymap_unref(m_keymap);
    if (m_xkb) xkb_context_unref(m_xkb);
    if (m_seat) wl_seat_destroy(m_seat);
    if (m_inhibit_manager) zwlr_input_inhibit_manager_v1_destroy(m_inhibit_manager);
    if (m_lock_manager) ext_session_lock_manager_v1_destroy(m_lock_manager);
    if (m_layer_shell) zwlr_layer_shell_v1_destroy(m_layer_shell);
    if (m_xdg_output_manager) zxdg_output_manager_v1_destroy(m_xdg_output_manager);
    if (m_shm) wl_shm_destroy(m_shm);
    if (m_compositor) wl_compositor_destroy(m_compositor);
    if (m_registry) wl_registry_destroy(m_registry);
    if (m_display) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
    for (int fd : m_wake_pipe)
        if (fd >= 0) close(fd);
}

bool WaylandDisplay::connect(std::string& why_not) {
    // What SDL's display says for itself, it is left to say: a compositor that cannot be
    // reached, one that offers no input seat.
    m_display = wl_display_connect(nullptr);
    if (!m_display) return false;
    // The keyboard's layout may come with the first answers.
    m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registry_listener, this);
    // The globals, then what the outputs and the seat say of themselves.
    if (!roundtrip() || !roundtrip() || !m_seat) return false;
    if (!m_compositor || !m_shm || !m_layer_shell) {
        why_not = "the Wayland compositor offers no layer shell (zwlr_layer_shell_v1)";
        return false;
    }
    if (!m_lock_manager && !m_inhibit_manager) {
        why_not = "the Wayland compositor offers no way to hold its input (ext_session_lock_v1, "
                  "zwlr_input_inhibit_manager_v1)";
        return false;
    }
    return true;
}

void WaylandDisplay::global_added(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    const std::string_view i = interface;
    if (i == wl_compositor_interface.name) {
        m_compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (i == wl_shm_interface.name) {
        m_shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (i == wl_seat_interface.name && !m_seat) {
        // Version 4 brings the keyboard's repeat rate.
        m_seat = bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
        m_seat_version = std::min(version, 5u);
        static const wl_seat_listener seat_listener = {
            .capabilities = [](void* data, wl_seat*, uint32_t caps) { static_cast<WaylandDisplay*>(data)->seat_capabilities(caps); },
            .name = [](void*, wl_seat*, const char*) {},
        };
        wl_seat_add_listener(m_seat, &seat_listener, this);
    } else if (i == zwlr_layer_shell_v1_interface.name) {
        m_layer_shell = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 3);
    } else if (i == zwlr_input_inhibit_manager_v1_interface.name) {
        m_inhibit_manager = bind<zwlr_input_inhibit_manager_v1>(registry, name, zwlr_input_inhibit_manager_v1_interface,
                                                                version, 1);
    } else if (i == ext_session_lock_manager_v1_interface.name) {
        m_lock_manager = bind<ext_session_lock_manager_v1>(registry, name, ext_session_lock_manager_v1_interface, version, 1);
    } else if (i == zxdg_output_manager_v1_interface.name) {
        m_xdg_output_manager = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 2);
        for (auto& o : m_outputs)
            if (!o->xdg_output) {
                o->xdg_output = zxdg_output_manager_v1_get_xdg_output(m_xdg_output_manager, o->output);
                zxdg_output_v1_add_listener(o->xdg_output, &xdg_output_listener, o.get());
            }
    } else if (i == wl_output_interface.name) {
        add_output(name, version);
    }
}

void WaylandDisplay::add_output(uint32_t name, uint32_t version) {
    auto o = std::make_unique<Output>();
    o->display = this;
    o->name = name;
    o->output = bind<wl_output>(m_registry, name, wl_output_interface, version, 2);
    wl_output_add_listener(o->output, &output_listener, o.get());
    if (m_xdg_output_manager) {
        o->xdg_output = zxdg_output_manager_v1_get_xdg_output(m_xdg_output_manager, o->output);
        zxdg_output_v1_add_listener(o->xdg_output, &xdg_output_listener, o.get());
    }
    Output& added = *o;
    m_outputs.push_back(std::move(o));
    // An output that appears while the saver runs is not part of its screen, but no window of
    // the desktop shows on it either.
    if (m_open) cover(added);
}

void WaylandDisplay::global_removed(uint32_t name) {
    for (auto it = m_outputs.begin(); it != m_outputs.end(); ++it) {
        Output& o = **it;
        if (o.name != name) continue;
        uncover(o);
        if (o.xdg_output) zxdg_output_v1_destroy(o.xdg_output);
        wl_output_destroy(o.output);
        m_outputs.erase(it);
        return;
    }
}

bool WaylandDisplay::roundtrip() {
    if (m_gone || wl_display_roundtrip(m_display) < 0) {
        m_gone = true;
        return false;
    }
    return true;
}

// The host's screen is the union of the outputs' logical rectangles, which the compositor
// arranges as the desktop; the first output the compositor lists is the primary one.
void WaylandDisplay::lay_out_screen() {
    if (m_outputs.empty()) return;
    Rect all;
    for (auto& o : m_outputs) {
        if (!o->has_logical_size) {
            const int w = o->mode_width / o->scale, h = o->mode_height / o->scale;
            o->logical = Rect::from_size(o->logical.left, o->logical.top, w, h);
        }
        all = all.unite(o->logical);
    }
    for (auto& o : m_outputs) o->area = o->logical.offset(-all.left, -all.top);
    m_screen = {all.width(), all.height()};
    m_primary = m_outputs.front()->area;
}

bool WaylandDisplay::open(Presentation presentation, Size, std::string& error) {
    if (m_open) {
        error = "the display is already open";
        return false;
    }
    if (presentation != Presentation::FullScreen) {
        error = "the Wayland display shows only the real screen";
        return false;
    }
    // The display says for itself, on one line, why the compositor closed the connection;
    // libwayland's own words for it would be a second.
    wl_log_set_handler_client([](const char*, va_list) {});
    lay_out_screen();
    if (m_screen.width <= 0 || m_screen.height <= 0) {
        error = "the Wayland compositor shows no output";
        return false;
    }
    // A new screen starts black, as the Windows screen does before anything is painted.
    m_shadow.assign(pixel_count(m_screen.width, m_screen.height), 0u);
    if (pipe2(m_wake_pipe, O_CLOEXEC | O_NONBLOCK) == 0) catch_quit_signals(m_wake_pipe[1]);
    m_events.reserve(64);
    // A held desktop is held before anything shows.
    if (m_grab) hold_desktop();
    m_open = true;
    for (auto& o : m_outputs) cover(*o);
    if (!wait_until_configured() || !roundtrip()) {
        error = m_gone ? gone_reason() : "the Wayland compositor did not show the saver's surfaces";
        return false;
    }
    // The cursor is where the mouse already is, as far as the compositor has said: it tells a
    // client only as the pointer enters one of its surfaces, which the new ones have by now if
    // the mouse is over them. Its entry is then no move.
    for (const InputEvent& e : m_events)
        if (e.kind == InputKind::MouseMove) m_cursor = {e.x, e.y};
    return true;
}

void WaylandDisplay::cover(Output& o) {
    o.surface = wl_compositor_create_surface(m_compositor);
    if (m_session_lock) {
        o.lock_surface = ext_session_lock_v1_get_lock_surface(m_session_lock, o.surface, o.output);
        ext_session_lock_surface_v1_add_listener(o.lock_surface, &lock_surface_listener, &o);
    } else {
        o.layer = zwlr_layer_shell_v1_get_layer_surface(m_layer_shell, o.surface, o.output,
                                                         ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, module_name().c_str());
        zwlr_layer_surface_v1_add_listener(o.layer, &layer_listener, &o);
        zwlr_layer_surface_v1_set_size(o.layer, 0, 0);
        zwlr_layer_surface_v1_set_anchor(o.layer, kAllEdges);
        zwlr_layer_surface_v1_set_exclusive_zone(o.layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(o.layer, 1);
    }
    wl_surface_commit(o.surface);
}

void WaylandDisplay::uncover(Output& o) {
    if (o.layer) zwlr_layer_surface_v1_destroy(o.layer);
    if (o.lock_surface) ext_session_lock_surface_v1_destroy(o.lock_surface);
    if (o.surface) wl_surface_destroy(o.surface);
    if (m_pointer_output == &o) m_pointer_output = nullptr;
    if (o.keyboard_focus) --m_focused_surfaces;
    o.keyboard_focus = false;
    o.layer = nullptr;
    o.lock_surface = nullptr;
    o.surface = nullptr;
    o.configured = false;
    o.missed.clear();
    for (ShmBuffer& b : o.buffers) b.reset();
}

bool WaylandDisplay::wait_until_configured() {
    for (;;) {
        const bool all = std::all_of(m_outputs.begin(), m_outputs.end(), [](const auto& o) { return !o->surface || o->configured; });
        // A session lock is held once the compositor says so; until then the desktop shows.
        if (all && (!m_session_lock || m_session_locked)) return true;
        if (m_gone || !read_events(-1)) return false;
    }
}

void WaylandDisplay::surface_configured(Output& o, uint32_t serial, int width, int height) {
    if (o.layer) zwlr_layer_surface_v1_ack_configure(o.layer, serial);
    if (o.lock_surface) ext_session_lock_surface_v1_ack_configure(o.lock_surface, serial);
    if (width <= 0) width = o.area.empty() ? o.logical.width() : o.area.width();
    if (height <= 0) height = o.area.empty() ? o.logical.height() : o.area.height();
    if (o.configured && width == o.width && height == o.height) {
        wl_surface_commit(o.surface);
        return;
    }
    o.width = width;
    o.height = height;
    o.configured = true;
    o.missed.reserve(8);
    o.missed.clear();
    // Buffers of the new size, the first of them shown at once with the screen's part.
    for (ShmBuffer& b : o.buffers)
        if (!b.create(m_shm, width, height)) {
            m_gone = true;
            return;
        }
    show(o, std::span<const Rect>(&o.area, 1), true);
}

void WaylandDisplay::surface_closed(Output& o) {
    // The compositor took the surface away (its output is going); what remains of the
    // desktop stays covered by the others.
    uncover(o);
}

ShmBuffer* WaylandDisplay::free_buffer(Output& o) {
    // Both are the compositor's still: it gives the older back once it has taken in the newer.
    // It is waited for a while, not for ever: a present that finds none leaves its work to the
    // next.
    for (int tries = 0; tries < 10; ++tries) {
        for (ShmBuffer& b : o.buffers)
            if (b.buffer() && !b.busy()) return &b;
        if (m_gone || !read_events(20)) return nullptr;
        if (!o.surface || !o.configured) return nullptr;
    }
    return nullptr;
}

// Copies what changed into a free buffer, together with what that buffer missed while the
// other was shown, and shows it, damaging only the changed rectangles.
void WaylandDisplay::show(Output& o, std::span<const Rect> changed, bool whole) {
    if (!o.surface || !o.configured) return;
    const Rect shown = Rect::from_size(o.area.left, o.area.top, std::min(o.area.width(), o.width),
                                       std::min(o.area.height(), o.height));
    ShmBuffer* b = free_buffer(o);
    if (!b) {
        for (const Rect& r : changed) add_rect(o.missed, r.intersect(shown).offset(-o.area.left, -o.area.top));
        if (whole) add_rect(o.missed, Rect::from_size(0, 0, o.width, o.height));
        for (ShmBuffer& each : o.buffers)
            for (const Rect& r : o.missed) each.add_stale(r);
        return;
    }
    ShmBuffer& other = &o.buffers[0] == b ? o.buffers[1] : o.buffers[0];
    const auto copy = [&](const Rect& local) {
        const Rect c = local.intersect(Rect::from_size(0, 0, shown.width(), shown.height()));
        for (int y = c.top; y < c.bottom; ++y)
            std::memcpy(b->row(y) + c.left, m_shadow.data() + pixel_offset(o.area.left + c.left, o.area.top + y, m_screen.width),
                        static_cast<size_t>(c.width()) * 4);
    };
    for (const Rect& r : b->stale()) copy(r);
    b->stale().clear();
    bool damaged = !o.missed.empty();
    for (const Rect& r : o.missed) wl_surface_damage_buffer(o.surface, r.left, r.top, r.width(), r.height());
    o.missed.clear();
    for (const Rect& r : changed) {
        const Rect c = r.intersect(shown);
        if (c.empty()) continue;
        const Rect local = c.offset(-o.area.left, -o.area.top);
        copy(local);
        other.add_stale(local);
        wl_surface_damage_buffer(o.surface, local.left, local.top, local.width(), local.height());
        damaged = true;
    }
    if (whole) {
        wl_surface_damage_buffer(o.surface, 0, 0, o.width, o.height);
        other.add_stale(Rect::from_size(0, 0, o.width, o.height));
    } else if (!damaged) {
        return;
    }
    wl_surface_attach(o.surface, b->buffer(), 0, 0);
    b->set_busy();
    wl_surface_commit(o.surface);
}

void WaylandDisplay::present(std::span<const Rect> changed) {
    if (changed.empty() || !m_open) return;
    for (auto& o : m_outputs) show(*o, changed, false);
    wl_display_flush(m_display);
}

}  // namespace host::wayland
