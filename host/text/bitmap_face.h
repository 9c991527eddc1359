// The two fonts the dialogs use most, drawn from bitmaps rather than from a scalable face
// rasterised at their size, as Windows 3.1 drew them from bitmaps made by hand for the screen
// (one-pixel stems in the dialog font, two-pixel stems and one-pixel horizontals in the bold
// system font, even spacing), which a scalable face rasterised at 11 or 13 pixels does not
// keep:
// - the 8-point dialog font ("MS Sans Serif" 8, a 13-pixel cell with a 6-pixel X base) from
//   Adobe's 11-pixel Helvetica bitmap (Debian's xfonts-100dpi), which has 3.1's ascent (11)
//   and nearly its letter widths (318 pixels for A..Z a..z against 323);
// - the bold system font (a 16-pixel cell with an 8-pixel X base) from a drawing of our own
//   (system_glyphs.cpp) for the letters, the accented letters of Windows-1252, the digits and
//   the common marks, with the rest of its characters from the scalable bold face.
// On a high-DPI desktop the 96-dpi bitmaps are magnified by the whole factor, as every other
// pixel of the dialogs is. The README's "Letter shapes" compares them with the other faces.
#pragma once

#include <memory>
#include <string>

#include "host/text/font_loader.h"
#include "host/text/mask_font.h"

namespace host::text {

// The bitmap font for the request, made once from the installed strike or our drawing;
// nullptr when the request is neither font above, or what it is made from is not installed or
// cannot be read (`error` then says why, for the latter), and the scalable face is to be used.
std::unique_ptr<MaskFont> load_bitmap_face(const FontRequest& request, std::string& error);

// The bold system font at 96 dpi: our drawing, and `rest`'s glyphs for the characters it does
// not draw.
std::unique_ptr<MaskFont> drawn_system_font(const Font& rest);

// The font with every glyph, advance and metric `factor` times as large, pixel for pixel.
std::unique_ptr<MaskFont> magnified(const Font& font, int factor);

}  // namespace host::text
