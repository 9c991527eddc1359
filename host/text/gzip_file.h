// A gzipped file read whole into memory, inflated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::text {

// The file's inflated bytes, at most `limit` of them; false with the reason when it cannot be
// read, is not gzip, is damaged or would inflate beyond the limit.
bool read_gzip_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                    size_t limit = 16u << 20);

}  // namespace host::text
