// The Wayland display's class, shared by the files that implement it: wayland_display.cpp
// reaches the compositor, covers the outputs and shows the framebuffer; wayland_hold.cpp
// holds the desktop through the session lock or the input inhibitor; wayland_input.cpp takes
// in and translates the seat's input and waits for it.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ext-session-lock-v1-client-protocol.h"
#include "host/display/display.h"
#include "host/display/wayland/shm_buffer.h"
#include "host/display/xkb/keys.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace host::wayland {

class WaylandDisplay;

// One output of the compositor and the surface that covers it. `area` is the part of the
// host's screen it shows: its logical place on the desktop, less the top-left corner of all
// outputs. An output that appears while the display runs is covered black.
struct Output {
    WaylandDisplay* display = nullptr;
    uint32_t name = 0;  // of its registry global
    wl_output* output = nullptr;
    zxdg_output_v1* xdg_output = nullptr;
    Rect logical;       // on the desktop, from xdg-output, else from wl_output's geometry and mode
    int mode_width = 0;  // the current mode, in pixels
    int mode_height = 0;
    int scale = 1;
    bool has_logical_position = false;
    bool has_logical_size = false;
    Rect area;          // on the host's screen; empty for an output the screen does not span

    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    ext_session_lock_surface_v1* lock_surface = nullptr;
    int width = 0;  // the surface's size, as last configured
    int height = 0;
    bool configured = false;
    ShmBuffer buffers[2];
    // What changed while neither buffer was free (the compositor held both): shown, and
    // damaged, with the next present.
    std::vector<Rect> missed;
    bool keyboard_focus = false;
};

class WaylandDisplay final : public Display {
public:
    WaylandDisplay() = default;
    ~WaylandDisplay() override;

    // Connects and learns the globals; false and a reason when this display cannot serve.
    bool connect(std::string& why_not);

    bool open(Presentation presentation, Size desktop, std::string& error) override;
    Size screen_size() const override { return m_screen; }
    Rect primary_area() const override { return m_primary; }
    Surface surface() override { return {m_shadow.data(), m_screen.width, m_screen.height, m_screen.width}; }
    void present(std::span<const Rect> changed) override;
    std::optional<InputEvent> wait_event(std::optional<uint64_t> deadline_ms) override;
    Point cursor_pos() const override { return m_cursor; }
    void set_cursor_visible(bool visible) override;
    void set_input_grab(bool grab) override;
    void bell() override {}  // a Wayland compositor has no bell to ring
    Clock& clock() override { return m_clock; }
    bool lost() const override { return m_gone && m_open; }

    // Listeners' entry points.
    void global_added(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    void global_removed(uint32_t name);
    void surface_configured(Output& o, uint32_t serial, int width, int height);
    void surface_closed(Output& o);
    void lock_answered(bool locked);
    void seat_capabilities(uint32_t capabilities);
    void keymap_changed(uint32_t format, int fd, uint32_t size);
    void keyboard_entered(wl_surface* surface, const wl_array& keys);
    void keyboard_left(wl_surface* surface);
    void key(uint32_t key, uint32_t state);
    void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void repeat_info(int32_t rate, int32_t delay);
    void pointer_entered(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
    void pointer_left(wl_surface* surface);
    void pointer_moved(wl_fixed_t x, wl_fixed_t y);
    void pointer_button(uint32_t button, uint32_t state);

private:
    Output* output_of(wl_surface* surface);
    void add_output(uint32_t name, uint32_t version);
    void lay_out_screen();
    // Gives the output a surface of the kind the desktop's state needs: a lock surface while
    // the session lock holds the desktop, a layer surface otherwise.
    void cover(Output& o);
    void uncover(Output& o);
    // Waits until every output's surface has been configured and shows its first frame.
    bool wait_until_configured();
    ShmBuffer* free_buffer(Output& o);
    void show(Output& o, std::span<const Rect> changed, bool whole);
    void hold_desktop();
    void release_desktop();
    void apply_cursor();
    // Reads what the compositor sent, waiting at most `timeout_ms` (-1: no limit); false when
    // the connection is gone.
    bool read_events(int timeout_ms);
    // Why the connection is gone, for people.
    std::string gone_reason() const;
    bool roundtrip();
    void push(const InputEvent& e);
    void check_focus();
    void stop_repeat() { m_repeat_key = 0; }
    InputEvent key_event(InputKind kind, uint32_t key);

    RealClock m_clock;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    wl_seat* m_seat = nullptr;
    uint32_t m_seat_version = 0;
    zwlr_layer_shell_v1* m_layer_shell = nullptr;
    zwlr_input_inhibit_manager_v1* m_inhibit_manager = nullptr;
    ext_session_lock_manager_v1* m_lock_manager = nullptr;
    zxdg_output_manager_v1* m_xdg_output_manager = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;  // in the order the compositor lists them
    bool m_open = false;
    bool m_gone = false;  // the compositor closed the connection or refused a request
    bool m_told_gone = false;

    Size m_screen;
    Rect m_primary;
    // The host's framebuffer; each output's buffers get their part of it on present.
    std::vector<uint32_t> m_shadow;

    // The desktop is to be held (set_input_grab), and what holds it.
    bool m_grab = false;
    zwlr_input_inhibitor_v1* m_inhibitor = nullptr;
    ext_session_lock_v1* m_session_lock = nullptr;
    bool m_session_locked = false;  // the compositor said the session is locked

    // Input: the seat's devices, the keyboard's layout and state, the events not yet handed out.
    wl_keyboard* m_keyboard = nullptr;
    bool m_keyboard_new = false;  // it appeared while the display ran and has not entered yet
    wl_pointer* m_pointer = nullptr;
    xkb_context* m_xkb = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_xkb_state = nullptr;
    xkb::Composer m_composer;
    int m_focused_surfaces = 0;
    bool m_had_focus = false;
    bool m_focus_check = false;  // the keyboard left a surface of ours: see check_focus
    std::vector<InputEvent> m_events;
    size_t m_next_event = 0;
    // Key repeat, as the compositor asks for it: a held key types again after `delay` ms and
    // then `rate` times a second. Driven by wait_event's own deadline.
    int m_repeat_rate = 25;
    int m_repeat_delay = 600;
    uint32_t m_repeat_key = 0;  // the evdev code of the key that repeats, 0 for none
    InputEvent m_repeat_event;
    uint64_t m_repeat_due = 0;

    Output* m_pointer_output = nullptr;
    uint32_t m_pointer_serial = 0;
    Point m_cursor;
    bool m_cursor_visible = true;
    wl_surface* m_cursor_surface = nullptr;
    ShmBuffer m_cursor_buffer;

    int m_wake_pipe[2] = {-1, -1};  // written by the quit signals' handler
};

}  // namespace host::wayland
