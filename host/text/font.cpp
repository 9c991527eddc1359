#include "host/text/font.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/kernel/diag.h"
#include "host/kernel/strings.h"
#include "host/text/ansi.h"
#include "host/text/bitmap_face.h"
#include "host/text/font_loader.h"
#include "host/text/gzip_file.h"
#include "host/text/text_libraries.h"

namespace host::text {

int Font::text_width(std::string_view ansi) const {
    int width = 0;
    for (char c : ansi) width += char_width(static_cast<uint8_t>(c));
    return width;
}

namespace {

// The VGA system font: a bold 16-pixel cell whose 52-letter average is 8.
constexpr int kSystemCell = 16;
constexpr Size kSystemBaseUnits{8, 16};

// The faces the host draws with, whatever else is installed: the project installs them
// (scripts/lib.sh), so that every machine draws the same dialogs. The dialog family stands
// for MS Sans Serif and for any other face a dialog template names; the system family, in
// bold, for the system font.
constexpr const char* kDialogFamily = "Liberation Sans";
constexpr const char* kSystemFamily = "Liberation Sans";
// Where a face is missing, the nearest sans fontconfig knows takes its place.
constexpr const char* kFallbackFamily = "sans-serif";

// A noncharacter no font maps, so its glyph is the font's missing-character box.
constexpr char32_t kMissing = 0xFFFF;

// The character a byte's glyph is taken from. The control bytes and the bytes Windows-1252
// leaves undefined have no glyph of their own and show the missing-character box, as 3.1
// shows its default character for them.
char32_t glyph_code_point(uint8_t ansi) {
    const char32_t cp = unicode_of_ansi(ansi);
    if (cp < 0x20 || cp == 0x7F) return kMissing;
    // The soft hyphen is drawn as a hyphen: a Unicode renderer draws nothing for it, but a
    // control text that holds one means it to be seen.
    if (cp == 0xAD) return '-';
    return cp;
}

int advance_of(const TtfLibrary& t, TTF_Font* ttf, char32_t cp) {
    int advance = 0;
    if (t.ttf_glyph_metrics32(ttf, cp, nullptr, nullptr, nullptr, nullptr, &advance) != 0) return 0;
    return advance;
}

// The dialog manager's X base unit for a font: the width of A..Z a..z over 52, rounded to
// the nearest integer the way it rounds it.
int average_letter(const TtfLibrary& t, TTF_Font* ttf) {
    int sum = 0;
    for (char32_t c = 'A'; c <= 'Z'; ++c) sum += advance_of(t, ttf, c) + advance_of(t, ttf, c + ('a' - 'A'));
    return (sum / 26 + 1) / 2;
}

// Renders one glyph in solid (1-bit) mode and keeps its ink as a mask. SDL_ttf puts the pen
// origin of a lone glyph at x = max(0, -minx) of the surface and the top of the font's line
// at y = max(0, maxy - ascent), so glyphs that reach left of the pen or above the ascent
// still fit; the mask is placed back relative to the pen and the cell.
bool rasterise(const TtfLibrary& t, TTF_Font* ttf, char32_t cp, int line_top, Glyph& glyph, std::string& error) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    glyph = {};
    if (t.ttf_glyph_metrics32(ttf, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        // A glyph the font cannot give is left blank rather than failing the font.
        return true;
    }
    glyph.advance = advance;
    SDL_Surface* surface = t.ttf_render_glyph32_solid(ttf, cp, SDL_Color{255, 255, 255, 255});
    if (!surface) return true;  // nothing to draw, as for a blank
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> holder(surface, SDL_FreeSurface);
    if (surface->format->BytesPerPixel != 1) {
        error = "SDL_ttf gave a glyph that is not 8-bit";
        return false;
    }
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (!pixels[y * surface->pitch + x]) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x0 == INT_MAX) return true;
    const int origin_x = std::max(0, -minx);
    const int origin_y = std::max(0, maxy - t.ttf_font_ascent(ttf));
    glyph.left = x0 - origin_x;
    glyph.top = y0 - origin_y + line_top;
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.mask.resize(pixel_count(glyph.width, glyph.height));
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            glyph.mask[pixel_offset(x, y, glyph.width)] = pixels[(y0 + y) * surface->pitch + x0 + x] ? 1 : 0;
        }
    }
    return true;
}

