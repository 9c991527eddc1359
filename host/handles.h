// 16-bit handles, as Windows 3.1 hands them out, over a table of objects. Each slot keeps a
// generation count that is part of the handle, so a handle kept after its object was
// destroyed is recognised as stale instead of reaching the slot's next occupant.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace host {

template <class T>
class HandleTable {
public:
    static constexpr int index_bits = 10;
    static constexpr uint16_t index_mask = (1u << index_bits) - 1;
    static constexpr uint16_t capacity = index_mask;  // slot numbers 1..1023; 0 is never a handle

    // Stores `object` and gives its handle, or 0 when the table is full.
    uint16_t add(std::unique_ptr<T> object) {
        uint16_t slot;
        if (!m_free.empty()) {
            // Reuse the slot freed longest ago, so a stale handle stays detectable for long.
            slot = m_free.front();
            m_free.pop_front();
        } else if (m_slots.size() < capacity) {
            slot = static_cast<uint16_t>(m_slots.size());
            m_slots.emplace_back();
        } else {
            return 0;
        }
        Slot& s = m_slots[slot];
        s.object = std::move(object);
        return make_handle(slot, s.generation);
    }

    T* get(uint16_t handle) const {
        uint16_t index = handle & index_mask;
        if (index == 0 || index > m_slots.size()) return nullptr;
        const Slot& s = m_slots[index - 1];
        if (!s.object || make_handle(index - 1, s.generation) != handle) return nullptr;
        return s.object.get();
    }

    // Frees the object; its handle becomes stale.
    std::unique_ptr<T> remove(uint16_t handle) {
        if (!get(handle)) return nullptr;
        uint16_t slot = (handle & index_mask) - 1;
        Slot& s = m_slots[slot];
        std::unique_ptr<T> out = std::move(s.object);
        // Generation 0 is never used, so no handle is below 0x400: small values such as
        // COLOR_WINDOW + 1 in place of a brush can never be mistaken for a handle.
        s.generation = static_cast<uint8_t>(s.generation % 63 + 1);
        m_free.push_back(slot);
        return out;
    }

    size_t live() const { return m_slots.size() - m_free.size(); }

private:
    struct Slot {
        std::unique_ptr<T> object;
        uint8_t generation = 1;
    };

    static uint16_t make_handle(uint16_t slot, uint8_t generation) {
        return static_cast<uint16_t>((generation << index_bits) | (slot + 1));
    }

    std::vector<Slot> m_slots;
    std::deque<uint16_t> m_free;
};

}  // namespace host
