// Wayland: the compositor's idle notices for the first seat, through ext_idle_notify_v1
// where the compositor offers it, else KDE's org_kde_kwin_idle (which sway 1.7 offers). The
// compositor counts the idle time and decides what holds it off (a surface's idle inhibitor,
// as a video player sets).
#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "host/idle/idle_source.h"
#include "kde-idle-client-protocol.h"

namespace host::idle {

namespace {

// bind() collects the compositor's globals, set_timeout() asks for a notification of the wanted
// delay, and dispatch() turns its events into IdleEvents. libwayland calls the static functions
// with the object as data, and they write through note() into the list that dispatch() lends them.
// One of the two protocols is used at a time.
class WaylandIdle final : public IdleSource {
public:
    // Takes over the display, which the destructor disconnects even if bind() fails.
    explicit WaylandIdle(wl_display* display) : m_display(display) {}

    // The objects go before the display they belong to, and the notification before the notifier
    // it came from. The null checks matter when bind() stopped halfway.
    ~WaylandIdle() override {
        drop_notification();
        if (m_notifier) ext_idle_notifier_v1_destroy(m_notifier);
        if (m_kde_idle) org_kde_kwin_idle_destroy(m_kde_idle);
        if (m_seat) wl_seat_destroy(m_seat);
        if (m_registry) wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
    }

    // Finds the globals; the reason in `error` when something needed is missing.
    bool bind(std::string& error) {
        m_registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(m_registry, &kRegistryListener, this);
        // The globals are announced in events, not in a return value. The roundtrip waits until
        // the compositor has worked through the requests so far, so global() has seen what is on
        // offer before the checks below.
        if (wl_display_roundtrip(m_display) < 0) {
            error = "the Wayland compositor closed the connection";
            return false;
        }
        if (m_seat == nullptr) {
            error = "the Wayland compositor offers no seat";
            return false;
        }
        if (m_notifier == nullptr && m_kde_idle == nullptr) {
            error = "the Wayland compositor offers no idle protocol (ext_idle_notify_v1 or org_kde_kwin_idle)";
            return false;
        }
        return true;
    }

    int fd() const override { return wl_display_get_fd(m_display); }

    bool flush() override { return wl_display_dispatch_pending(m_display) >= 0 && wl_display_flush(m_display) >= 0; }

    bool dispatch(std::vector<IdleEvent>& events) override {
        // The callbacks can return nothing, so the caller's list is lent to them for this one
        // call. It is taken back afterwards because the list may not outlive the call.
        m_events = &events;
        // Waits if nothing has arrived, so it is to be called once the descriptor is readable.
        const bool alive = wl_display_dispatch(m_display) >= 0;
        m_events = nullptr;
        return alive;
    }

    void set_timeout(int seconds) override {
        // The delay is fixed when a notification is created, so a new one means a new object. With
        // 0 the old one is dropped and nothing takes its place.
        drop_notification();
        if (seconds <= 0) return;
        // The protocols count in milliseconds: 120 seconds become 120000. The longest delay the
        // settings allow, 5940 seconds, becomes 5940000 and fits easily in 32 bits.
        const auto ms = static_cast<uint32_t>(seconds) * 1000u;
        // ext_idle_notify_v1 wins when both are offered. The other branch relies on bind() having
        // succeeded, which means that at least one of the two is there.
        if (m_notifier) {
            m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier, ms, m_seat);
            ext_idle_notification_v1_add_listener(m_notification, &kNotificationListener, this);
        } else {
            m_kde_timeout = org_kde_kwin_idle_get_idle_timeout(m_kde_idle, m_seat, ms);
            org_kde_kwin_idle_timeout_add_listener(m_kde_timeout, &kKdeListener, this);
        }
        wl_display_flush(m_display);
    }

    std::string describe() const override {
        return m_notifier ? "the Wayland compositor's ext_idle_notify_v1" : "the Wayland compositor's org_kde_kwin_idle";
    }

private:
    // Clears the pointers after destroying, so set_timeout() and the destructor can both call this
    // without freeing anything twice.
    void drop_notification() {
        if (m_notification) ext_idle_notification_v1_destroy(m_notification);
        if (m_kde_timeout) org_kde_kwin_idle_timeout_release(m_kde_timeout);
        m_notification = nullptr;
        m_kde_timeout = nullptr;
    }

    void note(IdleEvent event) {
        if (m_events) m_events->push_back(event);
    }

    // Called once for each global announced, beginning with the roundtrip in bind(). Interfaces
    // that match none of the names are passed over.
    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
        auto* self = static_cast<WaylandIdle*>(data);
        // The null check keeps the first seat when several are announced; idleness is then that
        // seat's alone.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->m_seat == nullptr) {
            self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
            self->m_notifier = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
        } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
            self->m_kde_idle =
                static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
        }
    }
    // Removals are ignored, but the entry has to exist: libwayland aborts on an event whose
    // listener function is null.
    static void global_remove(void*, wl_registry*, uint32_t) {}
    // The functions stand in the order of the protocol's events. The table is static because
    // libwayland keeps a pointer to it and makes no copy.
    static constexpr wl_registry_listener kRegistryListener = {global, global_remove};

    static void idled(void* data, ext_idle_notification_v1*) { static_cast<WaylandIdle*>(data)->note(IdleEvent::Idle); }
    static void resumed(void* data, ext_idle_notification_v1*) {
        static_cast<WaylandIdle*>(data)->note(IdleEvent::Active);
    }
    static constexpr ext_idle_notification_v1_listener kNotificationListener = {idled, resumed};

    static void kde_idle(void* data, org_kde_kwin_idle_timeout*) {
        static_cast<WaylandIdle*>(data)->note(IdleEvent::Idle);
    }
    static void kde_resumed(void* data, org_kde_kwin_idle_timeout*) {
        static_cast<WaylandIdle*>(data)->note(IdleEvent::Active);
    }
    // The KDE protocol has listener types of its own, hence a second pair of functions with the
    // same effect as the first.
    static constexpr org_kde_kwin_idle_timeout_listener kKdeListener = {kde_idle, kde_resumed};

    wl_display* m_display;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    ext_idle_notifier_v1* m_notifier = nullptr;
    org_kde_kwin_idle* m_kde_idle = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    org_kde_kwin_idle_timeout* m_kde_timeout = nullptr;
    // Points at the caller's list during dispatch() and is null otherwise.
    std::vector<IdleEvent>* m_events = nullptr;
};

}  // namespace

std::unique_ptr<IdleSource> open_wayland_idle(std::string& error) {
    // A null name makes libwayland take the display from the environment.
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        error = "cannot connect to the Wayland compositor";
        return nullptr;
    }
    auto source = std::make_unique<WaylandIdle>(display);
    // On failure the destructor releases whatever bind() had obtained and disconnects; `error`
    // already has the reason.
    if (!source->bind(error)) return nullptr;
    return source;
}

}  // namespace host::idle
