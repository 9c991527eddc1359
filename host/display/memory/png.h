// A small PNG writer for framebuffers: stored (uncompressed) deflate blocks, which every
// viewer reads, so no compression library is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display/display.h"

namespace host {

// Encodes the surface as an RGB PNG.
std::vector<uint8_t> encode_png(const Surface& surface);
// Writes the surface to `path`; false if the file cannot be written.
bool write_png(const std::string& path, const Surface& surface);

}  // namespace host
