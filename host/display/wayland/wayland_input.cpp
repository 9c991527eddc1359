#include "host/display/wayland/wayland_display_impl.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "host/display/xkb/keys.h"
#include "host/kernel/diag.h"

namespace host::wayland {

namespace {

const wl_keyboard_listener keyboard_listener = {
    .keymap = [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
        static_cast<WaylandDisplay*>(data)->keymap_changed(format, fd, size);
    },
    .enter = [](void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array* keys) {
        static_cast<WaylandDisplay*>(data)->keyboard_entered(surface, *keys);
    },
    .leave = [](void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
        static_cast<WaylandDisplay*>(data)->keyboard_left(surface);
    },
    .key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        static_cast<WaylandDisplay*>(data)->key(key, state);
    },
    .modifiers = [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                    uint32_t group) { static_cast<WaylandDisplay*>(data)->modifiers(depressed, latched, locked, group); },
    .repeat_info = [](void* data, wl_keyboard*, int32_t rate, int32_t delay) {
        static_cast<WaylandDisplay*>(data)->repeat_info(rate, delay);
    },
};

const wl_pointer_listener pointer_listener = {
    .enter = [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        static_cast<WaylandDisplay*>(data)->pointer_entered(serial, surface, x, y);
    },
    .leave = [](void* data, wl_pointer*, uint32_t, wl_surface* surface) {
        static_cast<WaylandDisplay*>(data)->pointer_left(surface);
    },
    .motion = [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        static_cast<WaylandDisplay*>(data)->pointer_moved(x, y);
    },
    .button = [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        static_cast<WaylandDisplay*>(data)->pointer_button(button, state);
    },
    // A Windows 3.1 mouse has no wheel.
    .axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    .frame = [](void*, wl_pointer*) {},
    .axis_source = [](void*, wl_pointer*, uint32_t) {},
    .axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {},
    .axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {},
    .axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {},
};

// The arrow the cursor shows: black outline, white inside, the hot spot at its tip.
constexpr const char* kArrow[] = {
    "X",          "XX",         "XoX",        "XooX",        "XoooX",      "XooooX",
    "XoooooX",    "XooooooX",   "XoooooooX",  "XooooooooX",  "XoooooXXXXX", "XooXooX",
    "XoX XooX",   "XX  XooX",   "X    XooX",  "     XooX",   "      XX",
};
constexpr int kArrowWidth = 11;
constexpr int kArrowHeight = 17;

}  // namespace

void WaylandDisplay::seat_capabilities(uint32_t caps) {
    const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !m_keyboard) {
        m_keyboard = wl_seat_get_keyboard(m_seat);
        m_keyboard_new = m_open;
        wl_keyboard_add_listener(m_keyboard, &keyboard_listener, this);
    } else if (!keyboard && m_keyboard) {
        // The seat's last keyboard went (a virtual one's program ended): nothing switched away.
        if (m_seat_version >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(m_keyboard);
        else
            wl_keyboard_destroy(m_keyboard);
        m_keyboard = nullptr;
        for (auto& o : m_outputs) o->keyboard_focus = false;
        m_focused_surfaces = 0;
        stop_repeat();
    }
    if (pointer && !m_pointer) {
        m_pointer = wl_seat_get_pointer(m_seat);
        wl_pointer_add_listener(m_pointer, &pointer_listener, this);
    } else if (!pointer && m_pointer) {
        if (m_seat_version >= WL_POINTER_RELEASE_SINCE_VERSION)
            wl_pointer_release(m_pointer);
        else
            wl_pointer_destroy(m_pointer);
        m_pointer = nullptr;
        m_pointer_output = nullptr;
    }
}

