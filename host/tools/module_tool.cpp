// The module tool: a file's module identity, read from the module section of the executable
// without running it, and the screen savers among the files of a folder. It names itself by
// the name it is run under.
//
//     TOOL FILE...          name, description, memory settings, exports, resources and
//                           version block of each file
//     TOOL --savers FOLDER  one line per screen saver: its listed name, a tab, the file
//     TOOL --help, --version
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/kernel/module_file.h"
#include "host/kernel/version_block.h"
#include "host/text/ansi.h"
#include "host/win16.h"

// The build gives the project's version.
#ifndef VORN_VERSION
#define VORN_VERSION "0"
#endif

namespace {

// The module's texts are ANSI (Windows-1252); the terminal wants UTF-8.
std::string utf8(std::string_view ansi) { return host::text::utf8_of_ansi(ansi); }

// `digits` is a minimum width filled with zeros: 0x3F with 2 digits gives 0x3F, 4 with 8 digits
// gives 0x00000004, and a larger value still prints in full. The longest 32-bit result, ten
// characters and the terminator, fits the buffer.
std::string hex(uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
    return buffer;
}

// Each 32-bit half holds two 16-bit parts, the high word first: ms 0x0003000A with ls 0x00000067
// gives 3.10.0.103.
std::string dotted(uint32_t ms, uint32_t ls) {
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
           std::to_string(ls & 0xFFFF);
}

std::string module_kind(const host::ModuleImage& m) {
    std::string kind = m.exe_type == EXETYPE_WINDOWS ? "Windows application" : "exe type " + std::to_string(m.exe_type);
    // The high byte is the major version and the low byte the minor, padded to two digits: 0x030A
    // reads 3.10 and 0x0300 reads 3.00.
    kind += ", Windows " + std::to_string(m.expected_version >> 8) + "." +
            (((m.expected_version & 0xFF) < 10) ? "0" : "") + std::to_string(m.expected_version & 0xFF) + " or later";
    if (m.flags & MODULE_PROTMODE) kind += ", protected mode only";
    // The two data flags are told as alternatives: with both set the per-instance text wins, and
    // with neither nothing is added.
    if (m.flags & MODULE_DATA_MULTIPLE) kind += ", a data segment per instance";
    else if (m.flags & MODULE_DATA_SINGLE) kind += ", one data segment for all instances";
    return kind;
}

std::string resource_type(const host::ResourceId& type) {
    if (type == host::ResourceId::of(RT_MENU)) return "menu";
    if (type == host::ResourceId::of(RT_DIALOG)) return "dialog";
    if (type == host::ResourceId::of(RT_VERSION)) return "version";
    return "type " + utf8(type.label());
}

// The place of a name in the table is its bit number, so the order must stay: 0x05 gives "debug,
// patched". Bits from 6 up have no name here, and a value with only those reads "none"; the hex
// that print_version puts beside it still shows them.
std::string file_flags(uint32_t flags) {
    static const char* const names[] = {"debug", "prerelease", "patched", "private build", "info inferred", "special build"};
    std::string out;
    for (int bit = 0; bit < 6; ++bit) {
        if (flags & (1u << bit)) out += std::string(out.empty() ? "" : ", ") + names[bit];
    }
    return out.empty() ? "none" : out;
}

// The whole value is compared, not single bits, because VOS_DOS_WINDOWS16 contains the VOS_DOS
// bit; any other combination is "unknown".
std::string file_os(uint32_t os) {
    if (os == VOS_DOS_WINDOWS16) return "16-bit Windows on DOS";
    if (os == VOS_DOS) return "DOS";
    return "unknown";
}

std::string file_type(uint32_t type) {
    if (type == VFT_APP) return "application";
    if (type == VFT_DLL) return "library";
    return "unknown";
}

void print_version(const std::vector<uint8_t>& block) {
    VS_FIXEDFILEINFO fixed{};
    // Without the fixed part the strings and translations are not looked for either.
    if (!host::read_fixed_file_info(block.data(), block.size(), fixed)) {
        std::printf("version:        the version block has no fixed part\n");
        return;
    }
    std::printf("version:\n");
    std::printf("  file version     %s\n", dotted(fixed.dwFileVersionMS, fixed.dwFileVersionLS).c_str());
    std::printf("  product version  %s\n", dotted(fixed.dwProductVersionMS, fixed.dwProductVersionLS).c_str());
    std::printf("  file flags mask  %s\n", hex(fixed.dwFileFlagsMask, 2).c_str());
    // The flags are named as stored; the mask above is printed but not applied to them.
    std::printf("  file flags       %s (%s)\n", hex(fixed.dwFileFlags, 2).c_str(), file_flags(fixed.dwFileFlags).c_str());
    std::printf("  file OS          %s (%s)\n", hex(fixed.dwFileOS, 8).c_str(), file_os(fixed.dwFileOS).c_str());
    std::printf("  file type        %s\n", file_type(fixed.dwFileType).c_str());
    std::printf("  file subtype     %u\n", fixed.dwFileSubtype);
    if (fixed.dwFileDateMS == 0 && fixed.dwFileDateLS == 0)
        std::printf("  file date        0 (none)\n");
    else
        std::printf("  file date        %s %s\n", hex(fixed.dwFileDateMS, 8).c_str(), hex(fixed.dwFileDateLS, 8).c_str());
    // A heading is printed whenever the table differs from that of the string before, so the
    // strings of one table must come one after another to share one heading.
    std::string table;
    for (const host::VersionString& s : host::version_strings(block.data(), block.size())) {
        if (s.table != table) {
            table = s.table;
            std::printf("  strings %s:\n", utf8(table).c_str());
        }
        std::printf("    %-16s %s\n", utf8(s.key).c_str(), utf8(s.value).c_str());
    }
    host::VersionValue translation;
    if (host::find_version_value(block.data(), block.size(), "\\VarFileInfo\\Translation", translation)) {
        std::printf("  translation     ");
        // Each translation takes four bytes. The bound is written as a sum because size is
        // unsigned and subtracting 4 from a shorter value would wrap; a tail of fewer than four
        // bytes is dropped, so 6 bytes print one pair.
        for (size_t i = 0; i + 4 <= translation.size; i += 4) {
            // Two 16-bit words, low byte first: 09 04 E4 04 prints as 0x0409 0x04E4. Putting them
            // together from bytes needs no alignment of the data.
            const uint8_t* p = translation.data + i;
            std::printf(" %s %s", hex(static_cast<uint32_t>(p[0] | p[1] << 8), 4).c_str(),
                        hex(static_cast<uint32_t>(p[2] | p[3] << 8), 4).c_str());
        }
        std::printf("\n");
    }
}

// The name the tool was run under, which its messages begin with.
std::string g_tool = "module-tool";

bool print_module(const std::string& path) {
    host::ModuleImage m;
    std::string error;
    // A file that fails puts its reason on standard error and nothing on standard output; main
    // goes on to the next file.
    if (host::read_module_file(path, m, error) != host::ModuleFileResult::Read) {
        std::fprintf(stderr, "%s: %s\n", g_tool.c_str(), error.c_str());
        return false;
    }
    std::printf("file:           %s\n", path.c_str());
    std::printf("module:         %s\n", utf8(m.name).c_str());
    std::printf("description:    %s\n", utf8(m.description).c_str());
    std::printf("kind:           %s\n", module_kind(m).c_str());
    std::printf("heap:           %u bytes\n", m.heap_size);
    std::printf("stack:          %u bytes\n", m.stack_size);
    std::printf("exports:\n");
    for (const host::ImageExport& e : m.exports) std::printf("  @%-4u %s\n", e.ordinal, utf8(e.name).c_str());
    std::printf("resources:\n");
    for (const host::ImageResource& r : m.resources)
        std::printf("  %-8s %-24s %zu bytes\n", resource_type(r.type).c_str(), utf8(r.name.label()).c_str(), r.data.size());
    // A null pointer means there is no version block, and the report then ends with the resources.
    if (const host::ImageResource* v = m.version_block()) print_version(v->data);
    return true;
}

// This is a printf format with two places for the tool's name, so main passes it twice; a literal
// percent sign added here must be doubled.
constexpr const char* kUsage =
    "Usage: %s FILE...\n"
    "       %s --savers FOLDER\n"
    "Prints the Windows module identity each FILE carries (name, description, kind,\n"
    "heap and stack, exports, resources, version block), read without running it;\n"
    "with --savers, one line per screen saver among the files of FOLDER: its listed\n"
    "name, a tab, the file.\n"
    "\n"
    "  -h, --help  show this and end\n"
    "  --version   show the version and end\n";

// The exit code `code`, or 1 with a line that says so when standard output could not be
// written.
int written(int code) {
    // The flush brings out a failure in what is still buffered, and ferror remembers one from an
    // earlier write that a successful last flush would hide.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    std::fprintf(stderr, "%s: cannot write to standard output\n", g_tool.c_str());
    return 1;
}

// A call it cannot make sense of: one line that says so, and exit code 2.
int wrong_use(const std::string& why) {
    std::fprintf(stderr, "%s: %s (%s --help shows how to call it)\n", g_tool.c_str(), why.c_str(), g_tool.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0] may be absent or empty; the default name then stays.
    if (argc > 0 && argv[0] && *argv[0]) {
        const std::string_view run_as = argv[0];
        // "/usr/bin/tool" has its last slash at 8, so the name starts at 9. With no slash
        // find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole string.
        g_tool = std::string(run_as.substr(run_as.find_last_of('/') + 1));
    }
    if (argc < 2) return wrong_use("no file given");
    const std::string first = argv[1];
    // Options are looked for in the first argument alone; in a later place the same word is taken
    // as a file name.
    if (first == "--help" || first == "-h") {
        std::printf(kUsage, g_tool.c_str(), g_tool.c_str());
        return written(0);
    }
    if (first == "--version") {
        std::printf("%s %s\n", g_tool.c_str(), VORN_VERSION);
        return written(0);
    }
    if (first == "--savers") {
        // The count of 3 is the tool, the option and the folder.
        if (argc != 3) return wrong_use("--savers takes one folder");
        std::vector<host::ScreenSaverEntry> savers;
        std::string error;
        if (!host::find_screen_savers(argv[2], savers, error)) {
            std::fprintf(stderr, "%s: %s\n", g_tool.c_str(), error.c_str());
            return 1;
        }
        // The listed name is ANSI and is converted; the file is printed as it is. A search that
        // succeeds with no savers prints nothing and ends with 0.
        for (const host::ScreenSaverEntry& s : savers) std::printf("%s\t%s\n", utf8(s.name).c_str(), s.file.c_str());
        return written(0);
    }
    bool all_read = true;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) std::printf("\n");
        // print_module stands first so that && cannot skip it once a file has failed: with the
        // second of three files unreadable, the third is still printed and the exit code is 1.
        all_read = print_module(argv[i]) && all_read;
    }
    return written(all_read ? 0 : 1);
}
