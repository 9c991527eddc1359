// Window timers. A timer never queues anything: when the queue is checked and nothing else
// is waiting, a due timer becomes one WM_TIMER, however many intervals have passed, so
// timer messages can never pile up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/accounting.h"
#include "host/win16.h"

namespace host {

class TimerList {
public:
    // The running timers are counted in `counts`.
    explicit TimerList(Accounting& counts) : m_counts(counts) {}

    // Windows 3.1 had a small, system-wide supply of timers.
    static constexpr size_t max_timers = 32;

    // Starts or restarts the timer (hwnd, id); gives its id, or 0 when it cannot be made.
    // A timer with `early_ms` (the host's own, never a program's) may be taken that much
    // before it is due when the loop is awake anyway, so that it costs no wake-up of its own
    // beside another timer; the loop never wakes early for it.
    UINT set(HWND hwnd, UINT id, UINT interval_ms, TIMERPROC proc, uint64_t now, UINT early_ms = 0);
    bool kill(HWND hwnd, UINT id);
    void kill_all(HWND hwnd);
    int count_for(HWND hwnd) const;

    // The WM_TIMER of the timer due longest, among those the filter lets through. Taking
    // it (remove) starts the timer's next interval.
    std::optional<MSG> take_due(HWND filter, uint64_t now, bool remove);
    // When the next timer the filter lets through falls due.
    std::optional<uint64_t> next_deadline(HWND filter) const;
    TIMERPROC proc_of(HWND hwnd, UINT id) const;

private:
    struct Timer {
        HWND hwnd;
        UINT id;
        UINT interval;
        uint64_t due;
        TIMERPROC proc;
        UINT early;
    };
    Accounting& m_counts;
    std::vector<Timer> m_timers;
    UINT m_next_task_id = 1;
};

}  // namespace host
