// The PNG writer of frames and screenshots: the checksums against their published check values, and the file
// read back by a small independent reader of stored-block PNGs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/display/memory/png.h"

namespace host {
namespace {

std::span<const uint8_t> bytes(const char* text) {
    return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)};
}

struct ChecksumCase {
    int row;
    const char* text;
    uint32_t crc;
    uint32_t adler;
};

// The CRC-32 of "123456789" is the check value of the algorithm's catalogue entry; the others
// are widely quoted examples.
constexpr ChecksumCase kChecksums[] = {
    {1, "", 0x00000000, 0x00000001},
    {2, "123456789", 0xCBF43926, 0x091E01DE},
    {3, "Wikipedia", 0xADAAC02E, 0x11E60398},
    {4, "The quick brown fox jumps over the lazy dog", 0x414FA339, 0x5BDC0FDA},
};

TEST(Png, ChecksumsMatchPublishedValues) {
    for (const ChecksumCase& c : kChecksums) {
        EXPECT_EQ(crc32(bytes(c.text)), c.crc) << "row " << c.row << " crc32(\"" << c.text << "\")";
        EXPECT_EQ(adler32(bytes(c.text)), c.adler) << "row " << c.row << " adler32(\"" << c.text << "\")";
    }
}

constexpr uint32_t rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Reads back what encode_png writes: checks every chunk's CRC, joins the IDAT data, undoes the
// stored deflate blocks and checks the Adler-32. Fails the test on anything malformed.
struct DecodedPng {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> header;  // IHDR data
    std::vector<uint8_t> raw;     // filter byte + RGB for each row
};

DecodedPng decode(const std::vector<uint8_t>& file) {
    DecodedPng out;
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(file.size() >= 8 && std::memcmp(file.data(), signature, 8) == 0) << "PNG signature";
    std::vector<uint8_t> zlib;
    bool ended = false;
    for (size_t at = 8; at + 12 <= file.size() && !ended;) {
        const uint32_t length = be32(file, at);
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        EXPECT_LE(at + 12 + length, file.size()) << "chunk " << type << " runs past the end";
        if (at + 12 + length > file.size()) return out;
        const std::span<const uint8_t> typed(file.data() + at + 4, length + 4);
        EXPECT_EQ(crc32(typed), be32(file, at + 8 + length)) << "CRC of chunk " << type;
        const std::vector<uint8_t> data(file.begin() + at + 8, file.begin() + at + 8 + length);
        if (type == "IHDR") out.header = data;
        if (type == "IDAT") zlib.insert(zlib.end(), data.begin(), data.end());
        ended = type == "IEND";
        at += 12 + length;
    }
    EXPECT_TRUE(ended) << "no IEND chunk";
    EXPECT_EQ(out.header.size(), 13u) << "IHDR size";
    if (out.header.size() == 13) {
        out.width = be32(out.header, 0);
        out.height = be32(out.header, 4);
    }
    EXPECT_GE(zlib.size(), 6u);
    if (zlib.size() < 6) return out;
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "zlib header check bits";
    EXPECT_EQ(zlib[0] & 0x0F, 8) << "zlib method must be deflate";
    size_t at = 2;
    for (bool last = false; !last;) {
        EXPECT_LE(at + 5, zlib.size()) << "stored block header runs past the end";
        if (at + 5 > zlib.size()) return out;
        last = zlib[at] & 1;
        EXPECT_EQ(zlib[at] >> 1, 0) << "only stored blocks are expected";
        const unsigned len = zlib[at + 1] | (zlib[at + 2] << 8);
        const unsigned nlen = zlib[at + 3] | (zlib[at + 4] << 8);
        EXPECT_EQ(len ^ 0xFFFFu, nlen) << "LEN and NLEN disagree at " << at;
        at += 5;
        EXPECT_LE(at + len, zlib.size());
        if (at + len > zlib.size()) return out;
        out.raw.insert(out.raw.end(), zlib.begin() + at, zlib.begin() + at + len);
        at += len;
    }
    EXPECT_EQ(at + 4, zlib.size()) << "bytes after the Adler-32";
    if (at + 4 <= zlib.size()) {
        EXPECT_EQ(be32(zlib, at), adler32(out.raw)) << "Adler-32 of the image data";
    }
    return out;
}

struct PngCase {
    int row;
    int width, height;  // the last one is big enough to need several stored blocks
};

constexpr PngCase kImages[] = {{1, 1, 1}, {2, 3, 2}, {3, 160, 200}};

TEST(Png, ReadsBackAsTheSameRgbPixels) {
    for (const PngCase& c : kImages) {
        // A surface whose rows are longer than its width, so the pitch is honoured.
        const int pitch = c.width + 3;
        std::vector<uint32_t> pixels(static_cast<size_t>(pitch) * c.height, 0xFFFFFFFF);
        Surface image{pixels.data(), c.width, c.height, pitch};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) image.row(y)[x] = rgb(x * 7 % 256, y * 5 % 256, (x ^ y) % 256);

        const DecodedPng png = decode(encode_png(image));
        EXPECT_EQ(png.width, static_cast<uint32_t>(c.width)) << "row " << c.row;
        EXPECT_EQ(png.height, static_cast<uint32_t>(c.height)) << "row " << c.row;
        ASSERT_EQ(png.header.size(), 13u) << "row " << c.row;
        EXPECT_EQ(png.header[8], 8) << "row " << c.row << " bit depth";
        EXPECT_EQ(png.header[9], 2) << "row " << c.row << " colour type (RGB)";
        const size_t stride = 1 + 3 * static_cast<size_t>(c.width);
        ASSERT_EQ(png.raw.size(), stride * c.height) << "row " << c.row;
        for (int y = 0; y < c.height; ++y) {
            ASSERT_EQ(png.raw[y * stride], 0) << "row " << c.row << ": filter of line " << y;
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* p = &png.raw[y * stride + 1 + 3 * x];
                ASSERT_EQ(rgb(p[0], p[1], p[2]), image.row(y)[x]) << "row " << c.row << ": pixel (" << x << ", " << y << ")";
            }
        }
    }
}

}  // namespace
}  // namespace host