struct FontCache {
    // What each request (face name and size) resolved to; nullptr once it has failed, so
    // that it is not tried again.
    std::map<std::string, const Font*> by_request;
    // The fonts themselves, by file and size: many face names end up at the same file.
    std::map<std::string, std::unique_ptr<MaskFont>> by_file;
    bool reported = false;
    bool reported_substitute = false;
};

FontCache& cache() {
    static FontCache fonts;
    return fonts;
}

const Font* resolve(const std::string& key, const FontRequest& request, const std::string& what) {
    FontCache& fonts = cache();
    if (auto it = fonts.by_request.find(key); it != fonts.by_request.end()) return it->second;

    const Font* font = nullptr;
    std::string error;
    // The dialog font and the system font come from their bitmaps where those can be made
    // (bitmap_face.h); the dialog font's without asking fontconfig.
    const std::string bitmap_key = std::string(request.bold ? "bold " : "") + "bitmap@" +
                                   std::to_string(request.cell_height) + '/' + std::to_string(request.base_units.width);
    if (auto made = fonts.by_file.find(bitmap_key); made != fonts.by_file.end()) {
        font = made->second.get();
    } else if (std::unique_ptr<MaskFont> bitmap = load_bitmap_face(request, error)) {
        font = fonts.by_file.emplace(bitmap_key, std::move(bitmap)).first->second.get();
    } else if (std::optional<FontFile> file = find_font_file(request, error)) {
        // Said once: the dialogs still work, but they do not look as they should.
        if (file->family != request.family && !fonts.reported_substitute) {
            report("the font \"" + request.family + "\" is not installed; dialogs are drawn with \"" + file->family +
                   "\" instead and look different (scripts/run installs it)");
            fonts.reported_substitute = true;
        }
        const std::string file_key = file->path + '#' + std::to_string(file->index) + (file->embolden ? "+bold" : "") +
                                     '@' + std::to_string(request.cell_height) + '/' +
                                     std::to_string(request.base_units.width);
        auto it = fonts.by_file.find(file_key);
        if (it == fonts.by_file.end()) {
            if (std::unique_ptr<MaskFont> loaded = load_font_file(*file, request, error)) {
                it = fonts.by_file.emplace(file_key, std::move(loaded)).first;
            }
        }
        if (it != fonts.by_file.end()) font = it->second.get();
    }
    // One line is enough: a machine without one font is nearly always a machine without fonts.
    if (!font && !fonts.reported) {
        report(what + ": " + error);
        fonts.reported = true;
    }
    fonts.by_request.emplace(key, font);
    return font;
}

}  // namespace

FontRequest font_request(std::string_view face_name, int point_size, int scale) {
    // A scaled font is the same font asked for at `scale` times the cell and base units, and
    // rasterised at that size.
    scale = std::max(scale, 1);
    if (face_name.empty()) return {kSystemFamily, true, kSystemCell * scale, Size{kSystemBaseUnits.width * scale, kSystemBaseUnits.height * scale}};
    // Windows 3.1 maps a face it does not have to the nearest one it has; every face a
    // dialog may name is drawn with the dialog font's family.
    // The cell follows from the character height, 11/13 of the cell as in MS Sans Serif;
    // the height is the point size at 96 dpi, unrounded so that 8 pt gives 13 and 10 pt 16,
    // the cells of the bitmap sizes Windows picks. The X base is half the cell (6, 8).
    // FIXME: sizes other than 8 and 10 pt only follow this rule; their X base is a guess.
    if (point_size <= 0) point_size = 8;
    point_size = std::min(point_size, 72);
    const int cell = (point_size * 96 * 13 + 72 * 11 / 2) / (72 * 11);
    return {kDialogFamily, false, cell * scale, Size{cell / 2 * scale, cell * scale}};
}

