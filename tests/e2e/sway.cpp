/*
 * Runs a headless sway in a scratch folder and drives it through short-lived command-line clients.
 * start() writes the configuration, launches the compositor and polls until it is usable, filling
 * in the socket name and X display that the environment methods later hand to clients. Screenshots
 * and key presses go through run_client, so they need that socket name first; start() itself
 * relies on this when it captures outputs to test readiness. The scratch folder holds the
 * configuration, logs, sockets and screenshots, and outlives the process object.
 */
#include "tests/e2e/sway.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// The unprivileged user sway runs as under root.
constexpr uid_t kNobody = 65534;

// A binary PPM (P6, 8 bits a channel), as grim writes it.
Image read_ppm(const std::string& data) {
    // The header is read as text and the pixels straight from data at the offset where the header
    // ended. "P6\n2 1\n255\n" is 11 bytes, so a 2x1 picture needs 17 bytes in all. A rejected
    // header or too little pixel data gives an empty Image.
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    // Takes just the one whitespace byte that ends the header. Skipping more could swallow pixel
    // bytes that happen to look like whitespace.
    in.get();
    Image image;
    if (magic != "P6" || max != 255 || width <= 0 || height <= 0) return image;
    const size_t start = static_cast<size_t>(in.tellg());
    if (data.size() < start + static_cast<size_t>(width) * height * 3) return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + start);
    for (uint32_t& px : image.pixels) {
        px = rgb(p[0], p[1], p[2]);
        p += 3;
    }
    return image;
}

}  // namespace

std::string Sway::missing_programs() {
    std::string missing;
    for (const char* program : {"sway", "grim", "wtype", "setpriv"})
        if (find_program(program).empty()) missing += std::string(missing.empty() ? "" : ", ") + program;
    return missing.empty() ? "" : missing + " not installed (scripts/test installs them)";
}

std::unique_ptr<Sway> Sway::start(const std::vector<OutputSize>& outputs, std::string& error, Xwayland xwayland,
                                  const std::string& extra) {
    error = missing_programs();
    if (!error.empty()) return nullptr;
    std::unique_ptr<Sway> sway(new Sway());
    const std::string home = sway->m_home.path();
    // Under root the compositor gets another user, so the files it reads and the folder it writes
    // need other permissions below.
    const bool root = geteuid() == 0;
    sway->m_runtime_dir = home + "/run";

    std::ofstream config(home + "/config");
    int x = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        // Each output starts where the one before it ends: widths 800 and 640 give positions 0 and
        // 800.
        config << "output HEADLESS-" << i + 1 << " resolution " << outputs[i].width << "x" << outputs[i].height
               << " position " << x << " 0 bg #ffffff solid_color\n";
        x += outputs[i].width;
    }
    config << "default_border none\nfocus_follows_mouse no\n" << extra << "\n";
    const std::string display_file = sway->m_runtime_dir + "/x-display";
    if (xwayland == Xwayland::On) {
        // sway starts Xwayland when the first X client connects and tells its children the
        // display in DISPLAY. A child of its own opens the X server to this process's user
        // (under root, sway and so Xwayland run as nobody, whose server refuses root) and then
        // writes the display down: once it is there, the server is up and takes our clients.
        const passwd* user = getpwuid(geteuid());
        std::ofstream(home + "/publish-display")
            << "xhost +si:localuser:" << (user ? user->pw_name : "root") << " >/dev/null &&\n"
            << "echo \"$DISPLAY\" >'" << display_file << ".new' && mv '" << display_file << ".new' '" << display_file
            << "'\n";
        chmod((home + "/publish-display").c_str(), 0644);
        config << "xwayland enable\nexec sh " << home << "/publish-display\n";
    } else {
        config << "xwayland disable\n";
    }
    // Flushes the configuration to disk before sway is started to read it.
    config.close();

    mkdir(sway->m_runtime_dir.c_str(), 0700);
    if (root) {
        // mkdtemp creates the folder for its owner alone, so nobody could not reach the
        // configuration in it without this.
        chmod(home.c_str(), 0755);
        chmod((home + "/config").c_str(), 0644);
        // sway creates its sockets here, so its user must own the folder; mode 0700 shuts out
        // other ordinary users.
        if (chown(sway->m_runtime_dir.c_str(), kNobody, kNobody) != 0) {
            error = "cannot give the runtime folder to nobody";
            return nullptr;
        }
    }

    // Built from nothing rather than from the current environment, so no display variable of the
    // surrounding session leaks in. The headless backend, software renderer and permission to run
    // without input devices let it start on a machine with no screen or GPU.
    Environment env = {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"HOME", home},
        {"XDG_RUNTIME_DIR", sway->m_runtime_dir},
        {"WLR_BACKENDS", "headless"},
        {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs.size())},
        {"WLR_LIBINPUT_NO_DEVICES", "1"},
        {"WLR_RENDERER", "pixman"},
    };
    std::string exe = find_program("sway");
    std::vector<std::string> args = {"-c", home + "/config"};
    if (root) {
        // The command becomes setpriv, its options, "--", sway's path, then sway's own arguments.
        // exe must be copied into the list before it is replaced. setpriv executes sway in its own
        // place, so signals sent to the child reach sway.
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", exe});
        exe = find_program("setpriv");
    }
    sway->m_process = ChildProcess::spawn(exe, args, env, home + "/sway-log", error);
    if (!sway->m_process) return nullptr;

    const bool up = wait_until(
        [&] {
            std::error_code ec;
            for (const auto& entry : std::filesystem::directory_iterator(sway->m_runtime_dir, ec)) {
                const std::string name = entry.path().filename().string();
                // The compositor puts a lock file beside its socket under the same name plus
                // ".lock"; only the socket's name is of use to clients.
                if (name.starts_with("wayland-") && !name.ends_with(".lock")) sway->m_socket = name;
            }
            // A dead process ends the wait at once by returning true; the check after the wait
            // tells that apart from being ready. A live process without a socket yet keeps the
            // wait going.
            if (sway->m_socket.empty() || !sway->m_process->running()) return !sway->m_process->running();
            for (size_t i = 0; i < outputs.size(); ++i)
                if (sway->capture("HEADLESS-" + std::to_string(i + 1)).width != outputs[i].width) return false;
            if (xwayland == Xwayland::On) {
                std::string display = read_file(display_file);
                while (!display.empty() && display.back() == '\n') display.pop_back();
                if (display.empty()) return false;
                sway->m_x_display = display;
            }
            return true;
        },
        15s, 50ms);
    if (!up || !sway->m_process->running()) {
        error = "sway did not start: " + read_file(home + "/sway-log").substr(0, 2000);
        return nullptr;
    }
    return sway;
}

