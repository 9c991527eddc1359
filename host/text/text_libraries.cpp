#include "host/text/text_libraries.h"

#include <dlfcn.h>

#include <string>

namespace host::text {

namespace {

// The libraries' run-time names, the ones the packages that the host's set-up installs
// (libsdl2-ttf-2.0-0, libfontconfig1) provide.
constexpr const char* kTtfLibrary = "libSDL2_ttf-2.0.so.0";
constexpr const char* kFontconfigLibrary = "libfontconfig.so.1";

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

}  // namespace

template <typename Calls>
OpenLibrary<Calls>::~OpenLibrary() {
    if (handle) dlclose(handle);
}

std::unique_ptr<OpenLibrary<TtfLibrary>> open_ttf_library(std::string& error) {
    auto c = std::make_unique<OpenLibrary<TtfLibrary>>();
    std::string e;
    void* ttf = c->handle = open_library(kTtfLibrary, e);
    if (!ttf) {
        error = e;
        return nullptr;
    }
    find(ttf, kTtfLibrary, "TTF_Init", c->ttf_init, e);
    find(ttf, kTtfLibrary, "TTF_Quit", c->ttf_quit, e);
    find(ttf, kTtfLibrary, "TTF_OpenFontIndex", c->ttf_open_font_index, e);
    find(ttf, kTtfLibrary, "TTF_CloseFont", c->ttf_close_font, e);
    find(ttf, kTtfLibrary, "TTF_SetFontHinting", c->ttf_set_font_hinting, e);
    find(ttf, kTtfLibrary, "TTF_SetFontKerning", c->ttf_set_font_kerning, e);
    find(ttf, kTtfLibrary, "TTF_SetFontStyle", c->ttf_set_font_style, e);
    find(ttf, kTtfLibrary, "TTF_SetFontSize", c->ttf_set_font_size, e);
    find(ttf, kTtfLibrary, "TTF_FontHeight", c->ttf_font_height, e);
    find(ttf, kTtfLibrary, "TTF_FontAscent", c->ttf_font_ascent, e);
    find(ttf, kTtfLibrary, "TTF_GlyphMetrics32", c->ttf_glyph_metrics32, e);
    find(ttf, kTtfLibrary, "TTF_RenderGlyph32_Solid", c->ttf_render_glyph32_solid, e);
    if (!e.empty()) {
        error = e;
        return nullptr;
    }
    return c;
}

std::unique_ptr<OpenLibrary<FontconfigLibrary>> open_fontconfig_library(std::string& error) {
    auto c = std::make_unique<OpenLibrary<FontconfigLibrary>>();
    std::string e;
    void* fc = c->handle = open_library(kFontconfigLibrary, e);
    if (!fc) {
        error = e;
        return nullptr;
    }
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
    if (!e.empty()) {
        error = e;
        return nullptr;
    }
    return c;
}

template struct OpenLibrary<TtfLibrary>;
template struct OpenLibrary<FontconfigLibrary>;

}  // namespace host::text
