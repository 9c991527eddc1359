// The session bus's org.freedesktop.ScreenSaver, as browsers use it during a video when no
// desktop environment offers it: Inhibit(application, reason) gives a cookie, and until
// UnInhibit(cookie), or until the caller's connection ends, no saver is started. The service
// takes the name only when no one else owns it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace host::idle {

class InhibitBus {
public:
    // Connects to the session bus ($DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus)
    // and takes the name; nullptr with the reason in `error` when there is no bus or the
    // name is someone else's.
    static std::unique_ptr<InhibitBus> open(std::string& error);
    ~InhibitBus();
    InhibitBus(const InhibitBus&) = delete;
    InhibitBus& operator=(const InhibitBus&) = delete;

    int fd() const;
    // Sends what is queued; false when the bus is gone.
    bool flush();
    // Reads and answers what arrived; false when the bus is gone.
    bool dispatch();

    bool inhibited() const { return !m_inhibitors.empty(); }
    // What changed since the last call, a line each, for the verbose lines.
    std::vector<std::string> take_news();

    // The connection's filter: answers the interface's calls and notes inhibitors whose
    // connection ended. A DBusHandlerResult.
    int handle(DBusMessage* message);

private:
    explicit InhibitBus(DBusConnection* connection) : m_connection(connection) {}
    void note(const std::string& line);

    struct Inhibitor {
        std::string sender;  // the caller's unique name
        std::string application;
        std::string reason;
    };
    DBusConnection* m_connection;
    std::map<uint32_t, Inhibitor> m_inhibitors;
    uint32_t m_next_cookie = 1;
    std::vector<std::string> m_news;
};

}  // namespace host::idle
