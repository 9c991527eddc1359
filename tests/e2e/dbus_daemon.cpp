/*
 * Runs a dbus-daemon child on a socket in a scratch folder and calls it through libdbus, blocking
 * for each reply. The address made by SessionBus::start goes to ScreenSaverClient::connect, and
 * the cookie from inhibit is what uninhibit gives back. A libdbus failure passes through
 * take_error into the caller's `error`, beside a null, nullopt or false result.
 */
#include "tests/e2e/dbus_daemon.h"

#include <dbus/dbus.h>

#include <chrono>
#include <filesystem>

namespace e2e {

namespace {

// The text is copied first because dbus_error_free releases the message; it also resets the error.
std::string take_error(DBusError& error) {
    std::string text = error.message ? error.message : "unknown error";
    dbus_error_free(&error);
    return text;
}

}  // namespace

std::unique_ptr<SessionBus> SessionBus::start(std::string& error) {
    const std::string program = find_program("dbus-daemon");
    if (program.empty()) {
        error = "dbus-daemon is not installed (scripts/test installs it)";
        return nullptr;
    }
    std::unique_ptr<SessionBus> bus(new SessionBus());
    const std::string socket = bus->m_dir.path() + "/bus";
    bus->m_address = "unix:path=" + socket;
    // With --nofork the spawned process stays the daemon itself, so m_daemon holds the right
    // process and its stderr.
    bus->m_daemon = ChildProcess::spawn(program, {"--session", "--nofork", "--nopidfile", "--address=" + bus->m_address},
                                        current_environment(), bus->m_dir.path() + "/stderr", error);
    if (!bus->m_daemon) return nullptr;
    // The socket file's appearance is the sign of readiness, polled for up to 10 seconds.
    if (!wait_until([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10))) {
        error = "dbus-daemon did not start: " + bus->m_daemon->stderr_text();
        return nullptr;
    }
    return bus;
}

std::unique_ptr<ScreenSaverClient> ScreenSaverClient::connect(const std::string& address, std::string& error) {
    DBusError failure;
    dbus_error_init(&failure);
    // A private connection is shared with no other user in the process, so the destructor may
    // close it.
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &failure);
    if (connection == nullptr) {
        error = take_error(failure);
        return nullptr;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // The client owns the connection before registration, so a failure below still closes it.
    std::unique_ptr<ScreenSaverClient> client(new ScreenSaverClient(connection));
    // The bus wants this greeting before any other message, and a connection opened directly does
    // not send it by itself.
    if (!dbus_bus_register(connection, &failure)) {
        error = take_error(failure);
        return nullptr;
    }
    return client;
}

ScreenSaverClient::~ScreenSaverClient() {
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

std::optional<uint32_t> ScreenSaverClient::inhibit(const std::string& application, const std::string& reason,
                                                   std::string& error, const std::string& path) {
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.ScreenSaver", path.c_str(),
                                                     "org.freedesktop.ScreenSaver", "Inhibit");
    const char* app = application.c_str();
    const char* why = reason.c_str();
    dbus_message_append_args(call, DBUS_TYPE_STRING, &app, DBUS_TYPE_STRING, &why, DBUS_TYPE_INVALID);
    DBusError failure;
    dbus_error_init(&failure);
    // Waits at most 10 seconds; a timeout and an error reply both give null with `failure` filled
    // in.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, call, 10000, &failure);
    dbus_message_unref(call);
    if (reply == nullptr) {
        error = take_error(failure);
        return std::nullopt;
    }
    uint32_t cookie = 0;
    // Fails when the reply does not start with a uint32.
    const bool read = dbus_message_get_args(reply, &failure, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
    dbus_message_unref(reply);
    if (!read) {
        error = take_error(failure);
        return std::nullopt;
    }
    return cookie;
}

// True means a normal reply came; its contents are not read. The path is fixed, whatever path
// inhibit was given.
bool ScreenSaverClient::uninhibit(uint32_t cookie, std::string& error) {
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                                     "org.freedesktop.ScreenSaver", "UnInhibit");
    dbus_message_append_args(call, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
    DBusError failure;
    dbus_error_init(&failure);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(m_connection, call, 10000, &failure);
    dbus_message_unref(call);
    if (reply == nullptr) {
        error = take_error(failure);
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

}  // namespace e2e
