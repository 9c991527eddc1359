// The Windows 3.1 look of window frames: the caption bar with its system-menu box and its
// minimize, maximize and restore boxes, and the sizing frame of an overlapped window. Part of
// the look module (look.h holds the modal dialog frame).
#pragma once

#include <string_view>

#include "host/gdi/canvas.h"
#include "host/geometry.h"

namespace host::look {

struct CaptionFace {
    bool active = false;
    // The modal dialog's caption has a white line on its top, left and right inside the
    // frame's band; an overlapped window's sits on the sizing frame's inner black line.
    bool framed = false;
    Rect system_box;  // empty rectangles for the boxes the window has not
    Rect min_box;
    Rect max_box;
    bool system_open = false;  // the box inverted, while its menu is open
    bool min_pressed = false;
    bool max_pressed = false;
    bool restore = false;  // the maximize box shows Restore (the window is maximized)
};

// The caption bar `bar` (its last row the black line under it), with the title centred in
// `title_box`.
void caption(Canvas& c, const Rect& bar, const Rect& title_box, std::string_view title, const CaptionFace& face);

// A sizing frame `edge` pixels wide on the inside of `window`: a black line outside and
// inside, the border colour between, and the black marks that part off the corners, where a
// drag sizes two edges at once, `corner` pixels from each corner.
void sizing_frame(Canvas& c, const Rect& window, int edge, int corner, bool active);

}  // namespace host::look
