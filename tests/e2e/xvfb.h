// A private X server for one test: Xvfb on a display number it picks itself, so tests never
// depend on (or disturb) a desktop, and run the same on a CI machine with no display at all.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace e2e {

class Xvfb {
public:
    // Starts Xvfb with one 1024x768x24 screen and waits until it accepts clients; nullptr
    // and a reason when it did not start.
    static std::unique_ptr<Xvfb> start(std::string& error);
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
