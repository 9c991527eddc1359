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
#include "host/text/known_fonts.h"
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

// 26.6 fixed point, as FreeType measures, rounded up to whole pixels.
int ceil_pixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// One face of a font file through FreeType, sized in pixels, with glyphs hinted for
// monochrome as a bitmap font of 3.1 would be, and emboldened when no bold face is installed.
class Face {
public:
    // FreeType is needed only while the glyphs are made; ending it then gives its memory back.
    // What is taken is held by members, so that it is given back whatever ends the making, an
    // exception on the way included.
    Face(const FreetypeLibrary& t, const FontFile& file, std::string& error) : m_t(t), m_embolden(file.embolden) {
        // A gzipped file is inflated into memory first: FreeType's own gzip stream inflates it
        // again from its start at every backward seek. The bytes outlive the face.
        const bool gzipped = file.path.size() > 3 && file.path.compare(file.path.size() - 3, 3, ".gz") == 0;
        if (gzipped && !read_gzip_file(file.path, m_inflated, error)) return;
        FT_Library library = nullptr;
        if (t.ft_init_freetype(&library) != 0) {
            error = "FreeType could not start";
            return;
        }
        m_library = {library, t.ft_done_freetype};
        FT_Face face = nullptr;
        const FT_Error e =
            gzipped ? t.ft_new_memory_face(library, m_inflated.data(), static_cast<FT_Long>(m_inflated.size()),
                                           file.index, &face)
                    : t.ft_new_face(library, file.path.c_str(), file.index, &face);
        if (e != 0) {
            error = "cannot open " + file.path + " (FreeType error " + std::to_string(e) + ")";
            return;
        }
        m_face = {face, t.ft_done_face};
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool usable(const std::string& error) const { return m_face && error.empty(); }

    // A scalable face at `pixels` per em, its line's height and ascent rounded up from the
    // face's own; a face of bitmaps at its strike of that index (the last where it has fewer),
    // with the strike's height and ascent.
    bool set_size(int pixels) {
        if (!FT_IS_SCALABLE(m_face.get())) {
            if (m_face->num_fixed_sizes <= 0) return false;
            if (m_t.ft_select_size(m_face.get(), std::clamp(pixels, 0, m_face->num_fixed_sizes - 1)) != 0) return false;
            m_ascent = ceil_pixels(m_face->size->metrics.ascender);
            m_height = ceil_pixels(m_face->size->metrics.height);
            return true;
        }
        if (m_t.ft_set_char_size(m_face.get(), 0, FT_F26Dot6{pixels} * 64, 0, 0) != 0) return false;
        const FT_Fixed scale = m_face->size->metrics.y_scale;
        m_ascent = ceil_pixels(m_t.ft_mulfix(m_face->ascender, scale));
        m_height = ceil_pixels(m_t.ft_mulfix(m_face->ascender - m_face->descender, scale));
        return true;
    }
    int height() const { return m_height; }
    int ascent() const { return m_ascent; }

    // Loads the glyph of `cp` (the font's missing-character box when it has none) into the
    // face's slot; false when the font cannot give it.
    bool load(char32_t cp) {
        if (m_t.ft_load_glyph(m_face.get(), m_t.ft_get_char_index(m_face.get(), cp), FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0)
            return false;
        FT_GlyphSlot slot = m_face->glyph;
        if (m_embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // A 24th of the em, as FreeType's own synthetic bold makes it.
            const FT_Pos strength = m_t.ft_mulfix(m_face->units_per_EM, m_face->size->metrics.y_scale) / 24;
            m_t.ft_outline_embolden(&slot->outline, strength);
            slot->metrics.horiAdvance += strength;
        }
        return true;
    }
    FT_GlyphSlot slot() const { return m_face->glyph; }
    int advance() const { return ceil_pixels(m_face->glyph->metrics.horiAdvance); }
    bool render() { return m_t.ft_render_glyph(m_face->glyph, FT_RENDER_MODE_MONO) == 0; }

private:
    const FreetypeLibrary& m_t;
    bool m_embolden;
    std::vector<uint8_t> m_inflated;
    // In this order, so that the face goes before its library and the bytes it reads.
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> m_library{nullptr, nullptr};
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> m_face{nullptr, nullptr};
    int m_height = 0;
    int m_ascent = 0;
};

int advance_of(Face& face, char32_t cp) { return face.load(cp) ? face.advance() : 0; }

// The dialog manager's X base unit for a font: the width of A..Z a..z over 52, rounded to
// the nearest integer the way it rounds it.
int average_letter(Face& face) {
    int sum = 0;
    for (char32_t c = 'A'; c <= 'Z'; ++c) sum += advance_of(face, c) + advance_of(face, c + ('a' - 'A'));
    return (sum / 26 + 1) / 2;
}

// Renders one glyph in monochrome and keeps its ink as a mask, placed relative to the pen
// and to the top of the cell, whose line starts `line_top` rows down.
bool rasterise(Face& face, char32_t cp, int line_top, Glyph& glyph, std::string& error) {
    glyph = {};
    // A glyph the font cannot give is left blank rather than failing the font.
    if (!face.load(cp)) return true;
    glyph.advance = face.advance();
    if (!face.render()) return true;  // nothing to draw, as for a blank
    const FT_GlyphSlot slot = face.slot();
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        error = "FreeType gave a glyph that is not monochrome";
        return false;
    }
    const int rows = static_cast<int>(bitmap.rows), columns = static_cast<int>(bitmap.width);
    const auto ink = [&](int x, int y) {
        return ((bitmap.buffer[static_cast<ptrdiff_t>(y) * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1) != 0;
    };
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (!ink(x, y)) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y + 1);
        }
    }
    if (x0 == INT_MAX) return true;
    glyph.left = slot->bitmap_left + x0;
    glyph.top = line_top + face.ascent() - slot->bitmap_top + y0;
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.mask.resize(pixel_count(glyph.width, glyph.height));
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) glyph.mask[pixel_offset(x, y, glyph.width)] = ink(x0 + x, y0 + y) ? 1 : 0;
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

