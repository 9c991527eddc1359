/*
 * Converts between Windows-1252 bytes and Unicode through one 32-entry table, indexed in one
 * direction and searched in the other; bytes outside it equal their code points. The UTF-8 writer
 * builds on the byte lookup, while the UTF-8 reader is independent of the table. A result of 0
 * means no character, so NUL looks the same as a failure.
 */
#include "host/text/ansi.h"

namespace host::text {

namespace {

// 0x80..0x9F are where Windows-1252 differs from Latin-1: typographic punctuation and a
// few letters in place of the C1 controls.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

}  // namespace

char32_t unicode_of_ansi(uint8_t ansi) {
    if (ansi >= 0x80 && ansi < 0xA0) return kHighControls[ansi - 0x80];
    return ansi;
}

uint8_t ansi_of_unicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
    // U+20AC matches entry 0 and gives 0x80; U+0080..U+009F match nothing.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] && kHighControls[i] == c) return static_cast<uint8_t>(0x80 + i);
    return 0;
}

char32_t single_utf8_char(const char* utf8) {
    const auto* u = reinterpret_cast<const unsigned char*>(utf8);
    int length = u[0] < 0x80 ? 1 : (u[0] & 0xE0) == 0xC0 ? 2 : (u[0] & 0xF0) == 0xE0 ? 3 : (u[0] & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || u[0] == 0) return 0;
    // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F.
    char32_t c = length == 1 ? u[0] : u[0] & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        // A terminating NUL fails this test too, so a truncated sequence is never read past its
        // end.
        if ((u[i] & 0xC0) != 0x80) return 0;
        c = c << 6 | (u[i] & 0x3Fu);
    }
    return u[length] == 0 ? c : 0;
}

std::string utf8_of_ansi(std::string_view ansi) {
    std::string out;
    for (char byte : ansi) {
        char32_t u = unicode_of_ansi(static_cast<uint8_t>(byte));
        // Undefined bytes arrive here as 0.
        if (u < 0x20) u = U'?';
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes suffice, as the table's largest value is 0x2122; byte 0x80 becomes E2 82
            // AC.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

}  // namespace host::text
