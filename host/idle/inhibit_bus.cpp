/*
 * Keeps a table of programs on the session bus that ask for no saver to start. open() connects,
 * takes the name, subscribes to lost names and installs filter(); any failure on the way gives
 * nullptr. After that the owner calls flush() before it waits and dispatch() when fd() is
 * readable. dispatch() makes libdbus pass the messages through filter() to handle(), which changes
 * m_inhibitors and adds lines to m_news. The owner then looks at the outcome through inhibited()
 * and take_news().
 */
#include "host/idle/inhibit_bus.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace host::idle {

namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
// Chromium calls the object /org/freedesktop/ScreenSaver, Firefox and others /ScreenSaver.
constexpr const char* kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};

// The session bus's address; "" when there is none. libdbus would otherwise try to start a
// bus of its own (autolaunch), which a session without one is not to get from us.
std::string session_address() {
    // A variable that is set but empty counts as unset here and below. With
    // XDG_RUNTIME_DIR=/run/user/1000 and a socket at /run/user/1000/bus the result is
    // "unix:path=/run/user/1000/bus".
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat info{};
        if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + socket;
    }
    return "";
}

// libdbus hands back the pointer given to dbus_connection_add_filter, which is the InhibitBus
// itself. handle() returns a plain int because its header only forward-declares libdbus's types,
// so the cast restores the enum.
DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* data) {
    return static_cast<DBusHandlerResult>(static_cast<InhibitBus*>(data)->handle(message));
}

// Copies the text before dbus_error_free releases it. The free also resets the error, so the same
// DBusError can serve the next call.
std::string take_error(DBusError& error) {
    std::string text = error.message ? error.message : "unknown error";
    dbus_error_free(&error);
    return text;
}

}  // namespace

std::unique_ptr<InhibitBus> InhibitBus::open(std::string& error) {
    const std::string address = session_address();
    if (address.empty()) {
        error = "no session bus";
        return nullptr;
    }
    DBusError failure;
    dbus_error_init(&failure);
    // A private connection is shared with no other user of libdbus in the process, which is what
    // allows the destructor to close it.
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &failure);
    if (connection == nullptr) {
        error = "cannot reach the session bus: " + take_error(failure);
        return nullptr;
    }
    // With this off, a lost bus shows as false from flush() or dispatch() and the process goes on,
    // rather than libdbus ending it.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // From here the object owns the connection, so the early returns below close and release it
    // through the destructor.
    std::unique_ptr<InhibitBus> bus(new InhibitBus(connection));
    if (!dbus_bus_register(connection, &failure)) {
        error = "cannot join the session bus: " + take_error(failure);
        return nullptr;
    }
    // Without DO_NOT_QUEUE the bus would put us in line for a taken name and could make us its
    // owner later, unnoticed. With it the answer is final: -1 for an error, otherwise a code of
    // which just PRIMARY_OWNER is accepted.
    const int owner = dbus_bus_request_name(connection, kName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &failure);
    if (owner < 0) {
        error = std::string("cannot ask for ") + kName + ": " + take_error(failure);
        return nullptr;
    }
    if (owner != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        error = std::string(kName) + " is someone else's on the session bus";
        return nullptr;
    }
    // Only the names that lose their owner matter: an inhibitor's connection that ended.
    dbus_bus_add_match(connection,
                       "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                       "member='NameOwnerChanged',arg2=''",
                       &failure);
    // dbus_bus_add_match returns nothing; given an error to fill it waits for the bus's answer, so
    // the error is the one sign of failure.
    if (dbus_error_is_set(&failure)) {
        error = "cannot watch the bus's names: " + take_error(failure);
        return nullptr;
    }
    // The raw pointer stays good after the return, since moving the unique_ptr does not move the
    // object. No free function is passed because the connection does not own it.
    dbus_connection_add_filter(connection, filter, bus.get(), nullptr);
    return bus;
}

// libdbus wants a private connection closed before its last reference is dropped.
InhibitBus::~InhibitBus() {
    dbus_connection_close(m_connection);
    dbus_connection_unref(m_connection);
}

