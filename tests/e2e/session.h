// Small helpers every end-to-end test uses: a scratch folder, the output folder for
// screenshots, and polling for a condition with a generous limit.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/image.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Where screenshots for people go: `name` inside the output folder of the build.
std::string output_path(const std::string& name);

// Asks `done` every `interval` until it says yes (true) or `limit` has passed (false). The
// limits are generous: these are checks of behaviour, not of speed.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                std::chrono::milliseconds interval = std::chrono::milliseconds(20));

// Points a program's environment at a Windows directory of the test's own (and its
// XDG_CONFIG_HOME inside it), so that no settings or lock of a person's are touched.
void use_windows_directory(Environment& env, const std::string& windir);

// The saver's environment: the private display through SDL's X11 driver, and a Windows
// directory of the test's own, so no settings or lock of a person's are touched.
Environment saver_environment(const Xvfb& server, const std::string& windir);

// Starts a private X server, connects to it and paints its root window white, so that a
// test can tell where a program has drawn black. Gives "" or what went wrong.
std::string start_white_screen(std::unique_ptr<Xvfb>& server, std::unique_ptr<XClient>& client,
                               const XvfbOptions& options = {});

// The window manager tests run under, openbox, at its Debian path.
inline constexpr const char* kOpenbox = "/usr/bin/openbox";

// Starts openbox on `server`, its settings and cache in `dir`, and waits until it manages the
// screen. nullptr with the reason in `error` when it does not come up.
std::unique_ptr<ChildProcess> start_openbox(const Xvfb& server, const XClient& client, const std::string& dir,
                                            std::string& error);

// Where `image` still shows `colour`: the first such pixel, described, or "" when none does.
// A saver that covers the screen leaves no pixel of what was under it.
std::string find_colour(const Image& image, uint32_t colour);

// The whole contents of a file, or "" when it cannot be read.
std::string read_file(const std::string& path);

// The full path of a program found on PATH, or "" when it is not installed.
std::string find_program(const std::string& name);

}  // namespace e2e
