// The menu calls of win16.h: argument checks and Windows' failure values around the menu
// objects (menu.h), the menu bar and the tracking of menus (menu_tracking.h).
#include <cstring>

#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/menu.h"
#include "host/user/menu_tracking.h"
#include "host/user/nonclient.h"
#include "host/user/system_menu.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Menu;
using host::MenuItem;

namespace {

// Finds the menus of the program now running. The result is null when no runtime is current, and
// the callers below test for that and return their own failure value.
host::Menus* table() {
    host::Runtime* rt = current_runtime();
    return rt ? &host::menus(*rt) : nullptr;
}

// The item AppendMenu, InsertMenu and ModifyMenu describe; false for the kinds the host does
// not draw (bitmaps, owner-drawn items) and for a pop-up that is no menu.
bool make_item(UINT flags, UINT id, LPCSTR text, MenuItem& out) {
    host::Menus* t = table();
    if (!t || (flags & (MF_BITMAP | MF_OWNERDRAW))) return false;
    // For a pop-up, `id` carries a menu handle instead of a command, so it has to name a live menu
    // before the item is accepted.
    if ((flags & MF_POPUP) && !t->get(static_cast<HMENU>(id))) return false;
    // Only the item's own bits are kept; how it was found is the call's.
    out.flags = static_cast<UINT>(flags & ~(MF_BYPOSITION | MF_HILITE));
    // A separator drops whatever id and text the caller passed. For other items a null text
    // becomes an empty string.
    out.id = (flags & MF_SEPARATOR) ? 0 : id;
    out.text = (flags & MF_SEPARATOR) || !text ? "" : text;
    return true;
}

// Shared by AppendMenu and InsertMenu. `flags` does two jobs: it describes the new item, and it
// says whether `item` is a position or a command. The new item is built before anything is looked
// up, so a refused one leaves the menu unchanged.
BOOL insert(HMENU hmenu, UINT item, UINT flags, UINT id, LPCSTR text, bool append) {
    host::Menus* t = table();
    Menu* m = t ? t->get(hmenu) : nullptr;
    MenuItem made;
    if (!m || !make_item(flags, id, text, made)) return FALSE;
    // A position past the end appends instead of failing: with three items, 3, 7 and 0xFFFF all
    // add a fourth, while 1 goes on to the lookup below. A command that is not found gets no such
    // treatment and fails.
    if (append || ((flags & MF_BYPOSITION) && (item == 0xFFFF || item >= m->items.size()))) {
        m->items.push_back(made);
        return TRUE;
    }
    std::optional<host::Menus::Found> at = t->find(hmenu, item, flags);
    if (!at) return FALSE;
    // A search by command may find the item inside a nested pop-up, so the insertion goes into the
    // menu that holds it, which need not be `hmenu`.
    std::vector<MenuItem>& items = t->get(at->owner)->items;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at->index), made);
    return TRUE;
}

BOOL remove(HMENU hmenu, UINT item, UINT flags, bool destroy_popup) {
    host::Menus* t = table();
    std::optional<host::Menus::Found> at = t ? t->find(hmenu, item, flags) : std::nullopt;
    if (!at) return FALSE;
    std::vector<MenuItem>& items = t->get(at->owner)->items;
    // The item is copied because erasing it ends the original, and its pop-up handle is still
    // needed afterwards. Erasing comes first, so this menu no longer refers to the pop-up when it
    // is destroyed.
    MenuItem gone = items[at->index];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at->index));
    if (destroy_popup && gone.popup()) t->destroy(gone.submenu());
    return TRUE;
}

// Sets the bits of `mask` in an item to those of `flags`; the bits before, or -1.
int change_state(HMENU hmenu, UINT item, UINT flags, UINT mask) {
    host::Menus* t = table();
    MenuItem* i = t ? t->item(hmenu, item, flags) : nullptr;
    // Zero is a valid earlier state (enabled, or unchecked), so a missing item has to be told
    // apart by -1.
    if (!i) return -1;
    UINT before = i->flags & mask;
    // Bits outside `mask` survive. With the mask MF_GRAYED | MF_DISABLED (3), an item that is
    // checked and grayed (9) and new flags of 0 give 1 as the state before and leave 8, still
    // checked.
    i->flags = static_cast<UINT>((i->flags & ~mask) | (flags & mask));
    return static_cast<int>(before);
}

}  // namespace

