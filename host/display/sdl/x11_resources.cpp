#include "host/display/sdl/x11_resources.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace host::sdl {

int scale_from_resources(const char* resources) {
    if (!resources || !*resources) return 1;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (!db) return 1;
    int scale = 1;
    char* type = nullptr;
    XrmValue value{};
    // Looked up as Xft's own clients do, so that "Xft.dpi", "*dpi" and the like all count.
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        const std::string text(value.addr, value.size && value.addr[value.size - 1] == '\0' ? value.size - 1 : value.size);
        char* end = nullptr;
        const double dpi = std::strtod(text.c_str(), &end);
        // A factor past max_scale would make dialogs larger than any screen; it is taken as
        // the largest that still makes sense.
        if (end != text.c_str() && std::isfinite(dpi) && dpi > 0)
            scale = static_cast<int>(std::clamp(std::lround(dpi / 96.0), 1L, static_cast<long>(max_scale)));
    }
    XrmDestroyDatabase(db);
    return scale;
}

int x11_scale(_XDisplay* x) { return x ? scale_from_resources(XResourceManagerString(x)) : 1; }

int x11_default_display_scale() {
    ::Display* x = XOpenDisplay(nullptr);
    if (!x) return 1;
    const int scale = x11_scale(x);
    XCloseDisplay(x);
    return scale;
}

}  // namespace host::sdl
