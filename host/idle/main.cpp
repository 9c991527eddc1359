// vorn-idle: the host's idle-time launch of the screen saver, as Windows 3.1's USER did it.
// It waits on the display server's own idle signal and starts SYSTEM.INI's SCRNSAVE.EXE
// with "/s" after WIN.INI's ScreenSaveTimeOut seconds without input, while ScreenSaveActive
// is 1 and nobody holds the saver off. Everything it waits for comes through one poll():
// the display server, the session bus, the Windows directory's changes and its signals.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/idle/idle_source.h"
#include "host/idle/inhibit_bus.h"
#include "host/idle/launcher.h"
#include "host/idle/settings.h"
#include "host/kernel/strings.h"
#include "host/kernel/windir.h"

#include "host/win16.h"

#ifndef VORN_IDLE_VERSION
// Stands in when the build defines no version.
#define VORN_IDLE_VERSION "0"
#endif

namespace host::idle {

namespace {

// Set by run() while it reads the arguments, before anything is said.
bool g_verbose = false;

void say(const std::string& line) {
    if (g_verbose) std::fprintf(stderr, "vorn-idle: %s\n", line.c_str());
}
void complain(const std::string& line) { std::fprintf(stderr, "vorn-idle: %s\n", line.c_str()); }

constexpr const char* kUsage =
    "Usage: vorn-idle [--verbose]\n"
    "Starts the screen saver of SYSTEM.INI [boot] SCRNSAVE.EXE with \"/s\" after\n"
    "WIN.INI [windows] ScreenSaveTimeOut seconds without input, while\n"
    "ScreenSaveActive is 1. Both files are in the Windows directory ($WIN16_WINDIR,\n"
    "else $XDG_CONFIG_HOME/vorn or ~/.config/vorn) and are read again whenever they\n"
    "change. A program that suspends the X server's screen saver, a Wayland idle\n"
    "inhibitor or an Inhibit call to org.freedesktop.ScreenSaver on the session bus\n"
    "holds the saver off. SIGTERM ends vorn-idle and leaves a running saver running.\n"
    "\n"
    "  -v, --verbose  say what it does, one line per event, on standard error\n"
    "  -h, --help     show this and end\n"
    "      --version  show the version and end\n";

// The exit code after printing on standard output: 1, with a line that says so, when the
// text could not be written.
int written() {
    // Standard output is buffered, so a failed write may not show until the flush; ferror()
    // catches one that failed earlier. With --help sent to /dev/full, this gives 1.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    complain("cannot write to standard output");
    return 1;
}

// The names of the files whose change means new settings.
bool is_settings_file(std::string_view name) {
    // Temporary files under other names do not count; the rename that puts the finished file in
    // place does.
    return ansi_compare_nocase(name, "WIN.INI") == 0 || ansi_compare_nocase(name, "SYSTEM.INI") == 0;
}

// Turns the events of the descriptors into at most one launch per idle time. m_idle follows the
// display server, m_launched remembers that this idle time has had its try, and maybe_launch()
// weighs both against the settings, a saver still running and the session bus. It is called when
// idleness begins and again when the bus stops holding the saver off.
class Service {
public:
    // Takes over the source and the bus. The bus may be null and the watch -1; both are then
    // simply left out of the wait.
    Service(std::unique_ptr<IdleSource> source, std::unique_ptr<InhibitBus> bus, int signals, int watch)
        : m_source(std::move(source)), m_bus(std::move(bus)), m_signals(signals), m_watch(watch) {}

