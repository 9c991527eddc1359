/*
 * Finds a module's identity in its executable without running it, and lists a folder's screen
 * savers. The section bytes are fetched from the file, then parse_module_image fills the image
 * from them. The folder scan does this for each regular file and keeps those whose description
 * yields a screen saver name.
 */
#include "host/kernel/module_file.h"

#include <algorithm>
#include <system_error>

#include "host/kernel/elf_section.h"

namespace host {

ModuleFileResult read_module_file(const std::filesystem::path& file, ModuleImage& image, std::string& error) {
    std::vector<uint8_t> section;
    switch (read_elf_section(file, module_section_name, section, error)) {
    case SectionResult::Found:
        break;
    case SectionResult::NotElf:
        return ModuleFileResult::NotModule;
    case SectionResult::NoSection:
        error = file.string() + " carries no module (it has no " + module_section_name + " section)";
        return ModuleFileResult::NotModule;
    case SectionResult::Failed:
        return ModuleFileResult::Failed;
    }
    // The image copies what it needs out of `section`, so the buffer may die with this call.
    if (!parse_module_image(section.data(), section.size(), image, error)) {
        error = file.string() + ": " + error;
        return ModuleFileResult::Failed;
    }
    return ModuleFileResult::Read;
}

// The prefix must match in exact letter case. "SCRNSAVE:  Stars" gives "Stars"; a prefix followed
// by blanks alone gives "".
std::string screen_saver_name(const std::string& description) {
    const std::string prefix = screen_saver_prefix;
    if (description.compare(0, prefix.size(), prefix) != 0) return "";
    std::string name = description.substr(prefix.size());
    const size_t start = name.find_first_not_of(' ');
    return start == std::string::npos ? "" : name.substr(start);
}

bool find_screen_savers(const std::filesystem::path& folder, std::vector<ScreenSaverEntry>& savers, std::string& error) {
    savers.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        error = "cannot read the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    // A failed increment turns the iterator into the end iterator, so the loop just stops; only
    // `ec`, tested below it, tells that from a finished scan.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code type_ec;
        if (!entry.is_regular_file(type_ec)) continue;
        ModuleImage image;
        std::string ignored;
        if (read_module_file(entry.path(), image, ignored) != ModuleFileResult::Read) continue;
        std::string name = screen_saver_name(image.description);
        if (!name.empty()) savers.push_back({std::move(name), entry.path()});
    }
    if (ec) {
        error = "cannot read the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    std::sort(savers.begin(), savers.end(), [](const ScreenSaverEntry& a, const ScreenSaverEntry& b) {
        // Names compare byte by byte, so "Zoo" sorts before "ant"; equal names fall back to the
        // path, which keeps the order stable between runs.
        return a.name != b.name ? a.name < b.name : a.file < b.file;
    });
    error.clear();
    return true;
}

}  // namespace host
