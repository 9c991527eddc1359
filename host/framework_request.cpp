/*
 * Recognises the argument forms that name a window to draw in and checks the id strictly, giving
 * nullopt for other arguments.
 */
#include "host/framework_request.h"

#include <cerrno>
#include <cstdlib>

namespace host {

std::optional<unsigned long> parse_window_id(const std::string& text) {
    // A bare "0x" is too short to count as hexadecimal, so its x fails the decimal check below.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty()) return std::nullopt;
    // strtoull would skip leading blanks, take a sign and stop at trailing junk, so the characters
    // are checked first.
    for (char c : digits)
        if (!(c >= '0' && c <= '9') && !(hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) return std::nullopt;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // reject a good id.
    errno = 0;
    const unsigned long long id = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    // X resource ids have 29 bits.
    if (errno != 0 || id == 0 || id > 0x1FFFFFFFull) return std::nullopt;
    return static_cast<unsigned long>(id);
}

std::optional<FrameworkRequest> framework_request(const std::vector<std::string>& args, const char* env_window,
                                                  std::string& error) {
    if (args.size() == 1 && (args[0] == "-root" || args[0] == "--root")) {
        if (!env_window || !*env_window) return FrameworkRequest{};
        if (auto id = parse_window_id(env_window)) return FrameworkRequest{*id};
        // Window 0 comes back here too, so only `error` tells a bad id from a request for the root
        // window.
        error = std::string("XSCREENSAVER_WINDOW is not a window id: \"") + env_window + "\"";
        return FrameworkRequest{};
    }
    if (args.size() == 2 && (args[0] == "-window-id" || args[0] == "--window-id")) {
        if (auto id = parse_window_id(args[1])) return FrameworkRequest{*id};
        error = args[0] + " needs a window id (decimal, or hexadecimal after 0x), not \"" + args[1] + "\"";
        return FrameworkRequest{};
    }
    return std::nullopt;
}

}  // namespace host