// A new layout may come at any time (a virtual keyboard's program sends its own), and the keys
// that follow it at once are typed with it.
void WaylandDisplay::keymap_changed(uint32_t format, int fd, uint32_t size) {
    xkb_keymap* keymap = nullptr;
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && m_xkb && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            keymap = xkb_keymap_new_from_buffer(m_xkb, static_cast<const char*>(text), ::strnlen(static_cast<const char*>(text), size),
                                                XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
    }
    close(fd);
    if (!keymap) return;
    xkb_state* state = xkb_state_new(keymap);
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    if (m_xkb_state) xkb_state_unref(m_xkb_state);
    if (m_keymap) xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_xkb_state = state;
    stop_repeat();
}

void WaylandDisplay::keyboard_entered(wl_surface* surface, const wl_array& keys) {
    Output* o = output_of(surface);
    if (!o) return;
    if (!o->keyboard_focus) {
        o->keyboard_focus = true;
        ++m_focused_surfaces;
    }
    if (!m_had_focus) {
        m_had_focus = true;
        push(InputEvent{.kind = InputKind::FocusGained});
    }
    // A keyboard that appears while the display runs (a virtual keyboard's program, such as
    // wtype, makes one for each run, and sends its first key at once) comes with keys the
    // person has just pressed on it: they are typed. A key already down on a keyboard the seat
    // had before is not: it was pressed for somebody else.
    if (!m_keyboard_new) return;
    m_keyboard_new = false;
    const auto* key_codes = static_cast<const uint32_t*>(keys.data);
    for (size_t i = 0; i < keys.size / sizeof(uint32_t); ++i) key(key_codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
}

void WaylandDisplay::keyboard_left(wl_surface* surface) {
    stop_repeat();
    Output* o = output_of(surface);
    if (!o || !o->keyboard_focus) return;
    o->keyboard_focus = false;
    --m_focused_surfaces;
    m_focus_check = true;
}

// The keyboard went from one surface of ours to another (to the next output) when the
// compositor says where it went in the same breath; only a loss that stands once everything
// it sent has been taken in is one.
void WaylandDisplay::check_focus() {
    if (!m_focus_check) return;
    m_focus_check = false;
    // While the desktop is held no other client can have the keyboard; the compositor moved
    // it between our own surfaces, or the seat's keyboard is gone for a moment.
    if (m_focused_surfaces > 0 || !m_had_focus || m_grab) return;
    m_had_focus = false;
    push(InputEvent{.kind = InputKind::FocusLost});
}

void WaylandDisplay::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (m_xkb_state) xkb_state_update_mask(m_xkb_state, depressed, latched, locked, 0, 0, group);
}

void WaylandDisplay::repeat_info(int32_t rate, int32_t delay) {
    m_repeat_rate = std::max(0, rate);
    m_repeat_delay = std::max(0, delay);
}

InputEvent WaylandDisplay::key_event(InputKind kind, uint32_t key) {
    InputEvent e{.kind = kind};
    e.scan = static_cast<uint8_t>(key & 0xFF);
    if (!m_xkb_state) {
        e.vk = 0xFF;
        return e;
    }
    const xkb_keycode_t code = key + 8;
    // The virtual key comes from the key's symbol at the layout's first level (no Shift).
    const xkb_layout_index_t layout = xkb_state_key_get_layout(m_xkb_state, code);
    const xkb_keysym_t* syms = nullptr;
    xkb_keysym_t base = XKB_KEY_NoSymbol;
    if (layout != XKB_LAYOUT_INVALID && xkb_keymap_key_get_syms_by_level(m_keymap, code, layout, 0, &syms) > 0)
        base = syms[0];
    e.vk = xkb::virtual_key(base, key);
    if (kind != InputKind::KeyDown) return e;
    // The character comes from the symbol with the modifiers of the moment, through the
    // user's compose table; Ctrl makes the key an accelerator, which types nothing.
    const bool ctrl = xkb_state_mod_name_is_active(m_xkb_state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    const xkb::Typed typed = m_composer.press(xkb_state_key_get_one_sym(m_xkb_state, code), ctrl);
    e.ch = static_cast<char>(typed.ansi);
    return e;
}

void WaylandDisplay::key(uint32_t key, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        const InputEvent e = key_event(InputKind::KeyDown, key);
        push(e);
        if (m_keymap && m_repeat_rate > 0 && xkb_keymap_key_repeats(m_keymap, key + 8)) {
            m_repeat_key = key;
            m_repeat_event = e;
            m_repeat_due = m_clock.now_ms() + static_cast<uint64_t>(m_repeat_delay);
        }
        return;
    }
    if (m_repeat_key == key) stop_repeat();
    push(key_event(InputKind::KeyUp, key));
}

