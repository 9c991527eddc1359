// A private headless sway for one test: a wlroots compositor with outputs of given sizes side
// by side, white where no window is, no input devices (keys come through wtype's virtual
// keyboard) and screenshots through grim; on request with its own Xwayland for X11 clients.
// sway refuses to run as root, so under root it runs as the unprivileged user "nobody", with a
// runtime folder of that user's.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/image.h"
#include "tests/e2e/session.h"

namespace e2e {

struct OutputSize {
    int width;
    int height;
};

// Whether sway offers X11 clients its own (rootless) Xwayland.
enum class Xwayland { Off, On };

class Sway {
public:
    // Why sway cannot run here (a program it needs is missing), or "" when it can.
    static std::string missing_programs();
    // Starts sway with outputs HEADLESS-1, HEADLESS-2, ... of the given sizes, left to right
    // from (0, 0), and waits until every one can be captured and, with Xwayland, until its X
    // server takes clients of this process's user; nullptr and a reason otherwise. `config` is
    // added to sway's configuration (key bindings, for one).
    static std::unique_ptr<Sway> start(const std::vector<OutputSize>& outputs, std::string& error,
                                       Xwayland xwayland = Xwayland::Off, const std::string& config = "");
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // The environment of a Wayland client of this compositor: `base` with the runtime folder
    // and the socket's name, and no X display.
    Environment client_environment(Environment base) const;
    // The environment sway gives its own clients: that of a Wayland client and, with Xwayland,
    // the X display sway names in DISPLAY.
    Environment child_environment(Environment base) const;
    // The X display of its Xwayland (":N"), or "" without one.
    const std::string& x_display() const { return m_x_display; }
    // What output `name` (such as "HEADLESS-1") shows; an empty image when grim failed.
    Image capture(const std::string& name) const;
    // Types a key by its XKB name (such as "space" or "Return") with wtype; false on failure.
    bool tap_key(const std::string& key) const;
    // Types `text` with one run of wtype, which makes a virtual keyboard of its own for it.
    bool type(const std::string& text) const;
    // sway's runtime folder, which the commands of its key bindings can write to.
    const std::string& runtime_dir() const { return m_runtime_dir; }
    // Runs `program` with `args` as a client of this compositor and waits for it; its exit code.
    int run_client(const std::string& program, const std::vector<std::string>& args) const;
    // Starts it and leaves it running; nullptr when it could not be started.
    std::unique_ptr<ChildProcess> start_client(const std::string& program, const std::vector<std::string>& args) const;

private:
    Sway() = default;

    ScratchDir m_home;
    std::string m_runtime_dir;
    std::string m_socket;
    std::string m_x_display;  // "" without Xwayland
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace e2e
