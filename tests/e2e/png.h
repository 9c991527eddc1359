// Screenshots a person can look at after a run, written with the host's PNG encoder.
#pragma once

#include <string>

#include "tests/e2e/image.h"

namespace e2e {

// Writes the picture to `path`, making its folder; false when the file could not be written.
bool write_png(const std::string& path, const Image& image);

}  // namespace e2e