Output* WaylandDisplay::output_of(wl_surface* surface) {
    if (!surface) return nullptr;
    for (auto& o : m_outputs)
        if (o->surface == surface) return o.get();
    return nullptr;
}

void WaylandDisplay::pointer_entered(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    m_pointer_output = output_of(surface);
    m_pointer_serial = serial;
    apply_cursor();
    // Windows sends a mouse move when a window appears under the cursor.
    pointer_moved(x, y);
}

void WaylandDisplay::pointer_left(wl_surface* surface) {
    if (m_pointer_output && m_pointer_output->surface == surface) m_pointer_output = nullptr;
}

void WaylandDisplay::pointer_moved(wl_fixed_t x, wl_fixed_t y) {
    if (!m_pointer_output) return;
    const Point p{m_pointer_output->area.left + wl_fixed_to_int(x), m_pointer_output->area.top + wl_fixed_to_int(y)};
    push(InputEvent{.kind = InputKind::MouseMove, .x = p.x, .y = p.y});
}

void WaylandDisplay::pointer_button(uint32_t button, uint32_t state) {
    MouseButton b;
    switch (button) {
    case BTN_LEFT: b = MouseButton::Left; break;
    case BTN_RIGHT: b = MouseButton::Right; break;
    case BTN_MIDDLE: b = MouseButton::Middle; break;
    default: return;  // a Windows 3.1 mouse has three buttons at most
    }
    const InputKind kind = state == WL_POINTER_BUTTON_STATE_PRESSED ? InputKind::ButtonDown : InputKind::ButtonUp;
    // A press comes where the cursor last moved to, whether or not that was handed out yet.
    Point p = m_cursor;
    for (size_t i = m_events.size(); i > m_next_event; --i)
        if (m_events[i - 1].kind == InputKind::MouseMove || m_events[i - 1].kind == InputKind::ButtonDown ||
            m_events[i - 1].kind == InputKind::ButtonUp) {
            p = {m_events[i - 1].x, m_events[i - 1].y};
            break;
        }
    push(InputEvent{.kind = kind, .x = p.x, .y = p.y, .button = b});
}

void WaylandDisplay::set_cursor_visible(bool visible) {
    m_cursor_visible = visible;
    if (m_open) {
        apply_cursor();
        wl_display_flush(m_display);
    }
}

void WaylandDisplay::apply_cursor() {
    if (!m_pointer || !m_pointer_output) return;
    if (!m_cursor_visible) {
        wl_pointer_set_cursor(m_pointer, m_pointer_serial, nullptr, 0, 0);
        return;
    }
    if (!m_cursor_surface) {
        if (!m_cursor_buffer.create(m_shm, kArrowWidth, kArrowHeight, true)) return;
        for (int y = 0; y < kArrowHeight; ++y) {
            uint32_t* row = m_cursor_buffer.row(y);
            for (int x = 0; kArrow[y][x]; ++x)
                row[x] = kArrow[y][x] == 'X' ? 0xFF000000u : kArrow[y][x] == 'o' ? 0xFFFFFFFFu : 0u;
        }
        m_cursor_surface = wl_compositor_create_surface(m_compositor);
        wl_surface_attach(m_cursor_surface, m_cursor_buffer.buffer(), 0, 0);
        wl_surface_damage_buffer(m_cursor_surface, 0, 0, kArrowWidth, kArrowHeight);
        wl_surface_commit(m_cursor_surface);
    }
    wl_pointer_set_cursor(m_pointer, m_pointer_serial, m_cursor_surface, 0, 0);
}

void WaylandDisplay::push(const InputEvent& e) { m_events.push_back(e); }

