/*
 * Counts milliseconds on the steady clock, which a change of the system time does not move.
 */
#include "host/clock.h"

#include <chrono>

namespace host {

static uint64_t monotonic_ns() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

RealClock::RealClock() : m_start_ns(monotonic_ns()) {}

// The division drops the fraction: 1,999,999 ns elapsed reads as 1.
uint64_t RealClock::now_ms() { return (monotonic_ns() - m_start_ns) / 1000000u; }

}  // namespace host
