// The menu objects and the two forms of menu template.
#include "host/user/menu.h"

#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"

namespace host {

std::string MenuItem::label() const {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

std::string MenuItem::accelerator() const {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char MenuItem::mnemonic() const {
    const std::string l = label();
    for (size_t i = 0; i + 1 < l.size(); ++i) {
        if (l[i] != '&') continue;
        if (l[i + 1] != '&') return static_cast<char>(ansi_upper_char(l[i + 1]));
        ++i;
    }
    return 0;
}

HMENU Menus::create(bool popup) {
    auto m = std::make_unique<Menu>();
    m->is_popup = popup;
    return m_table.add(std::move(m));
}

bool Menus::destroy(HMENU menu) {
    std::unique_ptr<Menu> gone = m_table.remove(menu);
    if (!gone) return false;
    for (const MenuItem& i : gone->items) {
        if (i.popup()) destroy(i.submenu());
    }
    return true;
}

std::optional<Menus::Found> Menus::find(HMENU menu, UINT item, UINT by_flags) const {
    const Menu* m = get(menu);
    if (!m) return std::nullopt;
    if (by_flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return std::nullopt;
        return Found{menu, item};
    }
    // By command: the first item with the id, looking into pop-ups as it goes, as Windows
    // does, so a bar's handle reaches the commands of its pop-ups.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (it.popup()) {
            if (std::optional<Found> inner = find(it.submenu(), item, by_flags)) return inner;
            continue;
        }
        if (it.id == item && !it.separator()) return Found{menu, i};
    }
    return std::nullopt;
}

MenuItem* Menus::item(HMENU menu, UINT item, UINT by_flags) {
    std::optional<Found> f = find(menu, item, by_flags);
    if (!f) return nullptr;
    return &get(f->owner)->items[f->index];
}

Menus& menus(Runtime& rt) { return rt.local<Menus>(); }

namespace {

// A level of a template, from `at` up to its item marked MF_END; false when malformed. The
// depth bound keeps a hostile template from running the stack down.
template <class Next>
bool build_level(Menus& table, HMENU into, Next& next, int depth) {
    if (depth > 16) return false;
    for (;;) {
        UINT flags = 0, id = 0;
        std::string text;
        if (!next(flags, id, text)) return false;
        const bool last = (flags & MF_END) != 0;
        flags = static_cast<UINT>(flags & ~MF_END);
        MenuItem item{flags, id, text};
        if (flags & MF_POPUP) {
            HMENU sub = table.create(true);
            if (!sub) return false;
            item.id = sub;
            table.get(into)->items.push_back(item);
            if (!build_level(table, sub, next, depth + 1)) return false;
        } else {
            table.get(into)->items.push_back(item);
        }
        if (last) return true;
    }
}

template <class Next>
HMENU build(Runtime& rt, Next next) {
    Menus& table = menus(rt);
    HMENU menu = table.create(false);
    if (!menu) return 0;
    if (!build_level(table, menu, next, 0)) {
        table.destroy(menu);
        return 0;
    }
    return menu;
}

}  // namespace

HMENU menu_from_table(Runtime& rt, const MENUTEMPLATE16& t) {
    if (!t.lpItems || t.cItems <= 0) return 0;
    int at = 0;
    return build(rt, [&](UINT& flags, UINT& id, std::string& text) {
        if (at >= t.cItems) return false;
        const MENUITEMTEMPLATE16& i = t.lpItems[at++];
        flags = i.fuFlags;
        id = i.wID;
        text = i.lpszText ? i.lpszText : "";
        return true;
    });
}

HMENU menu_from_binary(Runtime& rt, const uint8_t* data, size_t size) {
    // The header: a version word and the offset of the items from its end, both 0 in 3.1.
    if (!data || size < 4 || data[0] || data[1]) return 0;
    size_t at = 4 + (data[2] | static_cast<size_t>(data[3]) << 8);
    auto word = [&](UINT& out) {
        if (at + 2 > size) return false;
        out = static_cast<UINT>(data[at] | data[at + 1] << 8);
        at += 2;
        return true;
    };
    return build(rt, [&](UINT& flags, UINT& id, std::string& text) {
        if (!word(flags)) return false;
        id = 0;
        if (!(flags & MF_POPUP) && !word(id)) return false;
        text.clear();
        while (at < size && data[at]) text += static_cast<char>(data[at++]);
        if (at >= size) return false;
        ++at;
        return true;
    });
}

namespace {

bool same_resource_name(LPCSTR a, LPCSTR b) {
    const bool ia = reinterpret_cast<uintptr_t>(a) <= 0xFFFF, ib = reinterpret_cast<uintptr_t>(b) <= 0xFFFF;
    if (ia || ib) return ia && ib && a == b;
    // Resource names match in any case, as the resource compiler keeps them upper case.
    return ansi_equal_nocase(a, b);
}

}  // namespace

HMENU load_menu(Runtime& rt, LPCSTR name) {
    if (!name || !rt.resources()) return 0;
    for (const RESOURCE16* r = rt.resources(); r->lpszName; ++r) {
        if (r->lpszType == RT_MENU && r->lpData && same_resource_name(r->lpszName, name))
            return menu_from_table(rt, *static_cast<const MENUTEMPLATE16*>(r->lpData));
    }
    return 0;
}

HMENU load_class_menu(Runtime& rt, const WindowClass& cls) { return cls.menu_name ? load_menu(rt, cls.menu_name) : 0; }

}  // namespace host
