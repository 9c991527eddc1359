/*
 * Reads a packed file whole, then inflates it through the calls zlib_library() hands out, growing
 * the output block by block up to a limit. A false return comes with a reason and an empty vector.
 */
#include "host/text/gzip_file.h"

#include <fstream>
#include <iterator>

#include "host/text/text_libraries.h"

namespace host::text {

bool read_gzip_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, size_t limit) {
    bytes.clear();
    const ZlibLibrary* z = zlib_library(error);
    if (!z) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        error = "cannot read " + path;
        return false;
    }
    // Zeroed allocator fields make zlib use its own default one.
    z_stream stream{};
    // 16 + the window: a gzip header and trailer around the deflated data.
    if (z->inflate_init2(&stream, 16 + MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK) {
        error = "cannot inflate " + path;
        return false;
    }
    // The stream is ended however this leaves, a failed allocation of the output included.
    struct Ending {
        const ZlibLibrary* z;
        z_stream* stream;
        ~Ending() { z->inflate_end(stream); }
    } ending{z, &stream};
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t done = bytes.size();
        if (done >= limit) break;
        // Each pass adds at most 64 KiB and the trim below drops what inflate left unfilled:
        // 100,000 bytes of output take the size to 65,536, then 131,072, then back to 100,000.
        bytes.resize(std::min(limit, done + 64 * 1024));
        stream.next_out = bytes.data() + done;
        stream.avail_out = static_cast<uInt>(bytes.size() - done);
        status = z->inflate_chunk(&stream, Z_NO_FLUSH);
        bytes.resize(bytes.size() - stream.avail_out);
    }
    // A file cut short also ends here: with no input left, inflate makes no progress and its
    // Z_BUF_ERROR stops the loop.
    if (status != Z_STREAM_END) {
        error = path + (status == Z_OK ? " inflates beyond " + std::to_string(limit) + " bytes" : " is no whole gzip file");
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace host::text
