// The system metrics of Windows 3.1 at VGA size, in one table: GetSystemMetrics answers from
// it, the window manager sizes frames from it, and the look draws frames and captions to it.
// The constants are the 96-dpi sizes; on a high-DPI desktop every one of them is drawn and
// reported times the display's whole scale factor (scaled()).
#pragma once

namespace host::metric {

constexpr int border = 1;         // SM_CXBORDER: a plain border, and the black edge of every frame
constexpr int dialog_frame = 4;   // SM_CXDLGFRAME: the band of a dialog frame inside its black edge
constexpr int modal_frame = border + dialog_frame;  // a modal dialog's frame: the black edge and the band
constexpr int sizing_frame = 5;   // SM_CXFRAME
constexpr int caption = 20;       // SM_CYCAPTION, counting the black line under the bar
constexpr int caption_box = 19;   // SM_CXSIZE: the system-menu box with the line that parts it from the title
constexpr int menu = 18;          // SM_CYMENU
constexpr int scroll_arrow = 17;  // SM_CXVSCROLL and its kin: scroll-bar width and thumb size
constexpr int icon = 32;          // SM_CXICON, SM_CXCURSOR
constexpr int min_width = 100;    // SM_CXMIN
constexpr int min_height = 28;    // SM_CYMIN
constexpr int double_click = 4;   // SM_CXDOUBLECLK: how far the second click of a double click may be

// The value of a metric that does not depend on the screen, at 96 dpi; 0 for an unknown index.
int fixed(int index);

// The running host's scale factor (Display::scale), 1 without one.
int scale();
// `pixels` at 96 dpi as whole pixels on this screen.
inline int scaled(int pixels) { return pixels * scale(); }

}  // namespace host::metric
