// Time as the host sees it: milliseconds since the host started.
#pragma once

#include <cstdint>

namespace host {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the host started; never goes backwards.
    virtual uint64_t now_ms() = 0;
};

// The system's monotonic clock.
class RealClock final : public Clock {
public:
    RealClock();
    uint64_t now_ms() override;

private:
    uint64_t m_start_ns;
};

// A clock that moves only when told to: the memory display jumps it to the next scripted
// input or timer deadline, so hours of animation run in moments, exactly and repeatably.
class VirtualClock final : public Clock {
public:
    uint64_t now_ms() override { return m_now; }
    uint64_t time() const { return m_now; }
    void advance_to(uint64_t t) {
        if (t > m_now) m_now = t;
    }

private:
    uint64_t m_now = 0;
};

}  // namespace host