bool WaylandDisplay::read_events(int timeout_ms) {
    if (m_gone) return false;
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0) {
            m_gone = true;
            return false;
        }
    // What we asked for goes out first; a full socket is waited on with the input.
    short events = POLLIN;
    if (wl_display_flush(m_display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            m_gone = true;
            return false;
        }
        events |= POLLOUT;
    }
    pollfd fds[2] = {{wl_display_get_fd(m_display), events, 0}, {m_wake_pipe[0], POLLIN, 0}};
    const int n = poll(fds, m_wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (n < 0 && errno != EINTR) {
        wl_display_cancel_read(m_display);
        m_gone = true;
        return false;
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
        if (wl_display_read_events(m_display) < 0) {
            m_gone = true;
            return false;
        }
    } else {
        wl_display_cancel_read(m_display);
    }
    if (n > 0 && (fds[1].revents & POLLIN)) {
        // SIGTERM or SIGINT: the program is asked to end, once for each.
        char bytes[16];
        while (read(m_wake_pipe[0], bytes, sizeof bytes) > 0) {}
        push(InputEvent{.kind = InputKind::Quit});
    }
    if (wl_display_dispatch_pending(m_display) < 0) {
        m_gone = true;
        return false;
    }
    // What the events asked for goes out at once: a keyboard that has just appeared is asked
    // for before its first key comes, which the compositor sends only to keyboards it has.
    wl_display_flush(m_display);
    return true;
}

std::string WaylandDisplay::gone_reason() const {
    if (wl_display_get_error(m_display) != EPROTO) return "the Wayland compositor has gone";
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(m_display, &interface, &id);
    return std::string("the Wayland compositor refused a request on ") + (interface ? interface->name : "an object") +
           " (error " + std::to_string(code) + ") and closed the connection";
}

std::optional<InputEvent> WaylandDisplay::wait_event(std::optional<uint64_t> deadline_ms) {
    bool looked = false;  // the connection has been read in this call
    for (;;) {
        check_focus();
        if (m_next_event < m_events.size()) {
            const InputEvent e = m_events[m_next_event++];
            if (m_next_event == m_events.size()) {
                m_events.clear();
                m_next_event = 0;
            }
            if (e.kind == InputKind::MouseMove || e.kind == InputKind::ButtonDown || e.kind == InputKind::ButtonUp)
                m_cursor = {e.x, e.y};
            return e;
        }
        const uint64_t now = m_clock.now_ms();
        if (m_gone) {
            // The compositor has gone: the program is asked to end, and after that waits
            // only for its deadline.
            if (!m_told_gone) {
                m_told_gone = true;
                report(gone_reason());
                return InputEvent{.kind = InputKind::Quit};
            }
            if (!deadline_ms) return InputEvent{.kind = InputKind::Quit};
            if (*deadline_ms > now) poll(nullptr, 0, static_cast<int>(std::min<uint64_t>(*deadline_ms - now, INT_MAX)));
            return std::nullopt;
        }
        if (m_repeat_key && now >= m_repeat_due) {
            push(m_repeat_event);
            const uint64_t interval = std::max<uint64_t>(1, 1000 / static_cast<uint64_t>(m_repeat_rate));
            m_repeat_due += interval;
            // A repeat that fell behind (the program was busy) is not made up for.
            if (m_repeat_due < now) m_repeat_due = now + interval;
            continue;
        }
        int timeout = -1;
        if (deadline_ms) timeout = static_cast<int>(std::min<uint64_t>(*deadline_ms > now ? *deadline_ms - now : 0, INT_MAX));
        if (m_repeat_key) {
            const int repeat_timeout = static_cast<int>(std::min<uint64_t>(m_repeat_due - now, INT_MAX));
            if (timeout < 0 || repeat_timeout < timeout) timeout = repeat_timeout;
        }
        if (timeout == 0 && looked && !m_focus_check) return std::nullopt;
        read_events(timeout);
        looked = true;
    }
}

}  // namespace host::wayland