HMENU WINAPI CreateMenu(void) try {
    host::Menus* t = table();
    return t ? t->create(false) : 0;
} WIN16_FAILS(0)

HMENU WINAPI CreatePopupMenu(void) try {
    host::Menus* t = table();
    return t ? t->create(true) : 0;
} WIN16_FAILS(0)

BOOL WINAPI DestroyMenu(HMENU hmenu) try {
    host::Menus* t = table();
    return t && t->destroy(hmenu) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) try {
    // The position 0 is a filler: with `append` true it is never looked at, nor is MF_BYPOSITION.
    return insert(hmenu, 0, fuFlags, idNewItem, lpszNewItem, true);
} WIN16_FAILS(FALSE)

BOOL WINAPI InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) try {
    return insert(hmenu, idItem, fuFlags, idNewItem, lpszNewItem, false);
} WIN16_FAILS(FALSE)

BOOL WINAPI ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem, LPCSTR lpszNewItem) try {
    host::Menus* t = table();
    MenuItem* i = t ? t->item(hmenu, idItem, fuFlags) : nullptr;
    MenuItem made;
    // Both checks come before the item is touched, so a failed call leaves it as it was. On
    // success the flags are replaced as a whole: a check mark or graying is lost unless `fuFlags`
    // gives it again.
    if (!i || !make_item(fuFlags, idNewItem, lpszNewItem, made)) return FALSE;
    // A pop-up that the item no longer opens goes with the old item, as it does in Windows.
    HMENU old_popup = i->submenu();
    *i = made;
    // Passing the same pop-up handle again keeps that pop-up alive; only a different one, or none,
    // destroys the old.
    if (old_popup && old_popup != made.submenu()) t->destroy(old_popup);
    return TRUE;
} WIN16_FAILS(FALSE)

BOOL WINAPI DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags) try {
    return remove(hmenu, idItem, fuFlags, true);
} WIN16_FAILS(FALSE)

BOOL WINAPI RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags) try {
    // The pop-up of a removed item stays alive and becomes the caller's to destroy. Only success
    // is reported here, so its handle must be fetched beforehand, for instance with GetSubMenu.
    return remove(hmenu, idItem, fuFlags, false);
} WIN16_FAILS(FALSE)

BOOL WINAPI EnableMenuItem(HMENU hmenu, UINT idItem, UINT fuFlags) try {
    // MF_ENABLED is 0, so enabling clears both bits. Only the stored flags change; a bar already
    // on screen is not redrawn by this call.
    return static_cast<BOOL>(change_state(hmenu, idItem, fuFlags, MF_GRAYED | MF_DISABLED));
} WIN16_FAILS(-1)

DWORD WINAPI CheckMenuItem(HMENU hmenu, UINT idItem, UINT fuFlags) try {
    return static_cast<DWORD>(change_state(hmenu, idItem, fuFlags, MF_CHECKED));
} WIN16_FAILS(static_cast<DWORD>(-1))

HMENU WINAPI GetMenu(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    return w && !w->is_child() ? w->menu : 0;
} WIN16_FAILS(0)

BOOL WINAPI SetMenu(HWND hwnd, HMENU hmenu) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    // A child has no menu bar; the menu that was the bar stays the program's to destroy.
    if (!w || w->is_child() || (hmenu && !host::menus(*rt).get(hmenu))) return FALSE;
    // A zero `hmenu` takes the bar away. The field is set before frame_changed is called, because
    // the frame's layout depends on whether the window has a menu.
    w->menu = hmenu;
    rt->windows().frame_changed(hwnd);
    return TRUE;
} WIN16_FAILS(FALSE)

void WINAPI DrawMenuBar(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    if (w && w->menu) host::paint_nonclient(*rt, hwnd, rt->windows().active() == hwnd);
} WIN16_FAILS()

