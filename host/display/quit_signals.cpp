/*
 * Keeps the number of the first SIGTERM or SIGINT in a global that quit_signal reads. The handler,
 * note, is installed in one of two ways: record_quit_signals saves the handler it displaces so
 * that note can pass the signal on, while catch_quit_signals saves none and can name a descriptor
 * to wake.
 */
#include "host/display/quit_signals.h"

#include <signal.h>
#include <unistd.h>

namespace host {

namespace {

volatile sig_atomic_t g_signal = 0;
volatile sig_atomic_t g_wake_fd = -1;
// Indexed like `recorded`. An entry not filled in stays zero, and note then has nothing to call.
struct sigaction g_previous[2];
constexpr int recorded[2] = {SIGTERM, SIGINT};

void note(int signal) {
    if (g_signal == 0) g_signal = signal;
    if (g_wake_fd >= 0) {
        const char byte = 0;
        // If a non-blocking pipe is full the byte is dropped, but those already in it wake the
        // reader.
        [[maybe_unused]] const ssize_t written = write(g_wake_fd, &byte, 1);
    }
    for (int i = 0; i < 2; ++i) {
        if (recorded[i] != signal) continue;
        const struct sigaction& p = g_previous[i];
        if (p.sa_flags & SA_SIGINFO) {
            if (p.sa_sigaction) p.sa_sigaction(signal, nullptr, nullptr);
        } else if (p.sa_handler != SIG_DFL && p.sa_handler != SIG_IGN && p.sa_handler) {
            p.sa_handler(signal);
        }
    }
}

}  // namespace

void restore_quit_signals() {
    for (int signal : recorded) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_IGN) continue;
        struct sigaction initial {};
        initial.sa_handler = SIG_DFL;
        sigemptyset(&initial.sa_mask);
        sigaction(signal, &initial, nullptr);
    }
}

void record_quit_signals() {
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        if (sigaction(recorded[i], nullptr, &current) != 0) continue;
        // Without a handler of SDL's the signal ends the process as signals do, and an
        // ignored one stays ignored.
        if (!(current.sa_flags & SA_SIGINFO) &&
            (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN || current.sa_handler == note))
            continue;
        // Saved before note is installed, since a signal may arrive at once. The test above skips
        // note itself, which would otherwise call itself without end.
        g_previous[i] = current;
        struct sigaction mine {};
        mine.sa_handler = note;
        sigemptyset(&mine.sa_mask);
        sigaction(recorded[i], &mine, nullptr);
    }
}

void catch_quit_signals(int wake_fd) {
    // Set before the handlers, so the first signal already finds it.
    g_wake_fd = wake_fd;
    for (int signal : recorded) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
        struct sigaction mine {};
        // sa_flags stays 0, without SA_RESTART, so a blocking sleep returns early with EINTR.
        mine.sa_handler = note;
        sigemptyset(&mine.sa_mask);
        sigaction(signal, &mine, nullptr);
    }
}

int quit_signal() { return g_signal; }

}  // namespace host
