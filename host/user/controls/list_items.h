// The items of a list box (and of a combo box's list): texts with a 32-bit value each, kept
// in order or sorted, and the searches the list messages make. Places are ints as the
// messages carry them; a bad place gives -1 (LB_ERR, CB_ERR).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/win16.h"

namespace host {

struct ListItem {
    std::string text;
    DWORD data = 0;
};

class ListItems {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    const ListItem* at(int index) const { return valid(index) ? &m_items[static_cast<size_t>(index)] : nullptr; }
    ListItem* at(int index) { return valid(index) ? &m_items[static_cast<size_t>(index)] : nullptr; }

    // Adds a text at the end, or, sorted, after the last item that compares no greater
    // (case-insensitively, as lstrcmpi); the place it went to.
    int add(std::string_view text, bool sorted);
    // Puts a text before the item at `index` (-1: at the end, whatever the sorting); -1
    // when `index` is past the end.
    int insert(int index, std::string_view text);
    // Takes an item out; the number left, or -1.
    int erase(int index);
    void clear() { m_items.clear(); }

    // The first item after `start` that begins with `prefix` (or is `whole`), ignoring
    // case, going round to the start: from the top when `start` is -1 or out of the list.
    // -1 when none does.
    int find_prefix(int start, std::string_view prefix) const;
    int find_exact(int start, std::string_view whole) const;

private:
    template <class Match>
    int find(int start, Match match) const;

    std::vector<ListItem> m_items;
};

}  // namespace host
