// letter-shapes: the dialog strings drawn in each candidate face for the host's two fonts (the
// 8-point dialog face and the bold system font), at each whole display factor, through the
// host's own glyph masks and text layout; one PNG per font and factor, and a table of what
// each candidate measures against the Windows 3.1 metrics the dialog layouts rely on.
//
//   letter-shapes OUT_DIR
//
// The candidates are the host's face (Liberation Sans through fontconfig, as dialogs draw it)
// and the X bitmap faces Debian ships in xfonts-75dpi and xfonts-100dpi (Adobe Helvetica, B&H
// Lucida Sans), read by FreeType through SDL_ttf; a missing file is skipped with a line on
// stderr. At factor 2 a bitmap face is shown both doubled pixel for pixel and in its nearest
// larger strike.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <zlib.h>

#include "host/gdi/raster.h"
#include "host/text/draw_text.h"
#include "host/text/bitmap_face.h"
#include "host/text/font.h"
#include "host/text/font_loader.h"
#include "host/text/mask_font.h"

namespace {

using host::Rect;
using host::Region;
using host::Size;
using namespace host::text;

const char* const kStrings[] = {"Screen Saver", "&Password protected", "OK", "Cancel", "Change Password",
                                "Old Password:"};
const char kDigits[] = "0123456789";
const char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kLower[] = "abcdefghijklmnopqrstuvwxyz";

// The two fonts the dialogs use, with the Windows 3.1 figures at 96 dpi they must meet: the
// cell, the ascent and the width of the 52 letters (whose average is the X base unit).
struct Target {
    const char* name;
    const char* face;  // "" for the system font
    int points;
    int cell;
    int ascent;
    int letters;  // width of A..Z a..z in 3.1's font
};
const Target kTargets[] = {
    {"dialog", "MS Sans Serif", 8, 13, 11, 323},
    {"system", "", 0, 16, 13, 429},
};

struct Candidate {
    std::string name;
    std::unique_ptr<MaskFont> owned;  // null for the host's own font
    const Font* font = nullptr;
    bool fits = true;     // loaded into the 3.1 cell and base unit as asked
    bool chosen = false;  // the font the host draws the request with
};

// A bitmap strike as the host's loader makes it, in the request's cell; a strike whose line
// is taller than the cell, or whose average letter is wider than the base unit, is loaded in
// a larger cell instead so that it can still be seen, and marked as not fitting.
Candidate load_strike(const std::string& name, const std::string& path, const FontRequest& request) {
    Candidate c{name, nullptr, nullptr, true};
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr, "letter-shapes: %s is not installed, skipped\n", path.c_str());
        return c;
    }
    const FontFile file{path, 0, false, name};
    std::string error;
    c.owned = load_font_file(file, request, error);
    for (int cell = request.cell_height + 1; !c.owned && cell <= request.cell_height * 3; ++cell) {
        c.fits = false;
        FontRequest loose = request;
        loose.cell_height = cell;
        loose.base_units = Size{cell, cell};
        error.clear();
        c.owned = load_font_file(file, loose, error);
    }
    if (!c.owned) std::fprintf(stderr, "letter-shapes: %s: %s\n", path.c_str(), error.c_str());
    c.font = c.owned.get();
    return c;
}

struct Measures {
    int cell, ascent, letters, average, cap, x_height, descent, stem;
};

// The ink box of one character: its height, its width and how far it reaches below the
// baseline.
struct Ink {
    int width = 0, height = 0, below = 0;
};
Ink ink_of(const Font& f, char c) {
    const GlyphImage g = f.glyph(static_cast<uint8_t>(c));
    return {g.mask.width, g.mask.height, g.top + g.mask.height - f.metrics().ascent};
}

// The X base unit as the dialog manager takes it at 96 dpi, times the factor: the host lays
// a scaled dialog out in the 96-dpi units.
int x_base(int letters, int factor) { return (letters / factor / 26 + 1) / 2 * factor; }

Measures measure(const Font& f, int factor) {
    const int letters = f.text_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {f.metrics().height, f.metrics().ascent, letters, x_base(letters, factor), ink_of(f, 'H').height,
            ink_of(f, 'x').height, ink_of(f, 'p').below, ink_of(f, 'l').width};
}

