// An attacker's client on the same X server: on a connection and a thread of its own it asks
// for the keyboard and the pointer on the root window every 2 ms, as a key logger waiting for
// a gap in a locker's grabs would. Every grab it is given is counted and let go at once, so
// the locker could take it back; a gap of a single request's length is seen.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace e2e {

class GrabStealer {
public:
    // Starts polling `display_name`; nullptr and a reason when it cannot connect.
    static std::unique_ptr<GrabStealer> start(const std::string& display_name, std::string& error);
    ~GrabStealer();
    GrabStealer(const GrabStealer&) = delete;
    GrabStealer& operator=(const GrabStealer&) = delete;

    // How often each grab was given to it so far, and how many tries it made.
    int keyboard_wins() const { return m_keyboard_wins; }
    int pointer_wins() const { return m_pointer_wins; }
    int tries() const { return m_tries; }

private:
    GrabStealer() = default;
    void poll(void* display);

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_keyboard_wins{0};
    std::atomic<int> m_pointer_wins{0};
    std::atomic<int> m_tries{0};
    std::thread m_thread;
};

}  // namespace e2e
