// The one request the host draws from a bitmap face rather than from the scalable one: the
// 8-point dialog font ("MS Sans Serif" 8, a 13-pixel cell with a 6-pixel X base at 96 dpi).
// Windows 3.1 drew it from a bitmap made by hand for the screen, with one-pixel stems and
// even spacing that a scalable face rasterised at 11 pixels does not keep. Adobe's Helvetica
// bitmap for 11 pixels (Debian's xfonts-100dpi) has the same ascent (11) and nearly the same
// letter widths (318 pixels for A..Z a..z against 323), so it stands in for it. On a
// high-DPI desktop the 96-dpi bitmap is magnified by the whole factor, as every other pixel
// of the dialogs is. The bold system font keeps the scalable face: no bitmap face fits its
// 16-pixel cell and 8-pixel average (see the README's "Letter shapes").
#pragma once

#include <memory>
#include <string>

#include "host/text/font_loader.h"
#include "host/text/mask_font.h"

namespace host::text {

// The bitmap font for the request, made once from the installed strike; nullptr when the
// request is not the one above or the strike is not installed or cannot be read (`error`
// then says why, for the latter), and the scalable face is to be used.
std::unique_ptr<MaskFont> load_bitmap_face(const FontRequest& request, std::string& error);

// The font with every glyph, advance and metric `factor` times as large, pixel for pixel.
std::unique_ptr<MaskFont> magnified(const Font& font, int factor);

}  // namespace host::text
