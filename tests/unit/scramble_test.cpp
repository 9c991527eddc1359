// The password scrambler: its single step, worked vectors and the properties the INI file and
// the password check rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "config/config.h"

namespace {

// The bytes a profile value can carry, written from the other side: blanks and control
// characters, "=", "[", "]", 0x7F..0x90 and 0x93..0x9F are the ones it cannot.
bool IsIniSafe(unsigned char c) {
    if (c <= 0x20 || c == '=' || c == '[' || c == ']') return false;
    if (c >= 0x7F && c <= 0x90) return false;
    if (c >= 0x93 && c <= 0x9F) return false;
    return true;
}

std::string Hex(const std::string& s) {
    std::string out;
    char byte[4];
    for (unsigned char c : s) {
        std::snprintf(byte, sizeof byte, "%s%02X", out.empty() ? "" : " ", c);
        out += byte;
    }
    return "[" + out + "]";
}

// Scrambles a copy in a buffer with room to spare, as the dialogs' buffers have.
std::string Scrambled(const std::string& text) {
    char buffer[64] = {};
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    ScramblePassword(buffer);
    return buffer;
}

TEST(Scramble, XorIfSafeTakesOnlyASafeResult) {
    struct Row {
        WORD key;
        BYTE c, expected;
    };
    const Row rows[] = {
        // Every edge of the safe set, reached from 'A' (0x41).
        {0x41, 0x41, 0x41},  // 0x00
        {0x61, 0x41, 0x41},  // 0x20, the blank
        {0x60, 0x41, 0x21},  // 0x21
        {0x7D, 0x41, 0x3C},  // 0x3C
        {0x7C, 0x41, 0x41},  // 0x3D "="
        {0x7F, 0x41, 0x3E},  // 0x3E
        {0x1B, 0x41, 0x5A},  // 0x5A
        {0x1A, 0x41, 0x41},  // 0x5B "["
        {0x1D, 0x41, 0x5C},  // 0x5C
        {0x1C, 0x41, 0x41},  // 0x5D "]"
        {0x1F, 0x41, 0x5E},  // 0x5E
        {0x3F, 0x41, 0x7E},  // 0x7E
        {0x3E, 0x41, 0x41},  // 0x7F
        {0xC1, 0x41, 0x41},  // 0x80
        {0xD1, 0x41, 0x41},  // 0x90
        {0xD0, 0x41, 0x91},  // 0x91
        {0xD3, 0x41, 0x92},  // 0x92
        {0xD2, 0x41, 0x41},  // 0x93
        {0xDE, 0x41, 0x41},  // 0x9F
        {0xE1, 0x41, 0xA0},  // 0xA0
        {0xBE, 0x41, 0xFF},  // 0xFF
        // From other bytes: "?" is kept rather than become "=", an unsafe byte is kept when
        // its result is unsafe too and takes a safe one.
        {0x02, 0x3F, 0x3F},
        {0x01, 0x0A, 0x0A},
        {0x20, 0x0A, 0x2A},
        // Only the low byte of the key counts.
        {0x1202, 0x41, 0x43},
        {0xFF41, 0x41, 0x41},
        {static_cast<WORD>(-2), 0x41, 0xBF},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        const Row& r = rows[n];
        EXPECT_EQ(XorIfSafe(r.key, r.c), r.expected)
            << "row " << n << ": key 0x" << std::hex << r.key << " byte 0x" << int(r.c);
    }
}

TEST(Scramble, Cases) {
    struct Row {
        const char* text;
        const char* expected;  // the bytes worked out by hand, or null
        const char* peer;      // a text whose scrambled form must match this one, or null
        bool sameBytes;        // the match is byte for byte, not only under lstrcmpi
    };
    // The vectors were worked out by hand from the algorithm with SCRAMBLE_START = E5 (all
    // bytes hex; "^k" is one XorIfSafe step, "refused" marks an unsafe result left untaken).
    const Row rows[] = {
        {"", "", nullptr, false},
        // One character is left exactly as typed, yet still matches the other case.
        {"a", "a", "A", false},
        {"A", "A", "a", false},
        // "AB", n = 2.
        //   Forward:  [0] 41 ^2 = 43, ^E5 = A6.    [1] 42 ^2 = 40, ^1 = 41, ^A6 = E7.
        //   Backward: [1] E7 ^2 = E5, ^E5 = 00 refused, stays E5.
        //             [0] A6 ^2 = A4, ^0 = A4, ^E5 = 41.
        {"AB", "A\xE5", nullptr, false},
        {"ab", nullptr, "AB", true},
        {"aB", nullptr, "AB", true},
        {"Ab", nullptr, "AB", true},
        // "ab1", upper-cased to 41 42 31, n = 3.
        //   Forward:  [0] 41 ^3 = 42, ^E5 = A7.    [1] 42 ^3 = 41, ^1 = 40, ^A7 = E7.
        //             [2] 31 ^3 = 32, ^2 = 30, ^E7 = D7.
        //   Backward: [2] D7 ^3 = D4, ^E5 = 31.    [1] E7 ^3 = E4, ^1 = E5, ^31 = D4.
        //             [0] A7 ^3 = A4, ^0 = A4, ^D4 = 70.
        {"ab1", "p\xD4"
                "1",
         "AB1", true},
        // "xyz", upper-cased to 58 59 5A, n = 3: four refused steps.
        //   Forward:  [0] 58 ^3 = 5B "[" refused, stays 58; ^E5 = BD.
        //             [1] 59 ^3 = 5A, ^1 = 5B "[" refused, stays 5A; ^BD = E7.
        //             [2] 5A ^3 = 59, ^2 = 5B "[" refused, stays 59; ^E7 = BE.
        //   Backward: [2] BE ^3 = BD, ^E5 = 58.    [1] E7 ^3 = E4, ^1 = E5, ^58 = BD.
        //             [0] BD ^3 = BE, ^0 = BE, ^BD = 03 refused, stays BE.
        {"xyz", "\xBE\xBD"
                "X",
         "XYZ", true},
        {"Secret42", nullptr, "SECRET42", true},
        {"sEcReT42", nullptr, "secret42", true},
        {"12345678901234567890", nullptr, nullptr, false},
        // Past 20 characters only the first 20 count.
        {"abcdefghijklmnopqrstu", nullptr, "ABCDEFGHIJKLMNOPQRST", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", nullptr, "abcdefghijklmnopqrst", true},
    };
    for (size_t n = 0; n < std::size(rows); ++n) {
        const Row& r = rows[n];
        const std::string text = r.text;
        const std::string actual = Scrambled(text);
        // The result is as long as the text (20 at most), so no byte of it became 0.
        EXPECT_EQ(actual.size(), std::min<size_t>(text.size(), PASSWORD_MAX))
            << "row " << n << ": \"" << text << "\" gave " << Hex(actual);
        if (r.expected != nullptr) {
            EXPECT_EQ(Hex(actual), Hex(r.expected)) << "row " << n << ": \"" << text << "\"";
        }
        if (r.peer != nullptr) {
            const std::string peer = Scrambled(r.peer);
            EXPECT_EQ(lstrcmpi(actual.c_str(), peer.c_str()), 0)
                << "row " << n << ": \"" << text << "\" gave " << Hex(actual) << ", \"" << r.peer << "\" gave "
                << Hex(peer);
            if (r.sameBytes) {
                EXPECT_EQ(Hex(actual), Hex(peer)) << "row " << n << ": \"" << text << "\" against \"" << r.peer << "\"";
            }
        }
    }
}

// The start byte is chosen so that it moves the first byte of every password of letters and
// digits, whatever its length: after the length step such a byte lies in 0x21..0x5F, which
// XOR 0xE5 sends to 0xA0..0xFF.
TEST(Scramble, StartByteMovesEveryLetterAndDigit) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int16_t n = 1; n <= PASSWORD_MAX; ++n) {
        for (unsigned char c : alphabet) {
            const BYTE afterLength = XorIfSafe(static_cast<WORD>(n), c);
            EXPECT_NE(XorIfSafe(SCRAMBLE_START, afterLength), afterLength)
                << "length " << n << ", '" << c << "' becomes 0x" << std::hex << int(afterLength);
        }
    }
}

