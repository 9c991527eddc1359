// A renamed or linked copy of the built program is the same module: it finds the settings
// in the module's own Windows directory and keeps to the one-instance rule with the
// original, on a private Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/config.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/png.h"
#include "tests/e2e/program_test.h"
#include "tests/e2e/session.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A point of the password dialog's caption bar (as in the password tests).
constexpr int kCaptionX = 240;
constexpr int kCaptionY = 165;

TEST(ModuleName, ARenamedOrLinkedCopySharesTheSettingsAndTheLock) {
    std::unique_ptr<Xvfb> xvfb;
    std::unique_ptr<XClient> x;
    ASSERT_EQ(start_white_screen(xvfb, x), "");
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a symbolic link" : "a renamed copy");
        ScratchDir scratch;
        const fs::path config = fs::path(scratch.path()) / "config";
        const fs::path copy = fs::path(scratch.path()) / "othername";
        if (linked)
            fs::create_symlink(VORN_EXE, copy);
        else
            fs::copy_file(VORN_EXE, copy);
        // The settings where the module keeps them: under its own name, not the file's.
        fs::create_directories(config / "vorn");
        char stored[PASSWORD_MAX + 1] = {};
        std::strncpy(stored, "secret", PASSWORD_MAX);
        ScramblePassword(stored);
        std::ofstream(config / "vorn" / "CONTROL.INI", std::ios::binary)
            << "[Screen Saver.Vorn]\r\nPWProtected=1\r\nSpeed=200\r\nPassword=" << stored << "\r\n";
        Environment env = saver_environment(*xvfb, scratch.path());
        env.erase("WIN16_WINDIR");
        env["XDG_CONFIG_HOME"] = config.string();

        x->move_pointer(500, 400);
        std::string error;
        auto saver = ChildProcess::spawn(copy.string(), {"/s"}, env, scratch.path() + "/copy.stderr", error);
        ASSERT_TRUE(saver) << error;
        ASSERT_TRUE(wait_until([&] {
            uint32_t p = x->capture().at(5, 760);
            return p != kWhite && p != 0;
        }, kLimit)) << "no frame; stderr: " << saver->stderr_text();

        // The original is a second instance of the same module while the copy runs.
        auto original = ChildProcess::spawn(VORN_EXE, {"/s"}, env, scratch.path() + "/original.stderr", error);
        ASSERT_TRUE(original) << error;
        std::optional<int> second = original->wait_exit(kLimit);
        ASSERT_TRUE(second.has_value()) << "the original ran beside the copy";
        EXPECT_EQ(*second, 1);
        // The lock it names is the module's, whatever the file the copy runs from is called.
        EXPECT_EQ(original->stderr_text(),
                  "vorn: ended: another instance is running and holds " + (config / "vorn" / "vorn.lck").string() + "\n");

        // The copy read the module's CONTROL.INI: the lock is on, with its password.
        x->tap_key("a");
        ASSERT_TRUE(wait_until([&] { return x->capture().at(kCaptionX, kCaptionY) == kNavy; }, kLimit))
            << "no password dialog; stderr: " << saver->stderr_text();
        EXPECT_TRUE(write_png(output_path(linked ? "linked-copy-password.png" : "renamed-copy-password.png"), x->capture()));
        for (char c : std::string("secret")) x->tap_key(std::string(1, c));
        x->tap_key("Return");
        std::optional<int> code = saver->wait_exit(kLimit);
        ASSERT_TRUE(code.has_value()) << "still running after the right password";
        EXPECT_EQ(*code, 0) << "stderr: " << saver->stderr_text();

        EXPECT_TRUE(fs::exists(config / "vorn" / "vorn.lck"));
        EXPECT_FALSE(fs::exists(config / "othername")) << "a folder named after the file";
        // Whatever else covered the screen is gone before the next row starts.
        ASSERT_TRUE(wait_until([&] { return x->capture().at(5, 760) == kWhite; }, kLimit));
    }
}

}  // namespace
}  // namespace e2e
