// A private session bus for one test (dbus-daemon on a socket in a folder of the test's
// own), and a client of it that asks org.freedesktop.ScreenSaver to hold the saver off.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/session.h"

struct DBusConnection;

namespace e2e {

class SessionBus {
public:
    // Starts dbus-daemon and waits until it takes clients; nullptr and a reason otherwise.
    static std::unique_ptr<SessionBus> start(std::string& error);
    // The value for DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return m_address; }

private:
    SessionBus() = default;
    ScratchDir m_dir;
    std::string m_address;
    std::unique_ptr<ChildProcess> m_daemon;
};

class ScreenSaverClient {
public:
    // Joins the bus at `address`; nullptr and a reason when it cannot.
    static std::unique_ptr<ScreenSaverClient> connect(const std::string& address, std::string& error);
    // Leaves the bus, as a program that ends does.
    ~ScreenSaverClient();
    ScreenSaverClient(const ScreenSaverClient&) = delete;
    ScreenSaverClient& operator=(const ScreenSaverClient&) = delete;
    // org.freedesktop.ScreenSaver's Inhibit at `path`: the cookie, or nullopt with the error.
    std::optional<uint32_t> inhibit(const std::string& application, const std::string& reason, std::string& error,
                                    const std::string& path = "/org/freedesktop/ScreenSaver");
    bool uninhibit(uint32_t cookie, std::string& error);

private:
    explicit ScreenSaverClient(DBusConnection* connection) : m_connection(connection) {}
    DBusConnection* m_connection;
};

}  // namespace e2e
