// Where the help window has been: the topic shown, the topics Back returns through, and the
// History list. Windows Help keeps them apart: Back undoes the jumps one by one, while the
// History window is a log of every topic shown, newest first, Back's own visits among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace host::help {

class Navigation {
public:
    // History keeps this many topics, as Windows Help's list did.
    static constexpr size_t history_limit = 40;
    // Back returns through this many jumps; the oldest are forgotten first.
    static constexpr size_t back_limit = 100;

    // Shows `topic`: the one shown before it is what Back returns to. Showing the topic
    // already shown changes nothing.
    void go(uint32_t topic);
    // Back to the topic shown before the last jump; nullopt when there is none.
    std::optional<uint32_t> back();
    bool can_go_back() const { return !m_back.empty(); }

    std::optional<uint32_t> current() const { return m_current; }
    // The topics shown, newest first; a topic shown again moves to the top.
    const std::vector<uint32_t>& history() const { return m_history; }

    // Another file is shown: nothing of this one's is kept.
    void clear();

private:
    void log(uint32_t topic);

    std::optional<uint32_t> m_current;
    std::vector<uint32_t> m_back;
    std::vector<uint32_t> m_history;
};

}  // namespace host::help
