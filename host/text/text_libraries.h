// SDL_ttf and fontconfig, loaded when the first font is asked for rather than when the
// program starts: a saver that never shows a dialog never draws a letter, and the dozen
// libraries behind them (FreeType, HarfBuzz, GLib and theirs) cost start-up time and memory.
// The calls the font loader makes are pointers filled from the libraries found then. Each is
// loaded when its first call is needed: fontconfig to find a font's file, SDL_ttf to make its
// glyphs, so that fontconfig's lists of fonts are given back before SDL_ttf's libraries come.
// Both stay for the rest of the run: neither can be unloaded without leaving behind what it
// allocated for itself.
#pragma once

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <zlib.h>

#include <string>

namespace host::text {

struct TtfLibrary {
    decltype(&TTF_Init) ttf_init;
    decltype(&TTF_Quit) ttf_quit;
    decltype(&TTF_OpenFontIndex) ttf_open_font_index;
    decltype(&TTF_OpenFontIndexRW) ttf_open_font_index_rw;
    decltype(&TTF_CloseFont) ttf_close_font;
    decltype(&TTF_SetFontHinting) ttf_set_font_hinting;
    decltype(&TTF_SetFontKerning) ttf_set_font_kerning;
    decltype(&TTF_SetFontStyle) ttf_set_font_style;
    decltype(&TTF_SetFontSize) ttf_set_font_size;
    decltype(&TTF_FontHeight) ttf_font_height;
    decltype(&TTF_FontAscent) ttf_font_ascent;
    decltype(&TTF_GlyphMetrics32) ttf_glyph_metrics32;
    decltype(&TTF_RenderGlyph32_Solid) ttf_render_glyph32_solid;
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
const TtfLibrary* ttf_library(std::string& error);
const FontconfigLibrary* fontconfig_library(std::string& error);
const ZlibLibrary* zlib_library(std::string& error);

}  // namespace host::text