// The font from one file, kept by file and size; nullptr with the reason in `error`.
const Font* font_from(FontCache& fonts, const FontFile& file, const FontRequest& request, std::string& error) {
    const std::string file_key = file.path + '#' + std::to_string(file.index) + (file.embolden ? "+bold" : "") + '@' +
                                 std::to_string(request.cell_height) + '/' + std::to_string(request.base_units.width);
    auto it = fonts.by_file.find(file_key);
    if (it == fonts.by_file.end()) {
        std::unique_ptr<MaskFont> loaded = load_font_file(file, request, error);
        if (!loaded) return nullptr;
        it = fonts.by_file.emplace(file_key, std::move(loaded)).first;
    }
    return it->second.get();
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
    } else {
        std::optional<FontFile> file = find_font_file(request, error);
        if (file && file->known) {
            font = font_from(fonts, *file, request, error);
            // A file where the packages put the face that cannot be used: fontconfig may know
            // another.
            if (!font) file = find_font_file(request, error, false);
        }
        if (file && !font) {
            // Said once: the dialogs still work, but they do not look as they should.
            if (file->family != request.family && !fonts.reported_substitute) {
                report("the font \"" + request.family + "\" is not installed; dialogs are drawn with \"" +
                       file->family + "\" instead and look different (scripts/run installs it)");
                fonts.reported_substitute = true;
            }
            font = font_from(fonts, *file, request, error);
        }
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

std::optional<FontFile> find_font_file(const FontRequest& request, std::string& error, bool known_first) {
    if (known_first && !fontconfig_named()) {
        if (std::optional<std::string> path = known_font_file(request.family, request.bold, kKnownFontFolders))
            return FontFile{std::move(*path), 0, false, request.family, true};
    }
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
    const FreetypeLibrary* lib = freetype_library(error);
    if (!lib) return nullptr;
    Face face(*lib, file, error);
    if (!face.usable(error)) return nullptr;

    int size = request.cell_height;
    for (; size >= 1; --size) {
        if (!face.set_size(size)) {
            error = "cannot size " + file.path;
            return nullptr;
        }
        if (face.height() <= request.cell_height && average_letter(face) <= request.base_units.width) break;
    }
    if (size < 1) {
        error = file.path + " has no size that fits a " + std::to_string(request.cell_height) + "-pixel cell";
        return nullptr;
    }
    if (pixel_size) *pixel_size = size;

    // The line sits in the cell with the spare rows shared out, the odd one above: that puts
    // the baseline where 3.1's fonts have it (11 of 13, 13 of 16).
    const int line_top = (request.cell_height - face.height() + 1) / 2;
    FontMetrics metrics;
    metrics.height = request.cell_height;
    metrics.ascent = line_top + face.ascent();
    metrics.base_units = request.base_units;

    std::array<Glyph, 256> glyphs;
    for (int ansi = 0; ansi < 256; ++ansi) {
        if (!rasterise(face, glyph_code_point(static_cast<uint8_t>(ansi)), line_top, glyphs[static_cast<size_t>(ansi)], error)) {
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
