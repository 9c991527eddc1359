// The host's ANSI character set, Windows-1252: which Unicode character each byte of a
// program's text stands for, so that glyphs can be looked up in a Unicode font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host::text {

// The Unicode code point of an ANSI byte; the control bytes map to the C0 controls and
// the five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give 0.
char32_t unicode_of_ansi(uint8_t ansi);
// The ANSI byte of a Unicode character, or 0 when the set does not have it.
uint8_t ansi_of_unicode(char32_t c);
// The one character the UTF-8 text `utf8` holds, or 0 when it holds none, more than one, or
// is not UTF-8.
char32_t single_utf8_char(const char* utf8);
// ANSI text as UTF-8, for a terminal: a control byte or a byte the set leaves undefined
// becomes "?".
std::string utf8_of_ansi(std::string_view ansi);

}  // namespace host::text
