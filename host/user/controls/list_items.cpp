/*
 * Keeps the items in one vector where an item's place is its index, so adding or erasing shifts
 * the places after it. Both public searches pass a test to one circular walk.
 */
#include "host/user/controls/list_items.h"

#include "host/kernel/strings.h"

namespace host {

int ListItems::add(std::string_view text, bool sorted) {
    size_t at = m_items.size();
    if (sorted) {
        // Equal texts keep their order of arrival: "b" added to "A", "B", "C" goes to place 2. The
        // scan relies on the items already being sorted.
        at = 0;
        while (at < m_items.size() && ansi_compare_nocase(m_items[at].text, text) <= 0) ++at;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), ListItem{std::string(text), 0});
    return static_cast<int>(at);
}

int ListItems::insert(int index, std::string_view text) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return -1;
    m_items.insert(m_items.begin() + index, ListItem{std::string(text), 0});
    return index;
}

int ListItems::erase(int index) {
    if (!valid(index)) return -1;
    m_items.erase(m_items.begin() + index);
    return count();
}

template <class Match>
int ListItems::find(int start, Match match) const {
    const int n = count();
    if (!valid(start)) start = -1;
    // The start itself is tried last: with 3 items and start 1 the order is 2, 0, 1. An empty list
    // skips the loop, so there is no modulo by zero.
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        if (match(m_items[static_cast<size_t>(i)].text)) return i;
    }
    return -1;
}

int ListItems::find_prefix(int start, std::string_view prefix) const {
    return find(start, [&](const std::string& text) {
        return text.size() >= prefix.size() && ansi_equal_nocase(std::string_view(text).substr(0, prefix.size()), prefix);
    });
}

int ListItems::find_exact(int start, std::string_view whole) const {
    return find(start, [&](const std::string& text) { return ansi_equal_nocase(text, whole); });
}

}  // namespace host
