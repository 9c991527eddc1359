// A gzipped font file is read into memory inflated: whole files come back byte for byte; a
// file that is not gzip, is cut short or inflates past the limit is refused with a reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/text/gzip_file.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;

TEST(GzipFile, InflatesWholeFilesAndRefusesOthers) {
    const fs::path dir = test::make_temp_dir("vorn-gzip");
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    std::ofstream(dir / "text") << text;
    ASSERT_EQ(std::system(("gzip -kn9 " + (dir / "text").string()).c_str()), 0);
    std::ifstream packed(dir / "text.gz", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(packed)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.gz", std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::ofstream(dir / "plain.gz") << "not gzip at all\n";

    struct Row {
        const char* file;
        size_t limit;
        bool read;
    };
    const Row rows[] = {
        {"text.gz", 16u << 20, true},
        {"text.gz", text.size(), true},
        {"text.gz", text.size() - 1, false},
        {"cut.gz", 16u << 20, false},
        {"plain.gz", 16u << 20, false},
        {"missing.gz", 16u << 20, false},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> bytes;
        std::string error;
        const bool read = host::text::read_gzip_file((dir / row.file).string(), bytes, error, row.limit);
        EXPECT_EQ(read, row.read) << row.file << " " << row.limit << ": " << error;
        if (read) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text) << row.file;
        } else {
            EXPECT_TRUE(bytes.empty()) << row.file;
            EXPECT_FALSE(error.empty()) << row.file;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
