// Menus: the HMENU objects behind win16.h's menu calls, kept per program (Runtime::local).
//
// How to use one, from the program or from a window of the host's own (the help window):
//   HMENU bar = CreateMenu();
//   HMENU file = CreatePopupMenu();
//   AppendMenu(file, MF_STRING, IDM_OPEN, "&Open...");
//   AppendMenu(file, MF_SEPARATOR, 0, NULL);
//   AppendMenu(file, MF_STRING | MF_GRAYED, IDM_PRINT, "&Print Topic");
//   AppendMenu(file, MF_STRING, IDM_EXIT, "E&xit\tAlt+F4");   // accelerator text after a tab
//   AppendMenu(bar, MF_POPUP, (UINT)file, "&File");
//   hwnd = CreateWindow(cls, title, WS_OVERLAPPEDWINDOW, x, y, cx, cy, 0, bar, hinst, 0);
//   (or SetMenu(hwnd, bar), or LoadMenu(hinst, "NAME") of an RT_MENU resource, or the
//   class's lpszMenuName). The window procedure then gets WM_INITMENU, WM_INITMENUPOPUP
//   (update items there: EnableMenuItem, CheckMenuItem), WM_MENUSELECT while the user moves,
//   and a posted WM_COMMAND with the item's id in wParam and 0 in lParam when one is picked.
//   The bar and its pop-ups go with the window; a menu no window holds is DestroyMenu's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/handles.h"
#include "host/win16.h"

namespace host {

class Runtime;

struct MenuItem {
    UINT flags = 0;     // MF_* as given: MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, ...
    UINT id = 0;        // the command; for MF_POPUP the pop-up's handle
    std::string text;   // "&Open...\tCtrl+O"

    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool popup() const { return (flags & MF_POPUP) != 0; }
    bool disabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
    bool grayed() const { return (flags & MF_GRAYED) != 0; }
    bool checked() const { return (flags & MF_CHECKED) != 0; }
    HMENU submenu() const { return popup() ? static_cast<HMENU>(id) : HMENU(0); }
    // The text before the tab, and the accelerator text after it.
    std::string label() const;
    std::string accelerator() const;
    // The letter after a single "&", upper-cased, or 0.
    char mnemonic() const;
};

struct Menu {
    bool is_popup = false;
    std::vector<MenuItem> items;
};

class Menus {
public:
    HMENU create(bool popup);
    Menu* get(HMENU menu) const { return m_table.get(menu); }
    // Destroys the menu and the pop-ups it holds, as DestroyMenu does.
    bool destroy(HMENU menu);
    // The position of an item found by command (searching pop-ups too: `owner` is then the
    // menu that holds it) or by position; nothing when there is none.
    struct Found {
        HMENU owner;
        size_t index;
    };
    std::optional<Found> find(HMENU menu, UINT item, UINT by_flags) const;
    MenuItem* item(HMENU menu, UINT item, UINT by_flags);
    // How many menus there are (a menu with its pop-ups counts them all).
    size_t count() const { return m_table.live(); }

private:
    HandleTable<Menu> m_table;
};

Menus& menus(Runtime& rt);

// Builds a menu from the MENUTEMPLATE16 table of an RT_MENU resource, or from the binary
// template LoadMenuIndirect takes; 0 for a malformed one (nothing is left behind).
HMENU menu_from_table(Runtime& rt, const MENUTEMPLATE16& table);
HMENU menu_from_binary(Runtime& rt, const uint8_t* data, size_t size);

// LoadMenu: the RT_MENU resource of that name (or ordinal) in the program's resources.
HMENU load_menu(Runtime& rt, LPCSTR name);
struct WindowClass;
HMENU load_class_menu(Runtime& rt, const WindowClass& cls);

}  // namespace host