// Passwords of letters and digits in any case scramble to safe bytes, keep their length
// (20 at most) and match their upper-case form. The seed is printed; VORN_TEST_SEED replays it.
TEST(Scramble, LetterAndDigitPasswordsGiveSafeBytes) {
    unsigned seed = std::random_device{}();
    if (const char* env = std::getenv("VORN_TEST_SEED")) seed = static_cast<unsigned>(std::strtoul(env, nullptr, 10));
    std::printf("Scramble seed: %u (VORN_TEST_SEED=%u replays it)\n", seed, seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> length(1, 25);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    int faults = 0;
    for (int round = 0; round < 5000 && faults < 10; ++round) {
        std::string text(length(random), ' ');
        for (char& c : text) c = alphabet[pick(random)];
        std::string upper = text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

        const std::string actual = Scrambled(text);
        bool ok = actual.size() == std::min<size_t>(text.size(), PASSWORD_MAX);
        for (unsigned char c : actual) ok = ok && IsIniSafe(c);
        const std::string upperResult = Scrambled(upper);
        ok = ok && lstrcmpi(actual.c_str(), upperResult.c_str()) == 0;
        if (text.size() > 1) ok = ok && actual == upperResult;
        if (!ok) {
            ++faults;
            ADD_FAILURE() << "\"" << text << "\" gave " << Hex(actual) << ", its upper case " << Hex(upperResult);
        }
    }
}

}  // namespace