int InhibitBus::fd() const {
    int descriptor = -1;
    dbus_connection_get_unix_fd(m_connection, &descriptor);
    return descriptor;
}

bool InhibitBus::flush() {
    dbus_connection_flush(m_connection);
    return dbus_connection_get_is_connected(m_connection);
}

bool InhibitBus::dispatch() {
    // Reads without waiting (the descriptor was readable), then handles every whole message.
    if (!dbus_connection_read_write(m_connection, 0)) return false;
    // One call handles one message at most, so this repeats until the queue is empty. A single
    // read may have brought in several.
    while (dbus_connection_dispatch(m_connection) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    return dbus_connection_get_is_connected(m_connection);
}

// Leaves an empty list behind, so a line is handed out once.
std::vector<std::string> InhibitBus::take_news() { return std::exchange(m_news, {}); }

void InhibitBus::note(const std::string& line) { m_news.push_back(line); }

// Runs inside dispatch(), once for a message. NOT_YET_HANDLED lets libdbus go on with the message;
// for a method call that nobody takes, it answers with an unknown-method error itself.
int InhibitBus::handle(DBusMessage* message) {
    if (dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) {
        const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        // The emptiness test comes after the parse in the same condition, as new_owner is still
        // null when the arguments do not fit.
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner,
                                  DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID) &&
            *new_owner == '\0') {
            // One connection can hold several cookies, so the whole table is walked: if ":1.42"
            // took 3 and 5, both go when it leaves. erase() returns the next entry, which keeps
            // the walk valid.
            for (auto it = m_inhibitors.begin(); it != m_inhibitors.end();) {
                if (it->second.sender == name) {
                    note("inhibitor " + std::to_string(it->first) + " (" + it->second.application + ") left the bus");
                    it = m_inhibitors.erase(it);
                } else {
                    ++it;
                }
            }
        }
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* path = dbus_message_get_path(message);
    bool ours = false;
    for (const char* candidate : kPaths) ours = ours || (path && std::strcmp(path, candidate) == 0);
    if (!ours) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;

    DBusMessage* reply = nullptr;
    const char* sender = dbus_message_get_sender(message);
    if (dbus_message_is_method_call(message, kInterface, "Inhibit")) {
        const char *application = nullptr, *reason = nullptr;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &application, DBUS_TYPE_STRING, &reason,
                                  DBUS_TYPE_INVALID)) {
            // Cookies are never 0 and not soon reused.
            if (m_next_cookie == 0) ++m_next_cookie;
            // The first caller gets 1. After 4294967295 the counter wraps to 0, and the test above
            // moves it on to 1 at the next Inhibit.
            const uint32_t cookie = m_next_cookie++;
            // The parsed strings point into the message, so the table keeps copies that outlive
            // it.
            m_inhibitors[cookie] = {sender ? sender : "", application, reason};
            note("inhibitor " + std::to_string(cookie) + " (" + application + ": " + reason + ")");
            reply = dbus_message_new_method_return(message);
            dbus_message_append_args(reply, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID);
        } else {
            reply = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "Inhibit takes two strings");
        }
    } else if (dbus_message_is_method_call(message, kInterface, "UnInhibit")) {
        uint32_t cookie = 0;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT32, &cookie, DBUS_TYPE_INVALID)) {
            // Only the caller that took a cookie may give it back.
            auto it = m_inhibitors.find(cookie);
            // An unknown cookie, or one that another connection took, changes nothing and still
            // gets the ordinary empty reply.
            if (it != m_inhibitors.end() && it->second.sender == (sender ? sender : "")) {
                // Noted before the erase, because the line still reads the entry.
                note("inhibitor " + std::to_string(cookie) + " (" + it->second.application + ") released");
                m_inhibitors.erase(it);
            }
            reply = dbus_message_new_method_return(message);
        } else {
            reply = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "UnInhibit takes a cookie");
        }
    } else {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    if (reply) {
        // Sending just queues the reply with a reference of its own, so ours can be dropped at
        // once. The bytes leave at the latest with the next flush().
        dbus_connection_send(m_connection, reply, nullptr);
        dbus_message_unref(reply);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace host::idle
