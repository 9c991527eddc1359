#include "tests/e2e/session.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#ifndef VORN_E2E_OUTPUT_DIR
#error "VORN_E2E_OUTPUT_DIR must name the folder for screenshots"
#endif

namespace e2e {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder in " + pattern);
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string output_path(const std::string& name) { return (std::filesystem::path(VORN_E2E_OUTPUT_DIR) / name).string(); }

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit, std::chrono::milliseconds interval) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(interval);
    }
}

std::string start_white_screen(std::unique_ptr<Xvfb>& server, std::unique_ptr<XClient>& client) {
    std::string error;
    server = Xvfb::start(error);
    if (!server) return error.empty() ? "Xvfb did not start" : error;
    client = XClient::connect(server->display_name(), error);
    if (!client) return error.empty() ? "cannot connect to Xvfb" : error;
    client->paint_root(0xFFFFFF);
    return "";
}

Environment saver_environment(const Xvfb& server, const std::string& windir) {
    Environment env = current_environment();
    env.erase("WAYLAND_DISPLAY");
    env["DISPLAY"] = server.display_name();
    env["SDL_VIDEODRIVER"] = "x11";
    env["WIN16_WINDIR"] = windir;
    env["XDG_CONFIG_HOME"] = windir + "/config";
    return env;
}

}  // namespace e2e
