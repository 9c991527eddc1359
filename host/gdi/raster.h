// A surface seen through a clip region: the one place where drawing is clipped. Each call
// cuts its shape to the surface and to every rectangle of the clip, then hands the pieces
// to a primitive of surface_fill.h, and gives back the part of the surface it changed.
#pragma once

#include <functional>
#include <string_view>

#include "host/draw/paint.h"
#include "host/draw/surface.h"
#include "host/geometry.h"

namespace host {

namespace text {
class Font;
}

class Raster {
public:
    // The clip is in surface coordinates and must outlive the raster.
    Raster(const Surface& surface, const Region& clip) : m_surface(surface), m_clip(clip) {}
    Raster(const Surface& surface, Region&& clip) = delete;

    // `each_part`, when given, is told every piece of the clip that was painted.
    using PartFn = std::function<void(const Rect&)>;
    Rect fill(const Rect& r, const Paint& paint, const PartFn& each_part = nullptr) const;
    // The mask with its top-left pixel at `at`.
    Rect mask(Point at, const Mask& mask, const Paint& paint) const;
    // Text laid out in `box` as text::draw_text lays it out (host/text/draw_text.h flags),
    // cut to the box as well as to the clip.
    Rect text(const text::Font& font, const Rect& box, std::string_view ansi, unsigned flags,
              const Paint& paint) const;

private:
    template <class Draw>
    Rect clipped(const Rect& shape, Draw draw) const;

    Surface m_surface;
    const Region& m_clip;
};

}  // namespace host
