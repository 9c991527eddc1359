// The module's identity as the program declares it and as the built file carries it: the
// description the desktop lists it by, the exports, the memory settings and the version
// block, read back through GetFileVersionInfo and VerQueryValue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "host/kernel/module.h"
#include "host/kernel/module_file.h"
#include "host/kernel/version_block.h"
#include "resources/resource.h"
#include "saver/saver.h"

#ifndef VORN_EXE
#error "VORN_EXE must name the built program"
#endif

namespace {

TEST(ModuleIdentity, TheDefinitionIsTheScreenSaversOwn) {
    EXPECT_STREQ(ModuleDefinition.lpszName, "vorn");
    // Exactly the prefix, one blank, and the name the desktop lists.
    EXPECT_STREQ(ModuleDefinition.lpszDescription, "SCRNSAVE: Vorn");
    EXPECT_EQ(host::screen_saver_name(ModuleDefinition.lpszDescription), "Vorn");
    EXPECT_EQ(ModuleDefinition.wExeType, EXETYPE_WINDOWS);
    EXPECT_EQ(ModuleDefinition.wExpectedVersion, 0x030A);
    EXPECT_EQ(ModuleDefinition.wFlags, MODULE_PROTMODE | MODULE_DATA_MULTIPLE);
    EXPECT_EQ(ModuleDefinition.wHeapSize, 4096);
    EXPECT_EQ(ModuleDefinition.wStackSize, 8192);
}

TEST(ModuleIdentity, TheFourCallbacksAreExported) {
    std::vector<std::string> names;
    for (const EXPORT16* e = ModuleDefinition.lpExports; e->lpszName; ++e) names.push_back(e->lpszName);
    EXPECT_EQ(names, (std::vector<std::string>{"SCREENSAVERPROC", "SCREENSAVERCONFIGUREDIALOG", "DLGSETPASSWORDPROC",
                                               "DLGGETPASSWORDPROC"}));
    // The procedures the program hands over are the ones exported under their names.
    const host::Module module(ModuleDefinition);
    struct Row {
        const char* name;
        FARPROC proc;
    };
    const Row rows[] = {
        {"SCREENSAVERPROC", reinterpret_cast<FARPROC>(&SCREENSAVERPROC)},
        {"SCREENSAVERCONFIGUREDIALOG", reinterpret_cast<FARPROC>(&SCREENSAVERCONFIGUREDIALOG)},
        {"DLGSETPASSWORDPROC", reinterpret_cast<FARPROC>(&DLGSETPASSWORDPROC)},
        {"DLGGETPASSWORDPROC", reinterpret_cast<FARPROC>(&DLGGETPASSWORDPROC)},
    };
    for (const Row& row : rows) {
        const EXPORT16* e = module.export_of(row.proc);
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_STREQ(e->lpszName, row.name);
    }
}

TEST(ModuleIdentity, TheBuiltFileCarriesTheSameModule) {
    host::ModuleImage image;
    std::string error;
    ASSERT_EQ(host::read_module_file(VORN_EXE, image, error), host::ModuleFileResult::Read) << error;
    EXPECT_EQ(image.name, "vorn");
    EXPECT_EQ(image.description, "SCRNSAVE: Vorn");
    EXPECT_EQ(image.exe_type, ModuleDefinition.wExeType);
    EXPECT_EQ(image.expected_version, ModuleDefinition.wExpectedVersion);
    EXPECT_EQ(image.flags, ModuleDefinition.wFlags);
    EXPECT_EQ(image.heap_size, 4096);
    EXPECT_EQ(image.stack_size, 8192);
    size_t i = 0;
    for (const EXPORT16* e = ModuleDefinition.lpExports; e->lpszName; ++e, ++i) {
        ASSERT_LT(i, image.exports.size());
        EXPECT_EQ(image.exports[i].name, e->lpszName);
        EXPECT_EQ(image.exports[i].ordinal, e->wOrdinal);
    }
    EXPECT_EQ(i, image.exports.size());
    // Every resource of the program is in the file, laid out from the program's data.
    for (const RESOURCE16* r = ModuleResources; r->lpszName; ++r) {
        const host::ImageResource* carried =
            image.find(host::ResourceId::of(r->lpszType), host::ResourceId::of(r->lpszName));
        ASSERT_NE(carried, nullptr) << host::ResourceId::of(r->lpszName).label();
        std::vector<uint8_t> expected = r->lpszType == RT_VERSION
                                            ? host::layout_version_block(VersionInfo, error)
                                            : host::layout_dialog_template(*static_cast<const DLGTEMPLATE16*>(r->lpData), error);
        EXPECT_EQ(carried->data, expected) << host::ResourceId::of(r->lpszName).label();
    }
}

// The file's version block, as a program would read it.
std::vector<uint8_t> file_version_block() {
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSize(VORN_EXE, &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<uint8_t> block(size);
    if (size == 0 || !GetFileVersionInfo(VORN_EXE, handle, size, block.data())) return {};
    return block;
}

TEST(VersionBlock, EveryValueReadsBackThroughVerQueryValue) {
    std::vector<uint8_t> block = file_version_block();
    ASSERT_FALSE(block.empty());

    void* value = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &size));
    ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    struct Field {
        const char* name;
        DWORD actual;
        DWORD expected;
    };
    const Field fields[] = {
        {"signature", fixed.dwSignature, 0xFEEF04BD},
        {"file version 1.1", fixed.dwFileVersionMS, 0x00010001},
        {"file version .0.0", fixed.dwFileVersionLS, 0},
        {"product version 3.1", fixed.dwProductVersionMS, 0x00030001},
        {"product version .0.0", fixed.dwProductVersionLS, 0},
        {"file flags mask", fixed.dwFileFlagsMask, 0x3F},
        {"file flags: patched", fixed.dwFileFlags, VS_FF_PATCHED},
        {"target system: 16-bit Windows on DOS", fixed.dwFileOS, 0x00010001},
        {"file type: application", fixed.dwFileType, 1},
        {"file subtype", fixed.dwFileSubtype, 0},
        {"file date", fixed.dwFileDateMS, 0},
        {"file date", fixed.dwFileDateLS, 0},
    };
    for (const Field& f : fields) EXPECT_EQ(f.actual, f.expected) << f.name;

