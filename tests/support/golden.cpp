/*
 * Copies a part of the memory display into a pixel buffer and compares it with a stored PNG, pixel
 * by pixel. The area is clipped to the screen first, then the reference is decoded by a small
 * reader into the same row-by-row layout, so one index names the same point in both. Rewriting is
 * decided before the reference is read, which lets it replace a file that is absent or cannot be
 * decoded. An empty result means success, and any other text is the failure message.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "host/display/memory/png.h"

#ifndef VORN_GOLDEN_DIR
#error "VORN_GOLDEN_DIR must name the folder of reference images"
#endif

namespace test {

namespace {

// Pixels run row by row from the top, each as 0xRRGGBB with the top byte zero.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// PNG numbers are big-endian: 00 00 02 80 gives 640. The caller makes sure that four bytes exist
// at `at`.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Reads the PNGs the host's encoder writes: 8-bit RGB, stored deflate blocks, no filters.
std::optional<Picture> read_png(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 8) return std::nullopt;
    Picture p;
    std::vector<uint8_t> z;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence the 12. The
    // first chunk follows the 8-byte signature.
    for (size_t at = 8; at + 12 <= b.size();) {
        uint32_t len = get32(b, at);
        std::string type(b.begin() + at + 4, b.begin() + at + 8);
        if (at + 12 + len > b.size()) return std::nullopt;
        if (type == "IHDR") {
            p.width = static_cast<int>(get32(b, at + 8));
            p.height = static_cast<int>(get32(b, at + 12));
            // Bit depth 8 and colour type 2, which is plain RGB without palette or alpha.
            if (b[at + 16] != 8 || b[at + 17] != 2) return std::nullopt;
        } else if (type == "IDAT") {
            // One compressed stream may be split over several IDAT chunks, so they are joined
            // before unpacking.
            z.insert(z.end(), b.begin() + at + 8, b.begin() + at + 8 + len);
        }
        at += 12 + len;
    }
    std::vector<uint8_t> raw;
    // Skips the 2-byte zlib header. Each stored block then has a 5-byte header: a flag byte, the
    // length and its complement.
    for (size_t at = 2; at + 5 <= z.size();) {
        bool last = z[at] & 1;
        if ((z[at] >> 1) != 0) return std::nullopt;  // only stored blocks
        // Little-endian, unlike the chunk lengths. A block holds at most 65535 bytes, so a 640x480
        // picture of 922080 bytes needs 15 of them.
        size_t len = z[at + 1] | (z[at + 2] << 8);
        at += 5;
        if (at + len > z.size()) return std::nullopt;
        raw.insert(raw.end(), z.begin() + at, z.begin() + at + len);
        at += len;
        if (last) break;
    }
    // Each row starts with a filter byte: 640 pixels take 1921 bytes.
    size_t stride = static_cast<size_t>(p.width) * 3 + 1;
    if (p.width <= 0 || p.height <= 0 || raw.size() < stride * p.height) return std::nullopt;
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = raw.data() + stride * y;
        if (row[0] != 0) return std::nullopt;
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back((uint32_t{row[1 + 3 * x]} << 16) | (uint32_t{row[2 + 3 * x]} << 8) | row[3 + 3 * x]);
    }
    return p;
}

}  // namespace

std::string compare_golden(const std::string& name, const host::MemoryDisplay& display, const host::Rect& area) {
    host::Size screen = display.screen_size();
    host::Rect a = area.intersect({0, 0, screen.width, screen.height});
    if (a.empty()) return "the area " + name + " is off the screen";
    std::vector<uint32_t> actual;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) actual.push_back(display.pixel(x, y));
    host::Surface s{actual.data(), a.width(), a.height(), a.width()};

    std::filesystem::path dir = VORN_GOLDEN_DIR;
    std::filesystem::path reference = dir / (name + ".png");
    std::filesystem::path actual_path = dir / (name + "-actual.png");
    const char* rebaseline = std::getenv("VORN_REBASELINE");
    if (rebaseline && std::string(rebaseline) == "1") {
        host::write_png(reference.string(), s);
        std::filesystem::remove(actual_path);
        return {};
    }
    std::optional<Picture> ref = read_png(reference);
    // A file that the reader rejects counts as missing too, and is overwritten.
    if (!ref) {
        host::write_png(reference.string(), s);
        return "no reference image " + reference.string() + ": written now; look at it, and commit it if it is right";
    }
    // The sizes must agree before the loop below uses one index for both pictures.
    if (ref->width != a.width() || ref->height != a.height()) {
        host::write_png(actual_path.string(), s);
        return name + ": the reference is " + std::to_string(ref->width) + "x" + std::to_string(ref->height) +
               ", the screen area " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + "; see " +
               actual_path.string();
    }
    int differing = 0;
    int first = -1;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] != ref->pixels[i]) {
            if (first < 0) first = static_cast<int>(i);
            ++differing;
        }
    }
    if (differing == 0) {
        // Clears away the image left by an earlier failure.
        std::filesystem::remove(actual_path);
        return {};
    }
    host::write_png(actual_path.string(), s);
    // The position is relative to the clipped area, not the screen: index 250 in an area 100 wide
    // is (50, 2).
    return name + ": " + std::to_string(differing) + " pixels differ, the first at (" +
           std::to_string(first % a.width()) + ", " + std::to_string(first / a.width()) + "); see " +
           actual_path.string();
}

}  // namespace test
