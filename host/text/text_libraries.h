// FreeType and fontconfig (and zlib, for gzipped fonts), loaded when the first font is asked
// for rather than when the program starts: a saver that never shows a dialog never draws a
// letter, and the libraries behind them (libpng, brotli, expat) cost start-up time and memory.
// The calls the font
// loader makes are pointers filled from the libraries found then. Each is loaded when its
// first call is needed: fontconfig to find a font's file (only when the host's faces are not
// in their known folders), FreeType to make its glyphs, so that fontconfig's lists of fonts
// are given back before the glyphs are made. Both stay for the rest of the run: neither can be
// unloaded without leaving behind what it allocated for itself.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <zlib.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

namespace host::text {

struct FreetypeLibrary {
    decltype(&FT_Init_FreeType) ft_init_freetype;
    decltype(&FT_Done_FreeType) ft_done_freetype;
    decltype(&FT_New_Face) ft_new_face;
    decltype(&FT_New_Memory_Face) ft_new_memory_face;
    decltype(&FT_Done_Face) ft_done_face;
    decltype(&FT_Set_Char_Size) ft_set_char_size;
    decltype(&FT_Select_Size) ft_select_size;
    decltype(&FT_Get_Char_Index) ft_get_char_index;
    decltype(&FT_Load_Glyph) ft_load_glyph;
    decltype(&FT_Render_Glyph) ft_render_glyph;
    decltype(&FT_MulFix) ft_mulfix;
    decltype(&FT_Outline_Embolden) ft_outline_embolden;
};

struct FontconfigLibrary {
    decltype(&FcInitLoadConfigAndFonts) fc_init_load_config_and_fonts;
    decltype(&FcConfigDestroy) fc_config_destroy;
    decltype(&FcConfigSubstitute) fc_config_substitute;
    decltype(&FcDefaultSubstitute) fc_default_substitute;
    decltype(&FcFontMatch) fc_font_match;
    decltype(&FcPatternCreate) fc_pattern_create;
    decltype(&FcPatternDestroy) fc_pattern_destroy;
    decltype(&FcPatternAddString) fc_pattern_add_string;
    decltype(&FcPatternAddInteger) fc_pattern_add_integer;
    decltype(&FcPatternAddBool) fc_pattern_add_bool;
    decltype(&FcPatternGetString) fc_pattern_get_string;
    decltype(&FcPatternGetInteger) fc_pattern_get_integer;
    decltype(&FcPatternGetBool) fc_pattern_get_bool;
    decltype(&FcStrCmpIgnoreCase) fc_str_cmp_ignore_case;
};

// zlib, for a font file that is gzipped (the X11 bitmap fonts): FreeType reads those through
// a stream that inflates the file again from its start at every backward seek, nine times as
// slow as reading the inflated bytes from memory. FreeType maps zlib already.
struct ZlibLibrary {
    decltype(&::inflateInit2_) inflate_init2;
    decltype(&::inflate) inflate_chunk;
    decltype(&::inflateEnd) inflate_end;
};

// A library, loaded on the first call; nullptr with a reason for people when it or one of its
// calls cannot be found (then on every call).
const FreetypeLibrary* freetype_library(std::string& error);
const FontconfigLibrary* fontconfig_library(std::string& error);
const ZlibLibrary* zlib_library(std::string& error);

}  // namespace host::text
