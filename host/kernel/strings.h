// The Windows ANSI character set's case rules, for host code that compares names the way
// KERNEL does (profile sections and keys, class names, file names in the Windows directory).
#pragma once

#include <string_view>

namespace host {

// The upper case of one Windows ANSI character, as AnsiUpper makes it with the default
// (US English) language driver: a..z and the accented small letters 0xE0..0xFE move down by
// 0x20; 0xF7 (division sign), 0xDF (sharp s) and 0xFF (y with diaeresis) have no capital
// in the 3.1 character set and stay as they are.
char ansi_upper_char(char c);

// Compares two strings the way lstrcmpi does here: both folded with ansi_upper_char, then
// byte by byte as unsigned values. Negative, zero or positive.
int ansi_compare_nocase(std::string_view a, std::string_view b);

inline bool ansi_equal_nocase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ansi_compare_nocase(a, b) == 0;
}

}  // namespace host
