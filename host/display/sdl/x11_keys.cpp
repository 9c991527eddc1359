#include "host/display/sdl/x11_keys.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace host::sdl {

InputEvent x11_key_event(XEvent& e, xkb::Composer& composer, bool& refused) {
    KeySym sym = NoSymbol;
    char text[8];
    // The keysym the layout gives for this key with the modifiers and the group of the
    // moment; its character comes through the composer, which knows the dead keys.
    XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
    InputEvent event{.kind = e.type == KeyPress ? InputKind::KeyDown : InputKind::KeyUp};
    const uint32_t evdev = e.xkey.keycode >= 8 ? e.xkey.keycode - 8 : 0;
    event.vk = xkb::virtual_key(static_cast<uint32_t>(sym), evdev);
    event.scan = static_cast<uint8_t>(evdev & 0xFF);
    refused = false;
    if (e.type == KeyPress) {
        const xkb::Typed typed = composer.press(static_cast<uint32_t>(sym), (e.xkey.state & ControlMask) != 0);
        refused = typed.kind == xkb::Typed::Refused;
        event.ch = static_cast<char>(typed.ansi);
    }
    return event;
}

}  // namespace host::sdl