    struct Text {
        const char* key;
        const char* expected;
    };
    const Text strings[] = {
        {"CompanyName", "Tamrex"},
        {"FileDescription", "Vorn Screen Saver"},
        {"FileVersion", "1.10"},
        {"InternalName", "Vorn"},
        {"LegalCopyright", "Copyright \251 Tamrex 1992. All rights reserved."},
        {"LegalTrademarks", "Tamrex"},
        {"ProductName", "Vorn Screen Saver"},
        {"ProductVersion", "1.1.0.0"},
    };
    for (const Text& s : strings) {
        const std::string path = std::string("\\StringFileInfo\\040904E4\\") + s.key;
        ASSERT_TRUE(VerQueryValue(block.data(), path.c_str(), &value, &size)) << s.key;
        // The length counts the terminating NUL, which is there.
        ASSERT_EQ(size, std::strlen(s.expected) + 1) << s.key;
        EXPECT_STREQ(static_cast<const char*>(value), s.expected) << s.key;
    }
    EXPECT_EQ(host::version_strings(block.data(), block.size()).size(), std::size(strings)) << "no other strings";

    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &size));
    ASSERT_EQ(size, 4u);
    const uint8_t* t = static_cast<const uint8_t*>(value);
    EXPECT_EQ(t[0] | t[1] << 8, 0x0409);
    EXPECT_EQ(t[2] | t[3] << 8, 0x04E4);
}

TEST(VersionBlock, QueriesFindOnlyWhatIsThere) {
    std::vector<uint8_t> block = file_version_block();
    ASSERT_FALSE(block.empty());
    void* value = nullptr;
    UINT size = 0;
    struct Row {
        const char* path;
        bool found;
    };
    const Row rows[] = {
        {"\\stringfileinfo\\040904e4\\companyname", true},  // keys match in any case
        {"\\StringFileInfo\\040904E4\\Comments", false},
        {"\\StringFileInfo\\040704E4\\CompanyName", false},
        {"\\StringFileInfo\\040904E4\\CompanyName\\More", false},
        {"\\VarFileInfo\\Translations", false},
        {"\\Company", false},
    };
    for (const Row& r : rows) EXPECT_EQ(VerQueryValue(block.data(), r.path, &value, &size) == TRUE, r.found) << r.path;

    // A buffer too small for the block gets its start, and no query reads past it.
    std::vector<uint8_t> part(block.size() / 2);
    ASSERT_TRUE(GetFileVersionInfo(VORN_EXE, 0, static_cast<DWORD>(part.size()), part.data()));
    EXPECT_TRUE(VerQueryValue(part.data(), "\\", &value, &size));
    EXPECT_FALSE(VerQueryValue(part.data(), "\\VarFileInfo\\Translation", &value, &size));

    EXPECT_EQ(GetFileVersionInfoSize("/nonexistent/vorn", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSize("/etc/hostname", nullptr), 0u);
}

// A block damaged anywhere is read without going outside it: every byte is set in turn to
// values that make lengths too large, too small or zero, and every query is asked (under
// the sanitizers, a read outside the block fails the test).
TEST(VersionBlock, ADamagedBlockIsNeverReadOutside) {
    std::string error;
    const std::vector<uint8_t> good = host::layout_version_block(VersionInfo, error);
    ASSERT_FALSE(good.empty()) << error;
    const char* paths[] = {"\\", "\\StringFileInfo\\040904E4\\ProductVersion", "\\VarFileInfo\\Translation"};
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t damage : {uint8_t{0x00}, uint8_t{0x03}, uint8_t{0xFF}}) {
            // The block lives in a buffer of exactly its size, so that any overrun is caught.
            std::vector<uint8_t> bad(good);
            bad[at] = damage;
            for (const char* path : paths) {
                host::VersionValue v;
                if (host::find_version_value(bad.data(), bad.size(), path, v)) {
                    ASSERT_GE(v.data, bad.data());
                    ASSERT_LE(v.data + v.size, bad.data() + bad.size()) << "byte " << at << " path " << path;
                }
            }
            (void)host::version_strings(bad.data(), bad.size());
        }
    }
}

}  // namespace
