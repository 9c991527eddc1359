// A guard around one libxkbcommon call that SDL 2.26's Wayland driver gets wrong.
//
// For a virtual keyboard (wtype, on-screen keyboards, remote-desktop clients) SDL looks up
// the keysym of every key it hears of with xkb_keymap_key_get_syms_by_level, passing the
// layout of the keyboard's last modifiers event. Until the compositor has sent one for the
// current keymap, that layout is XKB_LAYOUT_INVALID, which libxkbcommon does not check: the
// lookup reads far outside the keymap and the process dies. It happens when a key is already
// held as a window gets the keyboard, and when a key comes from a keyboard the compositor has
// just switched to; a full-screen window that got such a key crashed about one time in ten.
//
// SDL takes the function's address from the dynamic linker, so a definition in the program
// comes first. This one passes every call on to libxkbcommon's own and answers an invalid
// layout as the first one, as the keymap's only or base layout is what such a key types.
#include <dlfcn.h>
#include <xkbcommon/xkbcommon.h>

namespace {

using SymsByLevel = int (*)(xkb_keymap*, xkb_keycode_t, xkb_layout_index_t, xkb_level_index_t, const xkb_keysym_t**);

SymsByLevel library_lookup() {
    static const auto real = reinterpret_cast<SymsByLevel>(dlsym(RTLD_NEXT, "xkb_keymap_key_get_syms_by_level"));
    return real;
}

}  // namespace

extern "C" int xkb_keymap_key_get_syms_by_level(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout,
                                                xkb_level_index_t level, const xkb_keysym_t** syms_out) {
    static const xkb_keysym_t none[] = {XKB_KEY_NoSymbol};
    const SymsByLevel real = library_lookup();
    if (keymap && real && layout >= xkb_keymap_num_layouts_for_key(keymap, key)) layout = 0;
    if (!keymap || !real || layout >= xkb_keymap_num_layouts_for_key(keymap, key)) {
        if (syms_out) *syms_out = none;
        return 0;
    }
    return real(keymap, key, layout, level, syms_out);
}
