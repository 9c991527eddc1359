#include "host/idle/launcher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace host::idle {

bool Launcher::start(const std::string& path, std::string& error) {
    // A pipe closed on exec tells the parent whether execv failed, and why.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("cannot fork: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0) {
        // The service takes its signals through a signalfd with them blocked; the saver is
        // to get them as any program does.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGPIPE}) signal(sig, SIG_DFL);
        char tail[] = "/s";
        char* const argv[] = {const_cast<char*>(path.c_str()), tail, nullptr};
        execv(path.c_str(), argv);
        const int reason = errno;
        [[maybe_unused]] ssize_t written = write(report[1], &reason, sizeof reason);
        _exit(127);
    }
    close(report[1]);
    int reason = 0;
    ssize_t got;
    do {
        got = read(report[0], &reason, sizeof reason);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == sizeof reason) {
        waitpid(pid, nullptr, 0);
        error = "cannot run " + path + ": " + std::strerror(reason);
        return false;
    }
    m_pid = pid;
    return true;
}

bool Launcher::reap(int& status) {
    if (m_pid <= 0) return false;
    const pid_t ended = waitpid(m_pid, &status, WNOHANG);
    if (ended != m_pid) return false;
    m_pid = 0;
    return true;
}

}  // namespace host::idle
