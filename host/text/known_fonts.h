// The host's own faces by file, in the few folders their packages put them in. Asking
// fontconfig for a family makes it read the lists of every font installed (thousands on a
// desktop, megabytes of caches) to answer one question; the host draws only two faces it
// names itself, so it looks for their files first and asks fontconfig only when they are
// not where the packages put them, or when the environment names a fontconfig set-up.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host::text {

// The folders of the packages that install Liberation Sans: Debian's and Ubuntu's
// fonts-liberation2 and fonts-liberation, Fedora's liberation-sans-fonts, Arch's
// ttf-liberation. The newer version first, as fontconfig prefers it.
inline constexpr const char* kKnownFontFolders[] = {
    "/usr/share/fonts/truetype/liberation2",
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/liberation-sans",
    "/usr/share/fonts/liberation",
};

// The file of `family` in the weight asked for, from the first of `folders` that holds it as a
// regular file; nothing for a family whose file name the host does not know.
std::optional<std::string> known_font_file(std::string_view family, bool bold, std::span<const char* const> folders);

// Whether the environment names a fontconfig set-up (FONTCONFIG_FILE, FONTCONFIG_PATH or
// FONTCONFIG_SYSROOT): then fontconfig alone says which file a family is.
bool fontconfig_named();

}  // namespace host::text
