// The screen GDI draws on, as the runtime hands it to GDI: GDI asks for the framebuffer at
// every drawing (the display opens on first need and may move it), reports the parts it
// changed, and rasterises fonts at the display's scale. Where windows are and what of them
// is visible is USER's business: it gives each DC its clip.
#pragma once

#include "host/draw/surface.h"
#include "host/geometry.h"

namespace host {

class GdiScreen {
public:
    // The framebuffer; one without pixels when no display can be opened.
    virtual Surface surface() = 0;
    // Records a changed part of the screen; the display shows it before the loop blocks.
    virtual void mark_dirty(const Rect& r) = 0;
    // The whole factor the display scales dialogs by (Display::scale), 1 without a display.
    virtual int scale() = 0;

protected:
    ~GdiScreen() = default;
};

}  // namespace host
