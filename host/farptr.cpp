// Far pointers in 32 bits. A Win16 far pointer is a selector and an offset in one LONG; a
// pointer of this machine is 64 bits wide. Each pointer handed to FARPTR gets a selector
// from a ring of slots, so a message parameter can carry it and MAPFARPTR can give it back.
#include <unordered_map>
#include <vector>

#include "host/win16.h"

namespace {

constexpr size_t selector_count = 8192;

struct SelectorRing {
    std::vector<const void*> bases = std::vector<const void*>(selector_count, nullptr);
    std::unordered_map<const void*, WORD> by_base;
    size_t next = 0;
};

SelectorRing& ring() {
    static SelectorRing r;
    return r;
}

}  // namespace

LPARAM FARPTR(const void FAR* lp) {
    if (!lp) return 0;
    SelectorRing& r = ring();
    if (auto it = r.by_base.find(lp); it != r.by_base.end()) return MAKELPARAM(0, it->second);
    // The slot used longest ago is reused: a pointer lives as long as the message it rides.
    size_t slot = r.next;
    r.next = (r.next + 1) % selector_count;
    if (r.bases[slot]) r.by_base.erase(r.bases[slot]);
    r.bases[slot] = lp;
    WORD selector = static_cast<WORD>(slot + 1);
    r.by_base[lp] = selector;
    return MAKELPARAM(0, selector);
}

LPVOID MAPFARPTR(LPARAM lParam) {
    WORD selector = HIWORD(lParam);
    WORD offset = LOWORD(lParam);
    if (selector == 0 || selector > selector_count) return nullptr;
    const void* base = ring().bases[selector - 1];
    if (!base) return nullptr;
    return const_cast<char*>(static_cast<const char*>(base)) + offset;
}
