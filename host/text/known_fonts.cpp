/*
 * Looks up a family's file name in a small table and probes the given folders for it with stat,
 * without calling fontconfig; a separate check tells whether the environment names a set-up of its
 * own.
 */
#include "host/text/known_fonts.h"

#include <sys/stat.h>

#include <cstdlib>

namespace host::text {

namespace {

struct KnownFace {
    std::string_view family;
    const char* regular;
    const char* bold;
};

// Every package above names the files the same way.
constexpr KnownFace kKnownFaces[] = {
    {"Liberation Sans", "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"},
};

bool regular_file(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a font file counts.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<std::string> known_font_file(std::string_view family, bool bold, std::span<const char* const> folders) {
    for (const KnownFace& face : kKnownFaces) {
        // The match is exact, case included.
        if (face.family != family) continue;
        for (const char* folder : folders) {
            // A missing bold file is not replaced by the regular one.
            std::string path = std::string(folder) + '/' + (bold ? face.bold : face.regular);
            if (regular_file(path)) return path;
        }
    }
    return std::nullopt;
}

bool fontconfig_named() {
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        // A variable set to nothing counts as unset.
        if (const char* value = std::getenv(variable); value && *value) return true;
    }
    return false;
}

}  // namespace host::text
