// ANSI string calls: AnsiUpper's case table and lstrcmpi's ordering.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/kernel/strings.h"
#include "host/win16.h"

namespace {

// One byte and what it must become, put through both AnsiUpper and host::ansi_upper_char. The
// bytes are unsigned, so values from 0x80 up compare as written even where plain char is signed.
struct UpperCase {
    int row;
    unsigned char in;
    unsigned char out;
};

// Rows 6 to 10 take the neighbours of the two ASCII letter ranges, such as '@' before 'A' and '{'
// after 'z'. Rows 11 to 15 drop by 0x20, so 0xE9 becomes 0xC9, while 0xF7 lies among them and must
// stay.
const UpperCase kUpperCases[] = {
    {1, 'a', 'A'},    {2, 'm', 'M'},    {3, 'z', 'Z'},    {4, 'A', 'A'},    {5, 'Z', 'Z'},
    {6, '0', '0'},    {7, '@', '@'},    {8, '[', '['},    {9, '`', '`'},    {10, '{', '{'},
    {11, 0xE0, 0xC0}, {12, 0xE9, 0xC9}, {13, 0xF6, 0xD6}, {14, 0xF8, 0xD8}, {15, 0xFE, 0xDE},
    {16, 0xF7, 0xF7}, {17, 0xDF, 0xDF}, {18, 0xFF, 0xFF}, {19, 0xC0, 0xC0}, {20, 0xD7, 0xD7},
    {21, 0x9A, 0x9A}, {22, 0x9C, 0x9C}, {23, 0xB5, 0xB5}, {24, 0x7F, 0x7F},
};

TEST(KernelStrings, AnsiUpperTable) {
    for (const UpperCase& c : kUpperCases) {
        char text[2] = {static_cast<char>(c.in), '\0'};
        // Compares addresses, not text: the call must hand back the pointer it was given.
        EXPECT_EQ(AnsiUpper(text), text) << "row " << c.row;
        EXPECT_EQ(static_cast<unsigned char>(text[0]), c.out)
            << "row " << c.row << ": 0x" << std::hex << int(c.in) << " gave 0x" << int(static_cast<unsigned char>(text[0]));
        EXPECT_EQ(static_cast<unsigned char>(host::ansi_upper_char(static_cast<char>(c.in))), c.out) << "row " << c.row;
    }
}

TEST(KernelStrings, AnsiUpperChangesTheWholeStringInPlace) {
    char text[] = "Vorn d\xE9j\xE0 vu \xF7 \xDF\xFF!";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "VORN D\xC9J\xC0 VU \xF7 \xDF\xFF!");
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

struct CompareCase {
    int row;
    const char* a;
    const char* b;
    int sign;
};

// Row 11 fixes which way case is folded: '_' is 0x5F, above 'A' (0x41) but below 'a' (0x61), so
// folding to lower case would turn its sign round.
const CompareCase kCompareCases[] = {
    {1, "abc", "ABC", 0},
    {2, "Screen Saver.Vorn", "SCREEN SAVER.vorn", 0},
    {3, "", "", 0},
    {4, nullptr, "", 0},
    {5, nullptr, nullptr, 0},
    {6, "a", "b", -1},
    {7, "B", "a", 1},
    {8, "abc", "abcd", -1},
    {9, "abcd", "ABC", 1},
    {10, "Z", "a", 1},
    {11, "_", "a", 1},
    {12, "\xE9t\xE9", "\xC9T\xC9", 0},
    {13, "a", nullptr, 1},
    {14, "\xDF", "\xFF", -1},
    {15, "a1", "A2", -1},
};

TEST(KernelStrings, LstrcmpiOrder) {
    for (const CompareCase& c : kCompareCases) {
        const int got = lstrcmpi(c.a, c.b);
        const int sign = got < 0 ? -1 : (got > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.sign) << "row " << c.row << ": lstrcmpi gave " << got;
        const int reverse = lstrcmpi(c.b, c.a);
        EXPECT_EQ(reverse < 0 ? -1 : (reverse > 0 ? 1 : 0), -c.sign) << "row " << c.row << " reversed";
    }
}

TEST(KernelStrings, LstrlenAndLstrcpy) {
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen("Vorn"), 4);

    char buffer[16];
    // The filler shows whether lstrcpy writes past the terminator: the sixth byte must still be
    // '#'.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(lstrcpy(buffer, "Vorn"), buffer);
    EXPECT_EQ(std::string(buffer, 6), std::string("Vorn\0#", 6));

    char moved[] = "xxVorn";
    // Source and destination overlap, with the destination two bytes lower.
    lstrcpy(moved, moved + 2);
    EXPECT_STREQ(moved, "Vorn");
}

}  // namespace
