// WinExec and GetModuleUsage: starting another program, and seeing whether it still runs.
// The command line is the program's file and its tail, as Windows takes it; the program is
// started directly, never through a shell, so nothing in the line is more than words of the
// tail. A file named without a folder is looked for in the Windows directory, the system
// directory, then the folders of PATH.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/api_guard.h"
#include "host/kernel/windir.h"
#include "host/win16.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The programs this process started, by the instance handle WinExec gave for each. The
// handles count up from a range no task of ours is given.
struct Children {
    std::mutex lock;
    std::map<UINT, pid_t> running;
    UINT next = 0x4001;
};

Children& children() {
    static Children c;
    return c;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The file and the words of the tail. The file may be quoted, for a path with blanks.
std::vector<std::string> split_command_line(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i < line.size() && line[i] == '"') {
        const size_t end = line.find('"', i + 1);
        words.push_back(line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
        i = end == std::string::npos ? line.size() : end + 1;
    }
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool is_program(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

fs::path find_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::vector<fs::path> folders = {host::windows_directory()};
    char system[1024];
    if (const UINT n = GetSystemDirectory(system, sizeof system); n > 0 && n < sizeof system) folders.emplace_back(system);
    if (const char* path = std::getenv("PATH")) {
        std::string rest = path;
        for (size_t start = 0; start <= rest.size();) {
            const size_t end = std::min(rest.find(':', start), rest.size());
            // An empty entry would mean the current folder, which is not searched.
            if (end > start) folders.emplace_back(rest.substr(start, end - start));
            start = end + 1;
        }
    }
    for (const fs::path& folder : folders) {
        if (!folder.empty() && is_program(folder / name)) return folder / name;
    }
    return {};
}

// The Windows error of a failed start.
UINT exec_error(int error) {
    switch (error) {
    case ENOENT: return 2;   // file not found
    case ENOTDIR: return 3;  // path not found
    case EACCES:
    case EPERM: return 5;     // access denied
    case ENOEXEC: return 11;  // not a program
    case ENOMEM: return 8;    // out of memory
    default: return 0;
    }
}

}  // namespace

UINT WINAPI WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow) try {
    (void)fuCmdShow;  // the started program's windows are shown as it chooses
    if (!lpszCmdLine) return 2;
    std::vector<std::string> words = split_command_line(lpszCmdLine);
    if (words.empty() || words[0].empty()) return 2;
    const fs::path file = find_program(words[0]);
    if (file.empty()) return 2;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The new program starts with no signal blocked and the quit signals at their defaults,
    // whatever this one did with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, file.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) return exec_error(error);

    Children& c = children();
    std::lock_guard<std::mutex> hold(c.lock);
    const UINT instance = c.next;
    c.next = c.next >= 0xFFF0 ? 0x4001 : c.next + 4;
    c.running[instance] = pid;
    return instance;
} WIN16_FAILS(0)

int WINAPI GetModuleUsage(HINSTANCE hInstance) try {
    Children& c = children();
    std::lock_guard<std::mutex> hold(c.lock);
    const auto found = c.running.find(hInstance);
    if (found == c.running.end()) return 0;
    int status = 0;
    const pid_t done = waitpid(found->second, &status, WNOHANG);
    if (done == 0) return 1;
    // Ended (and now reaped), or no longer a child of ours.
    c.running.erase(found);
    return 0;
} WIN16_FAILS(0)
