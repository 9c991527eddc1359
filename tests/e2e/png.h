// A small PNG writer for screenshots a person can look at after a run. The image data is kept
// in uncompressed deflate blocks: the files are larger, but the encoder stays a page long.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/e2e/image.h"

namespace e2e {

// The checksums PNG and zlib use: CRC-32 (ISO 3309) and Adler-32 (RFC 1950).
uint32_t crc32(std::span<const uint8_t> data, uint32_t crc = 0);
uint32_t adler32(std::span<const uint8_t> data);

// The image as an 8-bit RGB PNG file.
std::vector<uint8_t> encode_png(const Image& image);
// Writes the PNG to `path`, making its folder; false when the file could not be written.
bool write_png(const std::string& path, const Image& image);

}  // namespace e2e
