/*
 * Moves the current topic forward or back, logging each move; only go() adds to the back stack.
 */
#include "host/user/help/navigation.h"

#include <algorithm>

namespace host::help {

void Navigation::go(uint32_t topic) {
    if (m_current == topic) return;
    if (m_current) m_back.push_back(*m_current);
    if (m_back.size() > back_limit) m_back.erase(m_back.begin());
    m_current = topic;
    log(topic);
}

std::optional<uint32_t> Navigation::back() {
    if (m_back.empty()) return std::nullopt;
    // The topic being left isn't pushed, so repeated calls keep going back.
    m_current = m_back.back();
    m_back.pop_back();
    log(*m_current);
    return m_current;
}

void Navigation::clear() {
    m_current.reset();
    m_back.clear();
    m_history.clear();
}

void Navigation::log(uint32_t topic) {
    // Keeps entries unique: logging 5 onto 7, 5, 3 gives 5, 7, 3.
    std::erase(m_history, topic);
    m_history.insert(m_history.begin(), topic);
    if (m_history.size() > history_limit) m_history.resize(history_limit);
}

}  // namespace host::help
