// The built saver with a CONTROL.INI that is no settings file: a FIFO, a device, a folder,
// a link to /dev/zero, a file over the bound. It starts as usual at its defaults (speed
// 100, no password), says what it refused on one stderr line, and leaves the path as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/kernel/profile_store.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr auto kStartLimit = 10s;

struct BadProfile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

void PrintTo(const BadProfile& bad, std::ostream* out) { *out << bad.name; }

// Settings that would show if any of the file were read: the slowest speed and the lock.
std::string oversized() {
    std::string bytes = "[Screen Saver.Vorn]\r\nSpeed=1\r\nPWProtected=1\r\nPassword=x\r\n";
    while (bytes.size() <= host::kProfileLimit) bytes += "; a line of a file much larger than any settings file\r\n";
    return bytes;
}

const BadProfile kCases[] = {
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "Is a FIFO, not a regular file"},
    {"Device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "Is a device, not a regular file"},
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    {"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "Is a device, not a regular file"},
    {"OverTheBound", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << oversized(); }, "Larger than"},
};

// What is at the path: its type, where a link leads, a file's bytes, a folder's entries.
std::string describe(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    std::string text = std::to_string(static_cast<int>(status.type()));
    if (fs::is_symlink(status)) {
        text += " -> " + fs::read_symlink(path, ec).string();
    } else if (fs::is_regular_file(status)) {
        std::ifstream in(path, std::ios::binary);
        text += std::string(std::istreambuf_iterator<char>(in), {});
    } else if (fs::is_directory(status)) {
        text += " entries " + std::to_string(std::distance(fs::directory_iterator(path, ec), fs::directory_iterator()));
    }
    return text;
}

uint32_t first_frame(int, int y) { return rgb(0, 0, 2 * static_cast<unsigned>(y / 8)); }

class RefusedProfile : public ::testing::TestWithParam<BadProfile> {};

TEST_P(RefusedProfile, TheSaverStartsAtItsDefaultsAndSaysWhyOnOneLine) {
    std::unique_ptr<Xvfb> xvfb;
    std::unique_ptr<XClient> x;
    ASSERT_EQ(start_white_screen(xvfb, x), "");
    ScratchDir windir, scratch;
    const fs::path ini = fs::path(windir.path()) / "CONTROL.INI";
    GetParam().make(ini);
    const std::string before = describe(ini);

    std::string error;
    auto saver = ChildProcess::spawn(VORN_EXE, {"/s"}, saver_environment(*xvfb, windir.path()),
                                     scratch.path() + "/stderr", error);
    ASSERT_TRUE(saver) << error;
    // The first frame at speed 100 comes 11 ticks after the start, as with no settings file.
    std::string miss = "never looked";
    const bool painted = wait_until(
        [&] {
            const Image shot = x->capture();
            for (int y = 0; y < shot.height; y += 5) {
                if (shot.at(shot.width / 2, y) != first_frame(0, y)) return false;
            }
            return true;
        },
        kStartLimit, 50ms);
    if (!painted) {
        EXPECT_TRUE(write_png(output_path(std::string("refused-") + GetParam().name + ".png"), x->capture()));
    }
    ASSERT_TRUE(painted) << "the first frame never appeared; stderr: " << saver->stderr_text();

    // No password is asked for: a key ends it.
    x->tap_key("space");
    const auto code = saver->wait_exit(kStartLimit);
    ASSERT_TRUE(code.has_value()) << "a key did not end it; stderr: " << saver->stderr_text();
    EXPECT_EQ(*code, 0);

    const std::string said = saver->stderr_text();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("not reading " + ini.string() + ": " + GetParam().reason), std::string::npos) << said;
    EXPECT_EQ(describe(ini), before) << "the settings path changed";
}

std::string case_name(const ::testing::TestParamInfo<BadProfile>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Profiles, RefusedProfile, ::testing::ValuesIn(kCases), case_name);

}  // namespace
}  // namespace e2e
