// Starting the saver: its own child process, the saver's file run directly with the command
// tail "/s" (no shell between), and noticing when it ends.
#pragma once

#include <sys/types.h>

#include <string>

namespace host::idle {

class Launcher {
public:
    // Starts `path` with argv {path, "/s"} in this process's environment, with the signal
    // mask and dispositions a fresh program expects. False with the reason in `error` when
    // it cannot be started.
    bool start(const std::string& path, std::string& error);
    // Reaps the saver if it has ended (call on SIGCHLD); true when it did.
    bool reap(int& status);
    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
};

}  // namespace host::idle
