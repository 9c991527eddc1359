// Far pointers in 32 bits. A Win16 far pointer is a selector and an offset in one LONG; a
// pointer of this machine is 64 bits wide. Each pointer handed to FARPTR gets a selector
// from a ring of slots, so a message parameter can carry it and MAPFARPTR can give it back.
// A selector holds its slot and the slot's generation, as the 16-bit handles do: once the
// slot is reused, the old selector no longer maps, so a stale or invented selector never
// reaches another object's memory.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/win16.h"

namespace host {

class FarPointers {
public:
    static constexpr int slot_bits = 12;
    static constexpr uint16_t slot_mask = (1u << slot_bits) - 1;
    static constexpr size_t slot_count = slot_mask;  // slot numbers 1..4095 in a selector

    LPARAM make(const void* p);
    // The pointer a far pointer stands for, or nullptr when its selector is not live.
    void* map(LPARAM lParam) const;
    // The slots made so far: the ring grows as pointers are made, up to slot_count, so a
    // program that makes few pays for few.
    size_t slots() const { return m_slots.size(); }

private:
    struct Slot {
        const void* base = nullptr;
        uint8_t generation = 1;  // 1..15: a selector is never below 0x1000
    };
    static WORD selector(size_t slot, uint8_t generation) {
        return static_cast<WORD>((static_cast<size_t>(generation) << slot_bits) | (slot + 1));
    }

    std::vector<Slot> m_slots;
    std::unordered_map<const void*, WORD> m_by_base;
    size_t m_next = 0;
};

}  // namespace host