// Whether two fonts draw every character alike.
bool same_font(const Font& a, const Font& b) {
    if (a.metrics().height != b.metrics().height || a.metrics().ascent != b.metrics().ascent) return false;
    for (int c = 0; c < 256; ++c) {
        const auto ansi = static_cast<uint8_t>(c);
        const GlyphImage ga = a.glyph(ansi), gb = b.glyph(ansi);
        if (a.char_width(ansi) != b.char_width(ansi) || ga.left != gb.left || ga.top != gb.top ||
            ga.mask.width != gb.mask.width || ga.mask.height != gb.mask.height)
            return false;
        for (int y = 0; y < ga.mask.height; ++y)
            for (int x = 0; x < ga.mask.width; ++x)
                if ((ga.mask.bits[y * ga.mask.stride + x] != 0) != (gb.mask.bits[y * gb.mask.stride + x] != 0)) return false;
    }
    return true;
}

// The picture as a deflated PNG (the host's own writer stores it uncompressed), so that the
// copies in docs/ stay small.
bool write_small_png(const std::string& path, const host::Surface& s) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < s.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.row(y)[x];
            raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
    packed.resize(size);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [](std::vector<uint8_t>& v, uint32_t n) {
        for (int shift : {24, 16, 8, 0}) v.push_back(static_cast<uint8_t>(n >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be32(png, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        be32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    std::vector<uint8_t> header;
    be32(header, static_cast<uint32_t>(s.width));
    be32(header, static_cast<uint32_t>(s.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && written;
}

// The candidates for one target at one factor.
std::vector<Candidate> candidates(const Target& t, int factor) {
    std::vector<Candidate> list;
    const FontRequest request = font_request(t.face, t.points, factor);
    const bool bold = request.bold;
    // The scalable face as fontconfig finds it for the host, whichever face the host now
    // draws the request with.
    std::string error;
    if (std::optional<FontFile> file = find_font_file(request, error)) {
        Candidate c{"Liberation Sans", load_font_file(*file, request, error), nullptr, true};
        c.font = c.owned.get();
        if (c.font) list.push_back(std::move(c));
    }
    if (list.empty()) std::fprintf(stderr, "letter-shapes: %s\n", error.c_str());

    // The X faces: weight letter, then the point size of the strike at each resolution. At 96
    // dpi the dialog face's 8 points are 11 pixels: Helvetica 8 at 100 dpi is that strike, the
    // 75-dpi one nearest in pixels is Helvetica 10. The 16-pixel bold cell takes the
    // 100-dpi 10-point (14 pixels) or the 75-dpi 12-point (12 pixels) strike.
    const std::string x = "/usr/share/fonts/X11/";
    const char* w = bold ? "B" : "R";
    std::vector<std::pair<std::string, std::string>> strikes;
    auto add = [&](const std::string& name, const std::string& dir, const std::string& stem, const char* size) {
        strikes.emplace_back(name, x + dir + "/" + stem + size + ".pcf.gz");
    };
    const std::string helv = std::string("helv") + w;
    const std::string lucida = std::string("lu") + w + "S";
    if (factor == 1) {
        add("Helvetica 100 dpi", "100dpi", helv, bold ? "10" : "08");
        add("Helvetica 75 dpi", "75dpi", helv, bold ? "12" : "10");
        add("Lucida Sans 100 dpi", "100dpi", lucida, bold ? "10" : "08");
        add("Lucida Sans 75 dpi", "75dpi", lucida, bold ? "12" : "10");
    } else {
        add("Helvetica 100 dpi, larger strike", "100dpi", helv, bold ? "18" : "14");
        add("Helvetica 75 dpi, larger strike", "75dpi", helv, bold ? "24" : "18");
        add("Lucida Sans 100 dpi, larger strike", "100dpi", lucida, bold ? "18" : "14");
    }
    for (auto& [name, path] : strikes) {
        Candidate c = load_strike(name, path, request);
        if (c.font) list.push_back(std::move(c));
    }
    if (bold && !list.empty()) {
        // Our own drawing, the rest of its characters from the scalable face at 96 dpi.
        const FontRequest small = font_request(t.face, t.points, 1);
        std::string why;
        if (std::optional<FontFile> file = find_font_file(small, why)) {
            if (std::unique_ptr<MaskFont> rest = load_font_file(*file, small, why)) {
                std::unique_ptr<MaskFont> own = drawn_system_font(*rest);
                Candidate c{factor > 1 ? "Our own drawing, doubled" : "Our own drawing", factor > 1 ? magnified(*own, factor) : std::move(own), nullptr, true};
                c.font = c.owned.get();
                list.push_back(std::move(c));
            }
        }
    }
    if (factor > 1) {
        // The 96-dpi bitmaps doubled: how a 3.1 screen looks magnified.
        const FontRequest small = font_request(t.face, t.points, 1);
        for (const auto& [name, stem, size] :
             {std::tuple<const char*, std::string, const char*>{"Helvetica 100 dpi, doubled", helv, bold ? "10" : "08"},
              {"Lucida Sans 100 dpi, doubled", lucida, bold ? "10" : "08"}}) {
            Candidate one = load_strike(name, x + "100dpi/" + stem + size + ".pcf.gz", small);
            if (!one.font) continue;
            Candidate c{name, magnified(*one.font, factor), nullptr, one.fits};
            c.font = c.owned.get();
            list.push_back(std::move(c));
        }
    }
    return list;
}

void draw(const Font& f, const host::Surface& s, const Region& clip, int x, int y, const char* text, unsigned flags = 0) {
    host::Raster(s, clip).text(f, Rect{x, y, s.width, s.height}, text, DrawSingleLine | flags, host::Paint{0x000000});
}

// One picture for a target and factor: a band per candidate, its name in small grey letters,
// then the dialog strings on one line, the digits and the alphabet on the next.
void picture(const Target& t, int factor, const std::vector<Candidate>& list, const std::string& out) {
    const Font* label = font_for("MS Sans Serif", 8, 1);
    const int gap = 12 * factor;
    int width = 0;
    for (const Candidate& c : list) {
        int line = 0;
        for (const char* s : kStrings) line += c.font->text_width(s) + gap;
        const int second = c.font->text_width(kDigits) + c.font->text_width(kUpper) + c.font->text_width(kLower) + 2 * gap;
        width = std::max({width, line, second});
    }
    width += 2 * gap;
    int height = 0;
    for (const Candidate& c : list) height += 16 + 2 * c.font->metrics().height + 8 * factor;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFF);
    const host::Surface s{pixels.data(), width, height, width};
    const Region clip(Rect{0, 0, width, height});
    int y = 0;
    for (const Candidate& c : list) {
        host::Raster(s, clip).fill(Rect{0, y, width, y + 15}, host::Paint{0xE0E0E0});
        if (label) {
            const std::string name = c.name + (c.fits ? "" : "  (does not fit the 3.1 cell and base unit)") +
                                     (c.chosen ? "  (the host draws this)" : "");
            host::Raster(s, clip).text(*label, Rect{4, y + 1, width, y + 15}, name, DrawSingleLine | DrawNoPrefix,
                                       host::Paint{0x404040});
        }
        y += 16 + 2 * factor;
        int x = gap;
        for (const char* str : kStrings) {
            draw(*c.font, s, clip, x, y, str);
            x += c.font->text_width(str) + gap;
        }
        y += c.font->metrics().height;
        x = gap;
        for (const char* str : {kDigits, kUpper, kLower}) {
            draw(*c.font, s, clip, x, y, str, DrawNoPrefix);
            x += c.font->text_width(str) + gap;
        }
        y += c.font->metrics().height + 6 * factor;
    }
    const std::string path = out + "/letters-" + t.name + "-" + std::to_string(factor) + "x.png";
    if (!write_small_png(path, s)) std::fprintf(stderr, "letter-shapes: cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: letter-shapes OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::printf("| font | factor | candidate | cell | ascent | A-z width (vs 3.1) | X base | cap H | x-height | descent | "
                "stem | dialog strings (vs Liberation) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Target& t : kTargets) {
        for (int factor : {1, 2}) {
            std::vector<Candidate> list = candidates(t, factor);
            if (list.empty()) {
                std::fprintf(stderr, "letter-shapes: no scalable face for the %s font\n", t.name);
                return 1;
            }
            const Font* host = t.face[0] ? font_for(t.face, t.points, factor) : system_font(factor);
            for (Candidate& c : list) c.chosen = host && same_font(*c.font, *host);
            const int letters = t.letters * factor;
            std::printf("| %s | %d | Windows 3.1 (figures) | %d | %d | %d | %d | | | | | |\n", t.name, factor,
                        t.cell * factor, t.ascent * factor, letters, x_base(letters, factor));
            const Font& liberation = *list.front().font;
            for (const Candidate& c : list) {
                const Measures m = measure(*c.font, factor);
                int mine = 0, theirs = 0;
                for (const char* str : kStrings) {
                    mine += c.font->text_width(str);
                    theirs += liberation.text_width(str);
                }
                std::printf("| %s | %d | %s%s%s | %d | %d | %d (%+.1f%%) | %d | %d | %d | %d | %d | %d (%+.0f%%) |\n", t.name,
                            factor, c.name.c_str(), c.fits ? "" : " (does not fit)", c.chosen ? " **(host)**" : "", m.cell,
                            m.ascent, m.letters, 100.0 * (m.letters - letters) / letters, m.average, m.cap, m.x_height,
                            m.descent, m.stem, mine, 100.0 * (mine - theirs) / theirs);
            }
            picture(t, factor, list, out);
        }
    }
    return 0;
}
