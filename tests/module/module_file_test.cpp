// Reading a module from a file without running it: damaged and foreign files give a clear
// error and never a crash, the screen savers of a folder are found by their description,
// and the vorn-module tool prints what the built file carries.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/kernel/elf_section.h"
#include "host/kernel/module_file.h"
#include "tests/support/scenario.h"

#ifndef VORN_EXE
#error "VORN_EXE must name the built program"
#endif
#ifndef VORN_MODULE_TOOL
#error "VORN_MODULE_TOOL must name the built vorn-module"
#endif

namespace fs = std::filesystem;

namespace {

// The whole file is read as raw bytes. A file that cannot be opened gives an empty vector, not an
// error, so a caller that cuts or patches the copy checks its size first.
std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on file before
// the caller opens the path again.
void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

// Takes only the module section out of the built program, so that the parser can be tried on bytes
// in memory. A failed read is recorded here and may leave the vector empty, which the caller has
// to check for.
std::vector<uint8_t> built_image() {
    std::vector<uint8_t> section;
    std::string error;
    EXPECT_EQ(host::read_elf_section(VORN_EXE, host::module_section_name, section, error), host::SectionResult::Found)
        << error;
    return section;
}

TEST(ModuleImage, ACutOrDamagedImageIsRefusedWithAReason) {
    const std::vector<uint8_t> image = built_image();
    ASSERT_FALSE(image.empty());
    host::ModuleImage parsed;
    std::string error;
    ASSERT_TRUE(host::parse_module_image(image.data(), image.size(), parsed, error)) << error;
    // Cut short at every length: each is refused, in a buffer of exactly that length.
    for (size_t n = 0; n < image.size(); ++n) {
        // The first round has n = 0, so the parser must also refuse an image with no bytes at all.
        std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(host::parse_module_image(cut.data(), cut.size(), parsed, error)) << "cut at " << n;
        EXPECT_FALSE(error.empty()) << "cut at " << n;
    }
    // Every byte set to 0xFF in turn: read as far as it goes, and never outside it.
    for (size_t at = 0; at < image.size(); ++at) {
        std::vector<uint8_t> bad(image);
        bad[at] = 0xFF;
        // Either outcome is allowed, since a changed byte can still leave a well-formed image, and
        // a byte that was 0xFF already changes nothing. Only a refusal has to come with a reason.
        if (!host::parse_module_image(bad.data(), bad.size(), parsed, error)) {
            EXPECT_FALSE(error.empty()) << "byte " << at;
        }
    }
    // One byte too many is refused as well: the image must account for its full length, not just
    // begin correctly.
    std::vector<uint8_t> longer(image);
    longer.push_back(7);
    EXPECT_FALSE(host::parse_module_image(longer.data(), longer.size(), parsed, error));
}

// Gives each test a fresh directory of its own. The destructor uses the error_code form of
// remove_all because an exception thrown there would end the whole test program.
class ModuleFiles : public testing::Test {
protected:
    fs::path dir = test::make_temp_dir("vorn-module-files");
    ~ModuleFiles() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEST_F(ModuleFiles, ForeignAndDamagedFilesGiveAClearError) {
    const std::vector<uint8_t> exe = read_file(VORN_EXE);
    // 64 bytes is the size of a 64-bit ELF header. The rows below cut and patch inside it, the
    // last patch writing bytes 62 and 63.
    ASSERT_GT(exe.size(), 64u);
    // Returns a patched copy and leaves exe as it was, so the rows do not affect each other. The
    // patch must lie within the file, as nothing here extends it.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy(exe);
        for (size_t i = 0; i < bytes.size(); ++i) copy[at + i] = bytes[i];
        return copy;
    };
    struct Row {
        const char* name;
        std::vector<uint8_t> content;
        host::ModuleFileResult result;
        const char* says;
    };
    // NotModule stands for a file that is some other kind of thing, Failed for one that looks
    // right but is damaged. The 20-byte row keeps the ELF magic but not the whole header, so it is
    // Failed. Byte 4 is the ELF class, where 1 means 32-bit. The e_shoff row reads as
    // 0x0000FFFFFFFFFFFF in little-endian order, far past the end of the file.
    const Row rows[] = {
        {"empty", {}, host::ModuleFileResult::NotModule, "is not an ELF file"},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, host::ModuleFileResult::NotModule, "is not an ELF file"},
        {"header only", std::vector<uint8_t>(exe.begin(), exe.begin() + 20), host::ModuleFileResult::Failed,
         "cut short"},
        {"cut in half", std::vector<uint8_t>(exe.begin(), exe.begin() + static_cast<std::ptrdiff_t>(exe.size() / 2)),
         host::ModuleFileResult::Failed, "past the end"},
        {"32-bit", with(4, {1}), host::ModuleFileResult::NotModule, "another kind"},
        // e_shoff at byte 40: the section headers pointed past the end of the file.
        {"section table elsewhere", with(40, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}), host::ModuleFileResult::Failed,
         "past the end"},
        // e_shstrndx at byte 62: a name table that is not one.
        {"no name table", with(62, {0, 0}), host::ModuleFileResult::Failed, "no section name table"},
    };
    for (const Row& row : rows) {
        const fs::path file = dir / row.name;
        write_file(file, row.content);
        host::ModuleImage image;
        std::string error;
        EXPECT_EQ(host::read_module_file(file, image, error), row.result) << row.name << ": " << error;
        EXPECT_NE(error.find(row.says), std::string::npos) << row.name << ": " << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << row.name << ": the error names the file: " << error;
    }
    host::ModuleImage image;
    std::string error;
    // The test program itself serves as a sound ELF file without a module section, so the refusal
    // must come from the missing section and not from the format.
    EXPECT_EQ(host::read_module_file("/proc/self/exe", image, error), host::ModuleFileResult::NotModule);
    EXPECT_NE(error.find("carries no module"), std::string::npos) << error;
    EXPECT_EQ(host::read_module_file(dir, image, error), host::ModuleFileResult::NotModule) << "a folder";
    EXPECT_EQ(host::read_module_file(dir / "missing", image, error), host::ModuleFileResult::Failed);
    // A named pipe is refused without waiting for a writer (the test's timeout catches a hang).
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(host::read_module_file(dir / "pipe", image, error), host::ModuleFileResult::NotModule);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(ScreenSaverName, IsTheTextAfterThePrefix) {
    struct Row {
        const char* description;
        const char* name;
    };
    // The prefix counts only in capitals and with the colon right behind it. Blanks after the
    // colon are dropped and those inside the name stay, so "SCRNSAVE:  Two Words" gives "Two
    // Words". An empty result can mean either no prefix or no name after it.
    const Row rows[] = {
        {"SCRNSAVE: Vorn", "Vorn"},      {"SCRNSAVE:Vorn", "Vorn"},   {"SCRNSAVE:  Two Words", "Two Words"},
        {"SCRNSAVE:", ""},               {"SCRNSAVE:   ", ""},        {"scrnsave: Vorn", ""},
        {"SCRNSAVE : Vorn", ""},         {"Vorn Screen Saver", ""},  {"", ""},
    };
    for (const Row& r : rows) EXPECT_EQ(host::screen_saver_name(r.description), r.name) << r.description;
}