    int run() {
        // Comes before the first wait, so the display server has been told the delay by the time
        // poll() sleeps.
        load_settings();
        for (;;) {
            // Requests still in the buffer must leave before poll(), or the service would sleep
            // waiting for answers to something never sent. Losing the display server ends the
            // service, while losing the bus does not.
            if (!m_source->flush()) return lost("the display server");
            if (m_bus && !m_bus->flush()) drop_bus();
            // Built anew each round, since the bus may have gone. Signals are at 0 and the display
            // server at 1; the watch and the bus follow if they exist, so the bus is at 3 with a
            // watch and at 2 without.
            std::vector<pollfd> fds = {{m_signals, POLLIN, 0}, {m_source->fd(), POLLIN, 0}};
            if (m_watch >= 0) fds.push_back({m_watch, POLLIN, 0});
            if (m_bus) fds.push_back({m_bus->fd(), POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                complain(std::string("cannot wait: ") + std::strerror(errno));
                return 1;
            }
            // Any returned bit counts, not just POLLIN: a hang-up or error must also reach the
            // reader, which then finds the connection lost.
            if (fds[0].revents && !handle_signals()) return 0;
            if (fds[1].revents) {
                std::vector<IdleEvent> events;
                if (!m_source->dispatch(events)) return lost("the display server");
                for (IdleEvent event : events) idle_changed(event == IdleEvent::Idle);
            }
            size_t next = 2;
            // The short circuit leaves next at 2 when there is no watch, because the increment is
            // then not evaluated. That makes it the bus's index either way.
            if (m_watch >= 0 && fds[next++].revents) settings_changed();
            if (m_bus && fds[next].revents) {
                // Remembered so that a launch is tried just when the last hold goes away, and not
                // after unrelated bus traffic.
                const bool was = m_bus->inhibited();
                if (!m_bus->dispatch()) {
                    drop_bus();
                } else {
                    for (const std::string& line : m_bus->take_news()) say(line);
                    if (was && !m_bus->inhibited()) maybe_launch("no inhibitor is left");
                }
            }
        }
    }

private:
    int lost(const char* what) {
        complain(std::string("lost the connection to ") + what);
        return 1;
    }

    void drop_bus() {
        say("the session bus went away; going on without it");
        // Reset before maybe_launch(), which would otherwise still see the holds of the dead
        // connection.
        m_bus.reset();
        maybe_launch("no inhibitor is left");
    }

    // False when the service is to end.
    bool handle_signals() {
        signalfd_siginfo info;
        // The descriptor is non-blocking, so the loop ends when no signal is pending. On a
        // blocking one the service would hang here.
        while (read(m_signals, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo == SIGCHLD) {
                int status = 0;
                // Asked for by its own process id first, as the loop below takes the status of
                // whichever child has ended. After a failed launch SIGCHLD arrives too, but
                // start() has already waited for that child and reap() finds nothing.
                if (m_launcher.reap(status)) {
                    say("the saver ended (" +
                        (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                             : "exit code " + std::to_string(WEXITSTATUS(status))) +
                        "); waiting for the next idle time");
                }
                // Reap anything else that may have been left to us.
                while (waitpid(-1, nullptr, WNOHANG) > 0) {
                }
            } else {
                // SIGTERM, SIGINT and SIGHUP all end up here; run() then returns 0.
                say(std::string("ending on ") + strsignal(static_cast<int>(info.ssi_signo)) +
                    (m_launcher.running() ? "; the saver keeps running" : ""));
                return false;
            }
        }
        return true;
    }

    void settings_changed() {
        // Aligned because events are read in place through a cast pointer. The size has room for
        // an event with the longest file name, without which read() would fail.
        alignas(inotify_event) char buffer[4096];
        bool relevant = false;
        ssize_t got;
        // Drains the non-blocking descriptor first, so one save that causes several events leads
        // to a single reload.
        while ((got = read(m_watch, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // An overflowing queue has lost events, which may have been ours.
                if ((event->mask & IN_Q_OVERFLOW) || (event->len > 0 && is_settings_file(event->name))) relevant = true;
                // len counts the name with its zero padding, so events vary in size. "WIN.INI" is
                // padded to 16 bytes, which after the 16-byte header makes a step of 32.
                at += sizeof(inotify_event) + event->len;
            }
        }
        if (relevant) load_settings();
    }

    void load_settings() {
        const IdleSettings settings = read_idle_settings();
        // Equal settings stop here, so the delay is not set again and a known problem is not
        // repeated. m_loaded lets the first reading through even if it equals the defaults.
        if (m_loaded && settings == m_settings) return;
        const bool first = !m_loaded;
        m_loaded = true;
        m_settings = settings;
        if (!settings.problem.empty()) complain(settings.problem + "; no saver is started");
        // A problem gives 0 as well as ScreenSaveActive being off. With 120 seconds and a saver
        // that can be run, this passes 120.
        m_source->set_timeout(settings.launchable() ? settings.timeout : 0);
        if (settings.launchable()) {
            say(std::string(first ? "settings" : "new settings") + ": " + settings.saver + " after " +
                std::to_string(settings.timeout) + " s without input");
        } else if (settings.problem.empty()) {
            say(std::string(first ? "settings" : "new settings") + ": the screen saver is switched off");
        }
    }

    void idle_changed(bool idle) {
        // A repeated report of the same state changes nothing, so a second Idle does not start a
        // second saver.
        if (idle == m_idle) return;
        m_idle = idle;
        if (!idle) {
            // Input opens the way for the next idle time's launch. A running saver is not touched.
            m_launched = false;
            say("input again");
            return;
        }
        maybe_launch("idle");
    }

    void maybe_launch(const std::string& why) {
        if (!m_idle || m_launched) return;
        if (!m_settings.launchable()) return;
        if (m_launcher.running()) {
            say(why + ", but the saver is still running");
            return;
        }
        // Returns with m_launched still false, so a hold released later in the same idle time can
        // start the saver then: a video that ends while nobody is at the keyboard is such a case.
        if (m_bus && m_bus->inhibited()) {
            say(why + ", but the saver is held off on the session bus");
            return;
        }
        // Set before the start is tried, so a saver that fails to start is tried and complained
        // about once in an idle time.
        m_launched = true;
        std::string error;
        if (!m_launcher.start(m_settings.saver, error)) {
            complain(error);
            return;
        }
        say(why + ": started " + m_settings.saver + " /s (process " + std::to_string(m_launcher.pid()) + ")");
    }

    std::unique_ptr<IdleSource> m_source;
    std::unique_ptr<InhibitBus> m_bus;
    int m_signals;
    // -1 when the Windows directory is not watched; the settings then stay as first read.
    int m_watch;
    Launcher m_launcher;
    IdleSettings m_settings;
    bool m_loaded = false;
    bool m_idle = false;      // the display server says no input came for the delay
    bool m_launched = false;  // a saver was started in this idle time already
};

// Returns the exit code: 0 after help, version or an ending signal, 1 for a failure, 2 for an
// unknown argument. Arguments are taken in order, so --help answers before a wrong argument after
// it is seen.
int run(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-v" || arg == "--verbose") {
            g_verbose = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return written();
        } else if (arg == "--version") {
            std::printf("vorn-idle %s\n", VORN_IDLE_VERSION);
            return written();
        } else {
            std::fprintf(stderr, "vorn-idle: unknown argument \"%s\" (vorn-idle --help lists them)\n", argv[i]);
            return 2;
        }
    }

