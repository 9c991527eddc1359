#include "host/text/text_libraries.h"

#include <dlfcn.h>

#include <memory>
#include <string>

namespace host::text {

namespace {

// The libraries' run-time names, the ones the packages that the host's set-up installs
// (libfreetype6, libfontconfig1, zlib1g) provide.
constexpr const char* kFreetypeLibrary = "libfreetype.so.6";
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";
constexpr const char* kZlibLibrary = "libz.so.1";

// Kept open for the rest of the run.
void* open_library(const char* file, std::string& error) {
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = std::string("the text libraries cannot be loaded: ") + (why ? why : file);
    }
    return library;
}

template <typename Pointer>
void find(void* library, const char* file, const char* name, Pointer& to, std::string& error) {
    to = reinterpret_cast<Pointer>(dlsym(library, name));
    if (!to && error.empty()) error = std::string("the text libraries cannot be used: ") + file + " has no " + name;
}

template <typename Calls>
struct Loaded {
    std::unique_ptr<Calls> calls;  // null when the library cannot be used
    std::string error;
};

Loaded<FreetypeLibrary> load_freetype() {
    Loaded<FreetypeLibrary> l;
    std::string& e = l.error;
    void* ft = open_library(kFreetypeLibrary, e);
    if (!ft) return l;
    auto c = std::make_unique<FreetypeLibrary>();
    find(ft, kFreetypeLibrary, "FT_Init_FreeType", c->ft_init_freetype, e);
    find(ft, kFreetypeLibrary, "FT_Done_FreeType", c->ft_done_freetype, e);
    find(ft, kFreetypeLibrary, "FT_New_Face", c->ft_new_face, e);
    find(ft, kFreetypeLibrary, "FT_New_Memory_Face", c->ft_new_memory_face, e);
    find(ft, kFreetypeLibrary, "FT_Done_Face", c->ft_done_face, e);
    find(ft, kFreetypeLibrary, "FT_Set_Char_Size", c->ft_set_char_size, e);
    find(ft, kFreetypeLibrary, "FT_Select_Size", c->ft_select_size, e);
    find(ft, kFreetypeLibrary, "FT_Get_Char_Index", c->ft_get_char_index, e);
    find(ft, kFreetypeLibrary, "FT_Load_Glyph", c->ft_load_glyph, e);
    find(ft, kFreetypeLibrary, "FT_Render_Glyph", c->ft_render_glyph, e);
    find(ft, kFreetypeLibrary, "FT_MulFix", c->ft_mulfix, e);
    find(ft, kFreetypeLibrary, "FT_Outline_Embolden", c->ft_outline_embolden, e);
    if (e.empty()) l.calls = std::move(c);
    return l;
}

Loaded<FontconfigLibrary> load_fontconfig() {
    Loaded<FontconfigLibrary> l;
    std::string& e = l.error;
    void* fc = open_library(kFontconfigLibrary, e);
    if (!fc) return l;
    auto c = std::make_unique<FontconfigLibrary>();
    find(fc, kFontconfigLibrary, "FcInitLoadConfigAndFonts", c->fc_init_load_config_and_fonts, e);
    find(fc, kFontconfigLibrary, "FcConfigDestroy", c->fc_config_destroy, e);
    find(fc, kFontconfigLibrary, "FcConfigSubstitute", c->fc_config_substitute, e);
    find(fc, kFontconfigLibrary, "FcDefaultSubstitute", c->fc_default_substitute, e);
    find(fc, kFontconfigLibrary, "FcFontMatch", c->fc_font_match, e);
    find(fc, kFontconfigLibrary, "FcPatternCreate", c->fc_pattern_create, e);
    find(fc, kFontconfigLibrary, "FcPatternDestroy", c->fc_pattern_destroy, e);
    find(fc, kFontconfigLibrary, "FcPatternAddString", c->fc_pattern_add_string, e);
    find(fc, kFontconfigLibrary, "FcPatternAddInteger", c->fc_pattern_add_integer, e);
    find(fc, kFontconfigLibrary, "FcPatternAddBool", c->fc_pattern_add_bool, e);
    find(fc, kFontconfigLibrary, "FcPatternGetString", c->fc_pattern_get_string, e);
    find(fc, kFontconfigLibrary, "FcPatternGetInteger", c->fc_pattern_get_integer, e);
    find(fc, kFontconfigLibrary, "FcPatternGetBool", c->fc_pattern_get_bool, e);
    find(fc, kFontconfigLibrary, "FcStrCmpIgnoreCase", c->fc_str_cmp_ignore_case, e);
    if (e.empty()) l.calls = std::move(c);
    return l;
}

Loaded<ZlibLibrary> load_zlib() {
    Loaded<ZlibLibrary> l;
    std::string& e = l.error;
    void* z = open_library(kZlibLibrary, e);
    if (!z) return l;
    auto c = std::make_unique<ZlibLibrary>();
    find(z, kZlibLibrary, "inflateInit2_", c->inflate_init2, e);
    find(z, kZlibLibrary, "inflate", c->inflate_chunk, e);
    find(z, kZlibLibrary, "inflateEnd", c->inflate_end, e);
    if (e.empty()) l.calls = std::move(c);
    return l;
}

template <typename Calls>
const Calls* ready(const Loaded<Calls>& loaded, std::string& error) {
    if (!loaded.calls) error = loaded.error;
    return loaded.calls.get();
}

}  // namespace

const FreetypeLibrary* freetype_library(std::string& error) {
    static const Loaded<FreetypeLibrary> loaded = load_freetype();
    return ready(loaded, error);
}

const FontconfigLibrary* fontconfig_library(std::string& error) {
    static const Loaded<FontconfigLibrary> loaded = load_fontconfig();
    return ready(loaded, error);
}

const ZlibLibrary* zlib_library(std::string& error) {
    static const Loaded<ZlibLibrary> loaded = load_zlib();
    return ready(loaded, error);
}

}  // namespace host::text
