// The desktop's scale on X11, from the X resources: desktops set Xft.dpi there (xrdb, the
// settings daemon) for their own programs to follow. The DPI the X server reports for the
// screen itself is not used: servers report 96 or a made-up size whatever the monitor is.
#pragma once

struct _XDisplay;

namespace host::sdl {

constexpr int max_scale = 8;

// max(1, round(Xft.dpi / 96)) for the resources in the text form of RESOURCE_MANAGER; 1 when
// they set no Xft.dpi, or not a positive number; at most max_scale.
int scale_from_resources(const char* resources);
// The scale for the X server `x` is connected to, from the resources it had when the
// connection was opened (the root window's RESOURCE_MANAGER); 1 off X11 (x null).
int x11_scale(_XDisplay* x);
// The same for the X server of DISPLAY, asked on a connection of its own, for a moment:
// SDL gives its own connection only once a window exists. 1 when it cannot be reached.
int x11_default_display_scale();

}  // namespace host::sdl
