// The host has no X input method. It reads the keys itself and makes characters from them by
// the user's layout and compose table (host/display/xkb/), including dead keys. An input
// method opened for SDL's windows would take those keys first: Xlib's own, which every locale
// has, swallows a dead key and the key after it and gives SDL the composed text instead,
// which the host never sees. SDL opens it through XOpenIM, which it takes from the dynamic
// linker, so this definition comes first; SDL is made to work without one, as it does where
// the locale has none.
#include <X11/Xlib.h>

extern "C" XIM XOpenIM(Display*, struct _XrmHashBucketRec*, char*, char*) { return nullptr; }
