#include "host/user/timers.h"

#include <algorithm>

#include "host/accounting.h"
#include "host/runtime.h"

namespace host {

UINT TimerList::set(HWND hwnd, UINT id, UINT interval_ms, TIMERPROC proc, uint64_t now, UINT early_ms) {
    // An interval of 0 would make a timer that is always due. What Windows 3.1 does with it is
    // not known; we refuse it (SetTimer gives 0) rather than make something that spins.
    if (interval_ms == 0) return 0;
    if (!hwnd) {
        // A timer without a window gets an id of the system's choosing.
        id = m_next_task_id++;
        if (m_next_task_id == 0) m_next_task_id = 1;
    }
    for (Timer& t : m_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = interval_ms;
            t.due = now + interval_ms;
            t.proc = proc;
            t.early = early_ms;
            return id;
        }
    }
    if (m_timers.size() >= max_timers) return 0;
    m_timers.push_back({hwnd, id, interval_ms, now + interval_ms, proc, early_ms});
    m_counts.timers++;
    return id;
}

bool TimerList::kill(HWND hwnd, UINT id) {
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == m_timers.end()) return false;
    m_timers.erase(it);
    m_counts.timers--;
    return true;
}

void TimerList::kill_all(HWND hwnd) {
    size_t removed = std::erase_if(m_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    m_counts.timers -= static_cast<int>(removed);
}

int TimerList::count_for(HWND hwnd) const {
    return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }));
}

std::optional<MSG> TimerList::take_due(HWND filter, uint64_t now, bool remove) {
    Timer* best = nullptr;
    for (Timer& t : m_timers) {
        if (filter && t.hwnd != filter) continue;
        if (t.due > now + t.early) continue;
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return std::nullopt;
    MSG msg{};
    msg.hwnd = best->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = best->id;
    msg.lParam = best->proc ? FARPTR(reinterpret_cast<const void*>(best->proc)) : 0;
    msg.time = static_cast<DWORD>(now);
    if (remove) {
        // The next interval counts from the deadline just met, so the cadence does not drift;
        // intervals missed altogether are dropped, not made up.
        best->due += best->interval;
        if (best->due <= now) best->due = now + best->interval;
    }
    return msg;
}

std::optional<uint64_t> TimerList::next_deadline(HWND filter) const {
    std::optional<uint64_t> next;
    for (const Timer& t : m_timers) {
        if (filter && t.hwnd != filter) continue;
        if (!next || t.due < *next) next = t.due;
    }
    return next;
}

TIMERPROC TimerList::proc_of(HWND hwnd, UINT id) const {
    for (const Timer& t : m_timers) {
        if (t.hwnd == hwnd && t.id == id) return t.proc;
    }
    return nullptr;
}

}  // namespace host
