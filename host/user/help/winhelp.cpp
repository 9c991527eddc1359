// WinHelp: the host's help engine. As in Windows, help runs beside the program and never
// holds it up: a request opens or updates the help window and returns at once, and a file
// that cannot be used is reported in a box of the host's own that waits for nobody. The
// engine keeps the windows that asked for help; HELP_QUIT takes one off, and the help
// window closes when none is left.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/api_guard.h"
#include "host/kernel/windir.h"
#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/help/help_file.h"
#include "host/user/help/help_window.h"
#include "host/win16.h"

#ifndef WIN16_INSTALLED_DATA_FROM_BIN
#define WIN16_INSTALLED_DATA_FROM_BIN "../share/win16"
#endif
#ifndef WIN16_HOST_DATA_DIR
#define WIN16_HOST_DATA_DIR ""
#endif

namespace {

namespace fs = std::filesystem;

constexpr uintmax_t max_help_file = 1 << 20;
constexpr char box_caption[] = "Help";

// The windows that have asked for the file the help window shows, one list per runtime.
struct Requests {
    std::vector<HWND> windows;
    HWND box = 0;  // the last box that said a file could not be used
};

Requests& requests(host::Runtime& rt) { return rt.local<Requests>(); }

// Where the host keeps its own files: WIN16_HOSTDATA when set, else the "data" folder beside
// the executable, else where an installed host keeps them (share/win16 beside the bin folder
// of the executable), else the one in the source tree it was built from.
fs::path host_data_directory() {
    if (const char* chosen = std::getenv("WIN16_HOSTDATA"); chosen && *chosen) return chosen;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "data", ec)) return exe.parent_path() / "data";
    if (!ec && fs::is_directory(exe.parent_path() / WIN16_INSTALLED_DATA_FROM_BIN, ec))
        return (exe.parent_path() / WIN16_INSTALLED_DATA_FROM_BIN).lexically_normal();
    return WIN16_HOST_DATA_DIR;
}

// A bare name is looked for in the Windows directory first, then among the host's files;
// a path of this system's is taken as it is. A Windows path ("C:\WINDOWS\CONTROL.HLP")
// names no folder here, so its last part is looked for as a bare name. Windows' names
// ignore case, so the name in capitals is tried too.
bool find_help_file(const std::string& name, fs::path& found, std::string& error) {
    std::string unix_name = name;
    if (name.find('\\') != std::string::npos || (name.size() > 1 && name[1] == ':'))
        unix_name = name.substr(name.find_last_of("\\/:") + 1);
    std::error_code ec;
    if (unix_name.empty()) {
        error = "Cannot find the help file " + name + ".";
        return false;
    }
    if (unix_name.find('/') != std::string::npos) {
        found = unix_name;
        if (fs::exists(found, ec)) return true;
        error = "Cannot find the help file " + name + ".";
        return false;
    }
    std::string upper = unix_name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<fs::path> folders = {host::windows_directory(), host_data_directory()};
    for (const fs::path& folder : folders) {
        if (folder.empty()) continue;
        for (const std::string& n : {unix_name, upper}) {
            if (fs::exists(folder / n, ec)) {
                found = folder / n;
                return true;
            }
        }
    }
    error = "Cannot find the help file " + name + ". It was looked for in " + folders[0].string() + " and in " +
            folders[1].string() + ".";
    return false;
}

// Reads a help file whole: a regular file of a bounded size.
bool read_help_file(const fs::path& path, std::string& bytes, std::string& error) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) {
        error = "Cannot read the help file " + path.string() + ": " + std::strerror(errno) + ".";
        return false;
    }
    if (!S_ISREG(st.st_mode) || static_cast<uintmax_t>(st.st_size) > max_help_file) {
        error = "The help file " + path.string() + " is not a help file.";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Cannot read the help file " + path.string() + ": " + std::strerror(errno) + ".";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The file, parsed, or the text of the box that says why it cannot be used.
std::shared_ptr<const host::help::HelpFile> load(const std::string& name, std::string& path, std::string& error) {
    fs::path found;
    std::string bytes;
    if (!find_help_file(name, found, error) || !read_help_file(found, bytes, error)) return nullptr;
    path = found.string();
    std::string why;
    auto parsed = host::help::parse_help_file(bytes, why);
    if (!parsed) {
        error = "The help file " + path + " is damaged or is not a help file (" + why + ").";
        return nullptr;
    }
    return std::make_shared<const host::help::HelpFile>(std::move(*parsed));
}

void forget_requests_if_closed(host::Runtime& rt) {
    if (!host::help::help_window(rt)) requests(rt).windows.clear();
}

// What a request asks to see: a topic by its number, the contents, or a keyword's topic.
struct Wanted {
    enum class Kind { Context, Contents, Keyword } kind = Kind::Context;
    uint32_t context = 0;
    std::string keyword;
};

BOOL show(host::Runtime& rt, HWND hwnd, LPCSTR file_name, const Wanted& wanted) {
    if (!file_name || !*file_name) return FALSE;
    Requests& asked = requests(rt);
    std::string path;
    std::string error;
    auto file = load(file_name, path, error);
    if (file) {
        uint32_t topic = wanted.kind == Wanted::Kind::Contents ? file->contents : wanted.context;
        if (wanted.kind != Wanted::Kind::Keyword && !file->find(topic)) {
            error = "The help file " + path + " has no topic " + std::to_string(topic) + ".";
        } else {
            std::string before = host::help::shown_path(rt);
            HWND shown = wanted.kind == Wanted::Kind::Keyword ? host::help::show_keyword(rt, file, path, wanted.keyword)
                                                               : host::help::show_topic(rt, file, path, topic);
            if (!shown) return FALSE;
            // Those who asked for another file have no say over this one.
            if (before != path) asked.windows.clear();
            if (std::find(asked.windows.begin(), asked.windows.end(), hwnd) == asked.windows.end())
                asked.windows.push_back(hwnd);
            return TRUE;
        }
    }
    // One box at a time: asking again replaces the box still up instead of piling another on it.
    if (asked.box && rt.windows().get(asked.box)) DestroyWindow(asked.box);
    asked.box = host::host_message_box(rt, error, box_caption);
    return FALSE;
}

}  // namespace

BOOL WINAPI WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) try {
    host::Runtime* rt = host::current_runtime();
    if (!rt || !rt->display()) return FALSE;
    forget_requests_if_closed(*rt);
    switch (fuCommand) {
    case HELP_CONTEXT:
        return show(*rt, hwnd, lpszHelpFile, {Wanted::Kind::Context, static_cast<uint32_t>(dwData), {}});
    case HELP_INDEX:
        return show(*rt, hwnd, lpszHelpFile, {Wanted::Kind::Contents, 0, {}});
    case HELP_KEY: {
        // dwData is a far pointer to the keyword.
        const char* keyword = static_cast<const char*>(MAPFARPTR(static_cast<LPARAM>(dwData)));
        if (!keyword) return FALSE;
        return show(*rt, hwnd, lpszHelpFile, {Wanted::Kind::Keyword, 0, keyword});
    }
    case HELP_QUIT:
        std::erase(requests(*rt).windows, hwnd);
        if (requests(*rt).windows.empty()) host::help::close_help_window(*rt);
        return TRUE;
    default:
        // FIXME: HELP_MULTIKEY (keyword tables other than the one the Search dialog lists),
        // help on help (the host ships no help on its help) and HELP_SETINDEX are not offered.
        return FALSE;
    }
} WIN16_FAILS(FALSE)
