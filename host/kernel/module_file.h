// A module's identity read from its file: the image in the executable's module section, and
// the screen savers among the files of a folder, found the way the desktop settings find
// them, by a description that begins with "SCRNSAVE:".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/kernel/module_image.h"

namespace host {

enum class ModuleFileResult {
    Read,
    NotModule,  // a file that carries no module image (not an executable of ours)
    Failed,     // cannot be read, or its image is damaged; see the error
};

// Reads the module image carried by `file`, with the reason in `error` when there is none.
ModuleFileResult read_module_file(const std::filesystem::path& file, ModuleImage& image, std::string& error);

// The prefix of a screen saver's description; the text after it (and after the blank that
// follows it) is the name the saver is listed by.
inline constexpr const char* screen_saver_prefix = "SCRNSAVE:";

// The listed name of a module with this description, or "" when it is no screen saver.
std::string screen_saver_name(const std::string& description);

struct ScreenSaverEntry {
    std::string name;  // as listed: the description after the prefix
    std::filesystem::path file;
};

// The screen savers among the regular files of `folder` (not its subfolders), by listed
// name and then file name. Files that carry no module, or whose module is damaged, are not
// screen savers and are passed over. False with the reason in `error` when the folder
// itself cannot be read.
bool find_screen_savers(const std::filesystem::path& folder, std::vector<ScreenSaverEntry>& savers, std::string& error);

}  // namespace host
