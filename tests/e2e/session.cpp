/*
 * Gives end-to-end tests their surroundings: scratch folders, private displays, environments for
 * child processes, and polling. A test brings up a server and client with start_white_screen,
 * passes the server to saver_environment to aim a program at that display, then polls through
 * wait_until. Failures mostly come back as text or an empty result, so the calling test can report
 * them; ScratchDir's constructor throws instead.
 */
#include "tests/e2e/session.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#ifndef VORN_E2E_OUTPUT_DIR
#error "VORN_E2E_OUTPUT_DIR must name the folder for screenshots"
#endif

namespace e2e {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-e2e-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so after success pattern is the real
    // folder's path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string output_path(const std::string& name) { return (std::filesystem::path(VORN_E2E_OUTPUT_DIR) / name).string(); }

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds interval) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Asked before the clock is read, so a zero limit still gets one try. With a 50 ms limit
        // and 20 ms steps the tries fall near 0, 20, 40 and 60 ms.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(interval);
    }
}

std::string start_white_screen(std::unique_ptr<Xvfb>& server, std::unique_ptr<XClient>& client,
                               const XvfbOptions& options) {
    std::string error;
    server = Xvfb::start(error, options);
    // An empty string means success to the caller, so a failure without a text gets a fixed one.
    if (!server) return error.empty() ? "Xvfb did not start" : error;
    client = XClient::connect(server->display_name(), error);
    if (!client) return error.empty() ? "cannot connect to Xvfb" : error;
    client->paint_root(0xFFFFFF);
    return "";
}

std::string find_colour(const Image& image, uint32_t colour) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) == colour)
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of " + std::to_string(image.width) +
                       "x" + std::to_string(image.height) + " still shows the colour under the saver";
    return "";
}

std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        // Without a colon, substr(0, npos) takes the rest. For "/a:/b" the first pass tries
        // /a/name and leaves "/b", the second tries /b/name and stops.
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return "";
}

void use_windows_directory(Environment& env, const std::string& windir) {
    env["WIN16_WINDIR"] = windir;
    env["XDG_CONFIG_HOME"] = windir + "/config";
}

Environment saver_environment(const Xvfb& server, const std::string& windir) {
    Environment env = current_environment();
    // Removed so that a toolkit cannot pick the Wayland session the tests were started from.
    env.erase("WAYLAND_DISPLAY");
    env["DISPLAY"] = server.display_name();
    env["SDL_VIDEODRIVER"] = "x11";
    use_windows_directory(env, windir);
    return env;
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::unique_ptr<ChildProcess> start_openbox(const Xvfb& server, const XClient& client, const std::string& dir,
                                            std::string& error) {
    Environment env = current_environment();
    env.erase("WAYLAND_DISPLAY");
    env["DISPLAY"] = server.display_name();
    env["XDG_CONFIG_HOME"] = dir + "/config";
    env["XDG_CACHE_HOME"] = dir + "/cache";
    auto wm = ChildProcess::spawn(kOpenbox, {"--sm-disable"}, env, dir + "/openbox.stderr", error);
    if (wm && !wait_until([&] { return client.window_manager_running(); }, std::chrono::seconds(10))) {
        // The process's stderr has to be read before reset() drops it. A failed spawn skips this
        // block and keeps its own error.
        error = "openbox did not come up: " + wm->stderr_text();
        wm.reset();
    }
    return wm;
}

}  // namespace e2e