HMENU WINAPI GetSubMenu(HMENU hmenu, int nPos) try {
    host::Menus* t = table();
    Menu* m = t ? t->get(hmenu) : nullptr;
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return 0;
    // 0 also comes back for an item that is a plain command, as submenu() gives a handle only for
    // pop-ups.
    return m->items[static_cast<size_t>(nPos)].submenu();
} WIN16_FAILS(0)

int WINAPI GetMenuItemCount(HMENU hmenu) try {
    host::Menus* t = table();
    Menu* m = t ? t->get(hmenu) : nullptr;
    // An empty menu gives 0, an invalid handle -1.
    return m ? static_cast<int>(m->items.size()) : -1;
} WIN16_FAILS(-1)

UINT WINAPI GetMenuItemID(HMENU hmenu, int nPos) try {
    host::Menus* t = table();
    Menu* m = t ? t->get(hmenu) : nullptr;
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return 0xFFFF;
    const MenuItem& i = m->items[static_cast<size_t>(nPos)];
    // A pop-up's id field holds its menu handle, which must not be mistaken for a command.
    return i.popup() ? 0xFFFF : i.id;
} WIN16_FAILS(0xFFFF)

UINT WINAPI GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags) try {
    host::Menus* t = table();
    MenuItem* i = t ? t->item(hmenu, idItem, fuFlags) : nullptr;
    if (!i) return 0xFFFF;
    // A pop-up's state carries the number of its items in the high byte.
    if (i->popup()) {
        Menu* sub = t->get(i->submenu());
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        // A pop-up of five items with only MF_POPUP (0x10) set gives 0x0510; grayed as well,
        // 0x0511.
        return static_cast<UINT>((count << 8) | (i->flags & 0xFF));
    }
    return i->flags;
} WIN16_FAILS(0xFFFF)

int WINAPI GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags) try {
    host::Menus* t = table();
    MenuItem* i = t ? t->item(hmenu, idItem, fuFlags) : nullptr;
    // The buffer is ended before the item is checked, so a failed lookup leaves an empty string
    // and not old contents.
    if (lpsz && cbMax > 0) lpsz[0] = '\0';
    if (!i || !lpsz || cbMax <= 0) return 0;
    // `cbMax` counts the closing zero: "&Open" with room for 4 is cut to "&Op" and the result is
    // 3. The text is the raw one, with its "&" and any accelerator after the tab.
    size_t n = std::min(i->text.size(), static_cast<size_t>(cbMax - 1));
    std::memcpy(lpsz, i->text.data(), n);
    lpsz[n] = '\0';
    return static_cast<int>(n);
} WIN16_FAILS(0)

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL fRevert) try {
    host::Runtime* rt = current_runtime();
    return rt ? host::get_system_menu(*rt, hwnd, fRevert != FALSE) : 0;
} WIN16_FAILS(0)

// FIXME: the rectangle in which a click leaves the menu open is not heeded.
BOOL WINAPI TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int, HWND hwnd, const RECT FAR*) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !host::menus(*rt).get(hmenu) || !rt->windows().get(hwnd)) return FALSE;
    // The menu loop runs inside this call, and a picked command is posted to `hwnd`. TRUE
    // therefore does not say that anything was picked.
    host::track_popup_menu(*rt, hwnd, hmenu, {x, y}, fuFlags);
    return TRUE;
} WIN16_FAILS(FALSE)

HMENU WINAPI LoadMenu(HINSTANCE, LPCSTR lpszMenuName) try {
    host::Runtime* rt = current_runtime();
    // The instance handle is ignored; the name is looked up through the current runtime.
    return rt ? host::load_menu(*rt, lpszMenuName) : 0;
} WIN16_FAILS(0)

HMENU WINAPI LoadMenuIndirect(const void FAR* lpmt) try {
    host::Runtime* rt = current_runtime();
    // The template carries no length: it ends with its MF_END items, within a segment.
    return rt ? host::menu_from_binary(*rt, static_cast<const uint8_t*>(lpmt), 0x10000) : 0;
} WIN16_FAILS(0)

BOOL WINAPI IsZoomed(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI IsIconic(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)
