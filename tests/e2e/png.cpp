/*
 * Lends an image's pixels to the host's encoder.
 */
#include "tests/e2e/png.h"

#include "host/display/memory/png.h"

namespace e2e {

bool write_png(const std::string& path, const Image& image) {
    // Rows are packed, so the pitch, in pixels, equals the width.
    host::Surface view{const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, image.width};
    return host::write_png(path, view);
}

}  // namespace e2e
