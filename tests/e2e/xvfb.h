// A private X server for one test: Xvfb on a display number it picks itself, so tests never
// depend on (or disturb) a desktop, and run the same on a CI machine with no display at all.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

struct XvfbOptions {
    std::string screen = "1024x768x24";  // WIDTHxHEIGHTxDEPTH of screen 0
    std::vector<std::string> extra;      // further server arguments, such as "-dpi" "192"
    // Another X server to run instead, such as "Xwayland" (which takes its screen from the
    // Wayland outputs), with the environment it needs; Xvfb runs in the test's own.
    std::string program = "Xvfb";
    std::vector<std::string> environment;  // NAME=VALUE entries
};

class Xvfb {
public:
    // Starts Xvfb with one screen and waits until it accepts clients; nullptr and a reason
    // when it did not start.
    static std::unique_ptr<Xvfb> start(std::string& error, const XvfbOptions& options = {});
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // ":N", the value for DISPLAY.
    std::string display_name() const { return std::string(":").append(std::to_string(m_number)); }

private:
    Xvfb(pid_t pid, int number) : m_pid(pid), m_number(number) {}

    pid_t m_pid;
    int m_number;
};

}  // namespace e2e
