// KERNEL's string calls on ANSI strings.
#include "host/kernel/strings.h"

#include <cstring>

#include "host/win16.h"

namespace host {

char ansi_upper_char(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') {
        return static_cast<char>(byte - 0x20);
    }
    // 0xFF is left alone: its capital sits at 0x9F in later code pages, a position the
    // Windows 3.1 character set leaves empty.
    if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) {
        return static_cast<char>(byte - 0x20);
    }
    return c;
}

int ansi_compare_nocase(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const int left = static_cast<unsigned char>(ansi_upper_char(a[i]));
        const int right = static_cast<unsigned char>(ansi_upper_char(b[i]));
        if (left != right) {
            return left - right;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace host

LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2) {
    if (lpszString1 == nullptr) {
        return nullptr;
    }
    if (lpszString2 == nullptr) {
        lpszString1[0] = '\0';
        return lpszString1;
    }
    // memmove, so that a copy within one buffer (a string moved down over itself) works.
    std::memmove(lpszString1, lpszString2, std::strlen(lpszString2) + 1);
    return lpszString1;
}

int WINAPI lstrlen(LPCSTR lpszString) {
    return lpszString == nullptr ? 0 : static_cast<int>(std::strlen(lpszString));
}

// The 3.1 language driver collates accented letters next to their base letters; we order by
// the folded byte values, which agrees for the plain letters and digits programs compare and
// gives the same "equal" answers.
// FIXME: accented letters sort after 'Z' here rather than beside their base letter.
int WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2) {
    const std::string_view a = lpszString1 == nullptr ? std::string_view() : std::string_view(lpszString1);
    const std::string_view b = lpszString2 == nullptr ? std::string_view() : std::string_view(lpszString2);
    const int order = host::ansi_compare_nocase(a, b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// Win16 also accepts a single character in the low word of a pointer whose selector is 0 and
// returns its capital the same way; a flat address cannot carry that form, so only strings
// are handled here.
LPSTR WINAPI AnsiUpper(LPSTR lpszString) {
    if (lpszString == nullptr) {
        return nullptr;
    }
    for (char* p = lpszString; *p != '\0'; ++p) {
        *p = host::ansi_upper_char(*p);
    }
    return lpszString;
}