TEST_F(ModuleFiles, TheScreenSaversOfAFolderAreListedByName) {
    fs::copy_file(VORN_EXE, dir / "othername");
    fs::create_symlink(VORN_EXE, dir / "linked");
    write_file(dir / "notes.txt", {'h', 'i', '\n'});
    fs::copy_file("/proc/self/exe", dir / "tests");  // an executable that carries no module
    std::vector<uint8_t> cut = read_file(VORN_EXE);
    cut.resize(cut.size() / 2);
    write_file(dir / "damaged", cut);
    fs::create_directory(dir / "sub");
    fs::copy_file(VORN_EXE, dir / "sub" / "deeper");

    // Of the seven entries only the copy and the link count. The text file, the program without a
    // module and the cut file are passed over without making the search fail, and the copy inside
    // "sub" is not looked for.
    std::vector<host::ScreenSaverEntry> savers;
    std::string error;
    ASSERT_TRUE(host::find_screen_savers(dir, savers, error)) << error;
    ASSERT_EQ(savers.size(), 2u);
    // Both entries carry the same name, so their order has to come from the file: "linked" stands
    // before "othername" although it was made second. The link is listed under its own path, not
    // its target's.
    EXPECT_EQ(savers[0].name, "Vorn");
    EXPECT_EQ(savers[0].file, dir / "linked");
    EXPECT_EQ(savers[1].name, "Vorn");
    EXPECT_EQ(savers[1].file, dir / "othername");

    EXPECT_FALSE(host::find_screen_savers(dir / "missing", savers, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// A code of -1 means that no exit code was obtained: the pipe could not be opened, or the command
// was ended by a signal.
struct ToolRun {
    int code = -1;
    std::string out;
};

// Runs the tool with its standard output kept; its errors go to the test's log.
ToolRun run_tool(const std::vector<std::string>& args) {
    // The quotes keep a path with blanks together as one argument for the shell. An argument must
    // not contain a single quote itself.
    std::string command = "'" VORN_MODULE_TOOL "'";
    for (const std::string& a : args) command += " '" + a + "'";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // The output is read to its end before this call, which waits for the command. Closing the
    // pipe earlier could stop the tool while it is still writing.
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(ModuleFiles, TheToolPrintsTheIdentityAndListsTheSaver) {
    const ToolRun shown = run_tool({VORN_EXE});
    EXPECT_EQ(shown.code, 0);
    for (const char* line : {"module:         vorn\n", "description:    SCRNSAVE: Vorn\n",
                             "kind:           Windows application, Windows 3.10 or later, protected mode only, a data "
                             "segment per instance\n",
                             "heap:           4096 bytes\n", "stack:          8192 bytes\n", "  @1    SCREENSAVERPROC\n",
                             "  @2    SCREENSAVERCONFIGUREDIALOG\n", "  @3    DLGSETPASSWORDPROC\n",
                             "  @4    DLGGETPASSWORDPROC\n", "  file version     1.1.0.0\n",
                             "  product version  3.1.0.0\n", "  file OS          0x00010001 (16-bit Windows on DOS)\n",
                             "    CompanyName      Tamrex\n", "    LegalCopyright   Copyright \u00A9 Tamrex 1992. All rights reserved.\n",
                             "  translation      0x0409 0x04E4\n"})
        EXPECT_NE(shown.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << shown.out;

    fs::copy_file(VORN_EXE, dir / "vorn");
    write_file(dir / "notes.txt", {'h', 'i', '\n'});
    const ToolRun listed = run_tool({"--savers", dir.string()});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, "Vorn\t" + (dir / "vorn").string() + "\n");

    // Exit code 1 means the file could not be shown, with nothing on standard output, and 2 means
    // the tool was called without arguments.
    const ToolRun foreign = run_tool({(dir / "notes.txt").string()});
    EXPECT_EQ(foreign.code, 1);
    EXPECT_EQ(foreign.out, "");
    EXPECT_EQ(run_tool({}).code, 2);

    const ToolRun help = run_tool({"--help"});
    EXPECT_EQ(help.code, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(help.out.rfind("Usage: vorn-module FILE...\n", 0), 0u) << help.out;
    const ToolRun version = run_tool({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "vorn-module " VORN_VERSION "\n");
}

}  // namespace

TEST(ModuleDescription, IsReadFromTheFileWithoutRunningIt) {
    char text[64] = "x";
    // The result counts the characters without the terminating NUL: "SCRNSAVE: Vorn" has 14. With
    // a buffer of 9 bytes, 8 characters and the NUL fit.
    EXPECT_EQ(GetModuleDescription(VORN_EXE, text, sizeof text), 14);
    EXPECT_STREQ(text, "SCRNSAVE: Vorn");
    EXPECT_EQ(GetModuleDescription(VORN_EXE, text, 9), 8) << "cut to the buffer";
    EXPECT_STREQ(text, "SCRNSAVE");
    // The first of these calls finds "SCRNSAVE" still in the buffer, so the empty text afterwards
    // shows that a failed call clears it.
    for (const char* other : {"/bin/true", "/etc/passwd", "/nowhere", "/tmp", ""}) {
        EXPECT_EQ(GetModuleDescription(other, text, sizeof text), 0) << other;
        EXPECT_STREQ(text, "") << other;
    }
}