    // The signals come through a descriptor like everything else.
    sigset_t mask;
    sigemptyset(&mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&mask, sig);
    // Must be blocked for signalfd to deliver them; unblocked, SIGTERM would end the process by
    // its default action.
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    // A write to a connection that has closed then fails with an error, which flush() or
    // dispatch() can report, where the signal would kill the service.
    signal(SIGPIPE, SIG_IGN);
    // Non-blocking for the loop in handle_signals(), and closed on exec so that the saver does not
    // inherit it.
    const int signals = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals < 0) {
        complain(std::string("cannot take signals: ") + std::strerror(errno));
        return 1;
    }

    // Wayland first: under a compositor with Xwayland, the X server sees only X clients' input.
    std::string error;
    std::unique_ptr<IdleSource> source;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    if (wayland && *wayland) source = open_wayland_idle(error);
    // Also reached when Wayland was tried and failed, for instance because the compositor has no
    // idle protocol.
    if (!source && x11 && *x11) {
        if (!error.empty()) say(error + "; trying X11");
        source = open_x11_idle(error);
    }
    if (!source) {
        complain(error.empty() ? "no display: neither WAYLAND_DISPLAY nor DISPLAY is set" : error);
        return 1;
    }
    say("watching " + source->describe());

    std::unique_ptr<InhibitBus> bus = InhibitBus::open(error);
    // Going without the bus is no failure: the service runs with a null bus.
    say(bus ? "holding org.freedesktop.ScreenSaver on the session bus" : error + "; going on without the session bus");

    // The settings are read again whenever a file of the Windows directory is written or
    // renamed into place (the profile writer renames a complete new file over the old).
    std::string folder_error;
    int watch = -1;
    if (ensure_windows_directory(folder_error)) {
        watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The directory is watched and not the two files, because a watch on a file follows the
        // file itself and would stay with the old one after a rename replaced it.
        if (watch >= 0 && inotify_add_watch(watch, windows_directory().c_str(),
                                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE |
                                                IN_ATTRIB) < 0) {
            close(watch);
            watch = -1;
        }
        if (watch < 0) complain("cannot watch " + windows_directory().string() + ": " + std::strerror(errno));
    } else {
        complain(folder_error);
    }
    say("reading WIN.INI and SYSTEM.INI in " + windows_directory().string());

    Service service(std::move(source), std::move(bus), signals, watch);
    return service.run();
}

}  // namespace

}  // namespace host::idle

int main(int argc, char** argv) { return host::idle::run(argc, argv); }