namespace {

std::optional<FontFile> match_font(const FontconfigLibrary& t, FcConfig* config, const FontRequest& request,
                                   std::string& error) {
    // Patterns are given back however this returns, an exception on the way included.
    using Pattern = std::unique_ptr<FcPattern, decltype(t.fc_pattern_destroy)>;
    Pattern pattern(t.fc_pattern_create(), t.fc_pattern_destroy);
    t.fc_pattern_add_string(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    t.fc_pattern_add_string(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFamily));
    t.fc_pattern_add_integer(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    t.fc_pattern_add_integer(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    t.fc_pattern_add_bool(pattern.get(), FC_SCALABLE, FcTrue);
    t.fc_config_substitute(config, pattern.get(), FcMatchPattern);
    t.fc_default_substitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(t.fc_font_match(config, pattern.get(), &result), t.fc_pattern_destroy);
    std::optional<FontFile> found;
    FcChar8* path = nullptr;
    int index = 0;
    if (match && t.fc_pattern_get_string(match.get(), FC_FILE, 0, &path) == FcResultMatch) {
        if (t.fc_pattern_get_integer(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        FcBool embolden = FcFalse;
        if (t.fc_pattern_get_bool(match.get(), FC_EMBOLDEN, 0, &embolden) != FcResultMatch) embolden = FcFalse;
        found = FontFile{reinterpret_cast<const char*>(path), index, embolden == FcTrue, request.family};
        // The family of the face found, as the request names it when it is one of its
        // names (a face may have several, in several languages).
        FcChar8* family = nullptr;
        bool named = false;
        for (int i = 0; t.fc_pattern_get_string(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            if (i == 0) found->family = reinterpret_cast<const char*>(family);
            if (t.fc_str_cmp_ignore_case(family, reinterpret_cast<const FcChar8*>(request.family.c_str())) == 0) named = true;
        }
        if (named) found->family = request.family;
    } else {
        error = "fontconfig knows no installed font for \"" + request.family + "\"" + (request.bold ? " (bold)" : "");
    }
    return found;
}

// What fontconfig answered for a family in one weight, under the configuration the
// environment named then.
struct Answer {
    std::string family;
    bool bold = false;
    std::string configuration;
    std::optional<FontFile> file;
    std::string error;
};

std::string configuration_named() {
    std::string named;
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        const char* value = std::getenv(variable);
        named += value ? value : "";
        named += '\n';
    }
    return named;
}

}  // namespace

std::optional<FontFile> find_font_file(const FontRequest& request, std::string& error) {
    // The dialogs ask for one family in two weights (the dialog font and the bold system
    // font), and fontconfig's lists of every installed font, which it reads whole to answer
    // one question, are its largest cost. So both weights are asked for at once, in a
    // configuration of our own that is given back as soon as they are known, before the
    // glyphs are made.
    static std::optional<Answer> other_weight;
    const std::string configuration = configuration_named();
    if (other_weight && other_weight->family == request.family && other_weight->bold == request.bold &&
        other_weight->configuration == configuration) {
        Answer answer = std::move(*other_weight);
        other_weight.reset();
        if (!answer.file) error = answer.error;
        return answer.file;
    }
    const FontconfigLibrary* lib = fontconfig_library(error);
    if (!lib) return std::nullopt;
    const FontconfigLibrary& t = *lib;
    // Given back however this returns, an exception on the way included.
    std::unique_ptr<FcConfig, decltype(t.fc_config_destroy)> config(t.fc_init_load_config_and_fonts(),
                                                                     t.fc_config_destroy);
    if (!config) {
        error = "fontconfig could not be set up";
        return std::nullopt;
    }
    std::optional<FontFile> found = match_font(t, config.get(), request, error);
    FontRequest other = request;
    other.bold = !request.bold;
    Answer answer{other.family, other.bold, configuration, std::nullopt, {}};
    answer.file = match_font(t, config.get(), other, answer.error);
    other_weight = std::move(answer);
    return found;
}


std::unique_ptr<MaskFont> load_font_file(const FontFile& file, const FontRequest& request, std::string& error,
                                         int* pixel_size) {
    const TtfLibrary* lib = ttf_library(error);
    if (!lib) return nullptr;
    const TtfLibrary& t = *lib;
    if (t.ttf_init() != 0) {
        error = std::string("SDL_ttf could not start: ") + TTF_GetError();
        return nullptr;
    }
    // FreeType is needed only while the glyphs are made; ending it then gives its memory back.
    struct TtfSession {
        decltype(&TTF_Quit) quit;
        ~TtfSession() { quit(); }
    } session{t.ttf_quit};
    // A gzipped file is inflated into memory first; the bytes outlive the font made of them.
    std::vector<uint8_t> inflated;
    const bool gzipped = file.path.size() > 3 && file.path.compare(file.path.size() - 3, 3, ".gz") == 0;
    if (gzipped && !read_gzip_file(file.path, inflated, error)) return nullptr;
    std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)> ttf(
        gzipped ? t.ttf_open_font_index_rw(SDL_RWFromConstMem(inflated.data(), static_cast<int>(inflated.size())), 1,
                                           request.cell_height, file.index)
                : t.ttf_open_font_index(file.path.c_str(), request.cell_height, file.index),
        t.ttf_close_font);
    if (!ttf) {
        error = "cannot open " + file.path + ": " + TTF_GetError();
        return nullptr;
    }
    // Whole-pixel hinting and no kerning, as a bitmap font of 3.1 would measure.
    t.ttf_set_font_hinting(ttf.get(), TTF_HINTING_MONO);
    t.ttf_set_font_kerning(ttf.get(), 0);
    if (file.embolden) t.ttf_set_font_style(ttf.get(), TTF_STYLE_BOLD);

    int size = request.cell_height;
    for (; size >= 1; --size) {
        if (t.ttf_set_font_size(ttf.get(), size) != 0) {
            error = "cannot size " + file.path + ": " + TTF_GetError();
            return nullptr;
        }
        if (t.ttf_font_height(ttf.get()) <= request.cell_height && average_letter(t, ttf.get()) <= request.base_units.width)
            break;
    }
    if (size < 1) {
        error = file.path + " has no size that fits a " + std::to_string(request.cell_height) + "-pixel cell";
        return nullptr;
    }
    if (pixel_size) *pixel_size = size;

    // The line sits in the cell with the spare rows shared out, the odd one above: that puts
    // the baseline where 3.1's fonts have it (11 of 13, 13 of 16).
    const int line_top = (request.cell_height - t.ttf_font_height(ttf.get()) + 1) / 2;
    FontMetrics metrics;
    metrics.height = request.cell_height;
    metrics.ascent = line_top + t.ttf_font_ascent(ttf.get());
    metrics.base_units = request.base_units;

    std::array<Glyph, 256> glyphs;
    for (int ansi = 0; ansi < 256; ++ansi) {
        if (!rasterise(t, ttf.get(), glyph_code_point(static_cast<uint8_t>(ansi)), line_top, glyphs[static_cast<size_t>(ansi)], error)) {
            return nullptr;
        }
    }
    return std::make_unique<MaskFont>(metrics, std::move(glyphs));
}

const Font* font_for(std::string_view face_name, int point_size, int scale) {
    if (face_name.empty()) return system_font(scale);
    const FontRequest request = font_request(face_name, point_size, scale);
    // Face names compare without regard to case, as the font mapper compares them.
    std::string key;
    for (char c : face_name) key += ansi_upper_char(c);
    key += '/' + std::to_string(request.cell_height);
    return resolve(key, request,
                   "no font for \"" + std::string(face_name) + "\" " + std::to_string(point_size) + " pt");
}

const Font* system_font(int scale) {
    const FontRequest request = font_request("", 0, scale);
    std::string key(1, '/');
    key += std::to_string(request.cell_height);
    return resolve(key, request, "no system font");
}

}  // namespace host::text
