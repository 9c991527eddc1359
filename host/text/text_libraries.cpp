/*
 * Opens SDL_ttf, fontconfig and zlib at run time and hands out tables of their functions, so that
 * a missing library shows up as an error text from these calls. Each public function builds its
 * table on the first call and keeps the outcome, good or bad, in a static; ready() turns that into
 * a pointer or the stored reason. A table is given out only when every name in it was found, so a
 * caller checks one pointer and may then use any entry.
 */
#include "host/text/text_libraries.h"

#include <dlfcn.h>

#include <memory>
#include <string>

namespace host::text {

namespace {

// The libraries' run-time names, the ones the packages that the host's set-up installs
// (libsdl2-ttf-2.0-0, libfontconfig1) provide.
constexpr const char* kTtfLibrary = "libSDL2_ttf-2.0.so.0";
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";
constexpr const char* kZlibLibrary = "libz.so.1";

// Kept open for the rest of the run.
void* open_library(const char* file, std::string& error) {
    // RTLD_NOW resolves the library's own undefined functions here, so a broken dependency fails
    // the load instead of a later call. RTLD_LOCAL keeps its names from being used to resolve
    // libraries opened afterwards.
    void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror gives its message once and then clears it, so it is kept in a variable for the
        // test and the text.
        const char* why = dlerror();
        error = std::string("the text libraries cannot be loaded: ") + (why ? why : file);
    }
    return library;
}

// Pointer is deduced from the table's field, so the untyped address gets that field's function
// type; the name passed must belong to the same function.
template <typename Pointer>
void find(void* library, const char* file, const char* name, Pointer& to, std::string& error) {
    to = reinterpret_cast<Pointer>(dlsym(library, name));
    // The first missing name is the one reported: later failures find the text already set and
    // leave it.
    if (!to && error.empty()) error = std::string("the text libraries cannot be used: ") + file + " has no " + name;
}

template <typename Calls>
struct Loaded {
    std::unique_ptr<Calls> calls;  // null when the library cannot be used
    std::string error;
};

Loaded<TtfLibrary> load_ttf() {
    Loaded<TtfLibrary> l;
    // This is l.error itself, so each find() below sees whether an earlier step failed.
    std::string& e = l.error;
    void* ttf = open_library(kTtfLibrary, e);
    if (!ttf) return l;
    auto c = std::make_unique<TtfLibrary>();
    find(ttf, kTtfLibrary, "TTF_Init", c->ttf_init, e);
    find(ttf, kTtfLibrary, "TTF_Quit", c->ttf_quit, e);
    find(ttf, kTtfLibrary, "TTF_OpenFontIndex", c->ttf_open_font_index, e);
    find(ttf, kTtfLibrary, "TTF_OpenFontIndexRW", c->ttf_open_font_index_rw, e);
    find(ttf, kTtfLibrary, "TTF_CloseFont", c->ttf_close_font, e);
    find(ttf, kTtfLibrary, "TTF_SetFontHinting", c->ttf_set_font_hinting, e);
    find(ttf, kTtfLibrary, "TTF_SetFontKerning", c->ttf_set_font_kerning, e);
    find(ttf, kTtfLibrary, "TTF_SetFontStyle", c->ttf_set_font_style, e);
    find(ttf, kTtfLibrary, "TTF_SetFontSize", c->ttf_set_font_size, e);
    find(ttf, kTtfLibrary, "TTF_FontHeight", c->ttf_font_height, e);
    find(ttf, kTtfLibrary, "TTF_FontAscent", c->ttf_font_ascent, e);
    find(ttf, kTtfLibrary, "TTF_GlyphMetrics32", c->ttf_glyph_metrics32, e);
    find(ttf, kTtfLibrary, "TTF_RenderGlyph32_Solid", c->ttf_render_glyph32_solid, e);
    // One missing name withholds the whole table, so no caller meets a null entry in it.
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
    // In zlib.h inflateInit2 is a macro; the library exports this underscored function, which also
    // takes the header's version and the size of z_stream.
    find(z, kZlibLibrary, "inflateInit2_", c->inflate_init2, e);
    find(z, kZlibLibrary, "inflate", c->inflate_chunk, e);
    find(z, kZlibLibrary, "inflateEnd", c->inflate_end, e);
    if (e.empty()) l.calls = std::move(c);
    return l;
}

template <typename Calls>
const Calls* ready(const Loaded<Calls>& loaded, std::string& error) {
    // On success the caller's text is left as it was, so the returned pointer is the thing to
    // test.
    if (!loaded.calls) error = loaded.error;
    return loaded.calls.get();
}

}  // namespace

const TtfLibrary* ttf_library(std::string& error) {
    // Initialised once, even with several threads calling; a failed load is remembered and not
    // tried again.
    static const Loaded<TtfLibrary> loaded = load_ttf();
    return ready(loaded, error);
}

const FontconfigLibrary* fontconfig_library(std::string& error) {
    // Each library has its own static, so failing to load fontconfig leaves the other two usable.
    static const Loaded<FontconfigLibrary> loaded = load_fontconfig();
    return ready(loaded, error);
}

const ZlibLibrary* zlib_library(std::string& error) {
    static const Loaded<ZlibLibrary> loaded = load_zlib();
    return ready(loaded, error);
}

}  // namespace host::text
