#include "tests/e2e/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

namespace {

constexpr int kStartTimeoutMs = 15000;

void stop_process(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

std::unique_ptr<Xvfb> Xvfb::start(std::string& error, const XvfbOptions& options) {
    // With -displayfd the server picks a free display number and writes it to the descriptor
    // once it is ready for clients, so there is neither a race for numbers nor a guessed delay.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    const std::string fd_text = std::to_string(fds[1]);
    std::vector<std::string> args = {options.program, "-displayfd", fd_text, "-noreset", "-nolisten", "tcp"};
    // A key the tests tap is pressed and released in two requests; on a loaded machine the
    // release can reach the server after its autorepeat delay, and the repeated press typed
    // a second Tab. The delay is put out of reach: the tests never hold a key to repeat it.
    if (options.program == "Xvfb") args.insert(args.end(), {"-screen", "0", options.screen, "-ardelay", "60000"});
    args.insert(args.end(), options.extra.begin(), options.extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_entries = options.environment;
    std::vector<char*> envp;
    for (std::string& e : env_entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    if (pid == 0) {
        fcntl(fds[1], F_SETFD, 0);  // the server must inherit the write end
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (options.environment.empty())
            execvp(argv[0], argv.data());
        else
            execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);

    std::string text;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;  // the server ended before it was ready
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (text.find('\n') == std::string::npos) {
        error = options.program + " did not start (is it installed?)";
        stop_process(pid);
        return nullptr;
    }
    return std::unique_ptr<Xvfb>(new Xvfb(pid, std::stoi(text)));
}

Xvfb::~Xvfb() { stop_process(m_pid); }

}  // namespace e2e
