// A small PNG writer for framebuffers: stored (uncompressed) deflate blocks, which every
// viewer reads, so no compression library is needed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/display/display.h"

namespace host {

// The checksums PNG and zlib use: CRC-32 (ISO 3309) and Adler-32 (RFC 1950).
uint32_t crc32(std::span<const uint8_t> data, uint32_t crc = 0);
uint32_t adler32(std::span<const uint8_t> data);

// Encodes the surface as an RGB PNG.
std::vector<uint8_t> encode_png(const Surface& surface);
// Writes the surface to `path`, making its folder; false if the file cannot be written.
bool write_png(const std::string& path, const Surface& surface);

}  // namespace host