Sway::~Sway() {
    // Null when start() gave up before or during the spawn. Otherwise sway gets up to five seconds
    // to end before the members go; m_home is declared first and so is removed last.
    if (!m_process) return;
    m_process->send_signal(SIGTERM);
    m_process->wait_exit(5s);
}

Environment Sway::client_environment(Environment base) const {
    // Dropped so that a program able to use both systems cannot fall back to an X server outside
    // this compositor.
    base.erase("DISPLAY");
    base["XDG_RUNTIME_DIR"] = m_runtime_dir;
    base["WAYLAND_DISPLAY"] = m_socket;
    return base;
}

Environment Sway::child_environment(Environment base) const {
    base = client_environment(std::move(base));
    if (!m_x_display.empty()) base["DISPLAY"] = m_x_display;
    return base;
}

std::unique_ptr<ChildProcess> Sway::start_client(const std::string& program, const std::vector<std::string>& args) const {
    std::string error;
    return ChildProcess::spawn(find_program(program), args, client_environment(current_environment()),
                               m_home.path() + "/client-stderr-" + std::filesystem::path(program).filename().string(),
                               error);
}

int Sway::run_client(const std::string& program, const std::vector<std::string>& args) const {
    auto client = start_client(program, args);
    // 127 for a client that could not be started and 124 for one still running after ten seconds
    // follow shell custom; callers here treat anything but 0 as failure.
    if (!client) return 127;
    const std::optional<int> code = client->wait_exit(10s);
    return code ? *code : 124;
}

Image Sway::capture(const std::string& name) const {
    const std::string path = m_home.path() + "/shot.ppm";
    // Clears the previous picture so that the file read below comes from this run. Captures share
    // this one path, so they must not overlap.
    std::filesystem::remove(path);
    if (run_client("grim", {"-t", "ppm", "-o", name, path}) != 0) return {};
    return read_ppm(read_file(path));
}

bool Sway::tap_key(const std::string& key) const { return run_client("wtype", {"-k", key}) == 0; }

bool Sway::type(const std::string& text) const { return run_client("wtype", {text}) == 0; }

}  // namespace e2e
