/*
 * Starts a program with fork and execve, polls for its end, sends it signals and reads back its
 * standard error. spawn prepares everything in the parent and hands the pid and the error file's
 * path to a new object. The methods share the stored exit code: it is empty until waitpid has
 * collected the child, and once it is set the pid is not used for signals or waiting again, since
 * the system may give it to another process.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

Environment current_environment() {
    Environment env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        // Only the first '=' divides, so "A=b=c" becomes the name A with the value "b=c".
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return env;
}

std::unique_ptr<ChildProcess> ChildProcess::spawn(const std::string& exe, const std::vector<std::string>& args,
                                                  const Environment& env, const std::string& stderr_path,
                                                  std::string& error) {
    // The close-on-exec flag is not copied by dup2, so the program keeps the file as descriptor 2
    // only.
    const int err_fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err_fd < 0) {
        error = "cannot write " + stderr_path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Everything exec needs is built before fork: only async-signal-safe calls may follow it.
    std::vector<std::string> env_entries;
    for (const auto& [name, value] : env) env_entries.push_back(name + "=" + value);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // These pointers lead into env_entries, which must be complete by now: adding to it could move
    // its strings.
    std::vector<char*> envp;
    for (std::string& e : env_entries) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(err_fd);
        return nullptr;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        // The test runner may block or ignore signals; the program must start with the defaults.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        execve(exe.c_str(), argv.data(), envp.data());
        // _exit skips the exit handlers and buffered output copied from the parent. A failed exec
        // therefore shows up as exit code 127 in wait_exit, not as an error from spawn.
        _exit(127);
    }
    close(err_fd);
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, stderr_path));
}

ChildProcess::~ChildProcess() {
    if (m_exit) return;
    kill(m_pid, SIGKILL);
    // SIGKILL ends the child, and collecting it here keeps it from staying behind as a zombie.
    waitpid(m_pid, nullptr, 0);
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (!m_exit) {
        int status = 0;
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            // A child ended by SIGKILL, signal 9, gives 137.
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after the poll, so a timeout of 0 still looks once, which running() relies on.
        if (std::chrono::steady_clock::now() >= give_up) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_exit;
}

void ChildProcess::send_signal(int signal) {
    if (!m_exit) kill(m_pid, signal);
}

std::string ChildProcess::stderr_text() const {
    std::ifstream file(m_stderr_path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace e2e
