// The program under test as a child process: started with fork and exec (no shell between,
// so the pid is the program's and signals reach it), its standard error kept in a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The environment of the test process, to be adjusted for a child.
using Environment = std::map<std::string, std::string>;
Environment current_environment();

class ChildProcess {
public:
    // Runs `exe` with `args` (argv[1]...) in exactly `env`; standard error goes to
    // `stderr_path`. nullptr and a reason when it could not be started.
    static std::unique_ptr<ChildProcess> spawn(const std::string& exe, const std::vector<std::string>& args,
                                               const Environment& env, const std::string& stderr_path,
                                               std::string& error);
    // Kills the child if it is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to `timeout` for the child to end: its exit code, or 128 + the signal number
    // when a signal ended it; nullopt while it is still running.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    bool running() { return !wait_exit(std::chrono::milliseconds(0)); }
    void send_signal(int signal);
    pid_t pid() const { return m_pid; }
    // Everything the child has written to standard error so far.
    std::string stderr_text() const;

private:
    ChildProcess(pid_t pid, std::string stderr_path) : m_pid(pid), m_stderr_path(std::move(stderr_path)) {}

    pid_t m_pid;
    std::string m_stderr_path;
    std::optional<int> m_exit;
};

}  // namespace e2e
