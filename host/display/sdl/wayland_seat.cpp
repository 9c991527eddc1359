/*
 * Reads SDL's environment settings to tell whether Wayland is tried first, and separately lists
 * the compositor's globals over a short-lived connection, where on_global sets the caller's flag
 * if wl_seat is announced.
 */
#include "host/display/sdl/wayland_seat.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace host::sdl {

namespace {

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

// libwayland aborts on an event whose handler is null, so this one must exist.
void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

}  // namespace

bool wayland_comes_first() {
    if (const char* list = std::getenv("SDL_VIDEODRIVER"); list && *list) {
        const size_t first = std::strcspn(list, ",");
        // The length check demands a whole name: "wayland,x11" gives 7 and matches, "wayland2"
        // gives 8 and does not.
        return first == 7 && strncasecmp(list, "wayland", 7) == 0;
    }
    return !env_set("DISPLAY");
}

std::string wayland_seat_missing() {
    // A socket handed over in WAYLAND_SOCKET can be connected only once, and that is SDL's.
    if (env_set("WAYLAND_SOCKET")) return "";
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return "";
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &seat);
    // Globals arrive as events, so `seat` is meaningful only after this round trip has dispatched
    // them.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered || seat) return "";
    return "no display could be opened (the Wayland compositor offers no input seat)";
}

}  // namespace host::sdl
