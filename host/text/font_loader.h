// How a font request becomes a MaskFont: the fixed sizes a request stands for, the file that
// holds its face (from the known folders, or as fontconfig picks it), and rasterising that
// file once with FreeType. font_for() and system_font() put these together and keep the
// results.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/text/mask_font.h"

namespace host::text {

struct FontRequest {
    std::string family;  // as fontconfig is asked for it
    bool bold = false;
    int cell_height = 0;  // one line of text
    Size base_units;      // the dialog base units the font stands for
};

// The request for a template's face name and point size ("" is the system font). Windows
// 3.1 picks its bitmap fonts by cell, so the sizes are fixed per request, whatever font is
// installed: MS Sans Serif 8 pt has a 13-pixel cell and base units 6 x 13, the system
// font 16 and 8 x 16.
// At `scale` times 96 dpi both are `scale` times as large.
FontRequest font_request(std::string_view face_name, int point_size, int scale = 1);

struct FontFile {
    std::string path;
    int index = 0;          // the face within a collection file
    bool embolden = false;  // no bold face installed: the regular one is to be made bold
    std::string family;     // the request's family, or the one found in its place
    bool known = false;     // found in the known folders (host/text/known_fonts.h)
};
// The request's face from the known folders when the environment names no fontconfig
// set-up and `known_first` is true; otherwise the installed scalable font fontconfig matches
// for the request's family and weight, or the nearest sans when that family is not installed.
std::optional<FontFile> find_font_file(const FontRequest& request, std::string& error, bool known_first = true);

// Opens the file, picks the largest pixel size whose line fits the cell and whose average
// letter is no wider than the base X unit, and rasterises every ANSI character. nullptr
// with a reason when the file cannot be used. The chosen pixel size goes to `pixel_size`.
std::unique_ptr<MaskFont> load_font_file(const FontFile& file, const FontRequest& request, std::string& error,
                                         int* pixel_size = nullptr);

}  // namespace host::text
