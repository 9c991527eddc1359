#include "host/farptr.h"

#include "host/api_guard.h"
#include "host/runtime.h"

namespace host {

LPARAM FarPointers::make(const void* p) {
    if (!p) return 0;
    if (auto it = m_by_base.find(p); it != m_by_base.end()) return MAKELPARAM(0, it->second);
    // The slot used longest ago is reused: a pointer lives as long as the message it rides.
    // What may fail to allocate comes first, so that a failure leaves the ring as it was.
    const size_t slot = m_next;
    if (slot == m_slots.size()) m_slots.emplace_back();
    Slot& s = m_slots[slot];
    const uint8_t generation = s.base ? static_cast<uint8_t>(s.generation % 15 + 1) : s.generation;
    const WORD sel = selector(slot, generation);
    m_by_base[p] = sel;
    if (s.base) m_by_base.erase(s.base);
    s.base = p;
    s.generation = generation;
    m_next = (m_next + 1) % slot_count;
    return MAKELPARAM(0, sel);
}

void* FarPointers::map(LPARAM lParam) const {
    WORD sel = HIWORD(lParam);
    WORD offset = LOWORD(lParam);
    size_t index = sel & slot_mask;
    if (index == 0 || index > m_slots.size()) return nullptr;
    const Slot& s = m_slots[index - 1];
    if (!s.base || selector(index - 1, s.generation) != sel) return nullptr;
    // FIXME: the offset is not checked against the object's size, which is not known here.
    return const_cast<char*>(static_cast<const char*>(s.base)) + offset;
}

}  // namespace host

// Far pointers belong to the running program's runtime; outside a run there are none.
LPARAM FARPTR(const void FAR* lp) try {
    host::Runtime* rt = host::current_runtime();
    return rt ? rt->far_pointers().make(lp) : 0;
} WIN16_FAILS(0)

LPVOID MAPFARPTR(LPARAM lParam) try {
    host::Runtime* rt = host::current_runtime();
    return rt ? rt->far_pointers().map(lParam) : nullptr;
} WIN16_FAILS(nullptr)
