// Stored passwords read back as they were stored: a seeded run of random passwords,
// scrambled as the program scrambles them, through the profile and back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "config/config.h"
#include "host/kernel/profile.h"
#include "host/win16.h"

namespace fs = std::filesystem;

namespace {

std::string scrambled(const std::string& typed) {
    char buffer[PASSWORD_MAX + 1] = {};
    std::strncpy(buffer, typed.c_str(), PASSWORD_MAX);
    ScramblePassword(buffer);
    return buffer;
}

// Letters, digits, punctuation and the blank: what a person types into the password field.
const std::string kTypeable = [] {
    std::string chars;
    for (int c = 0x20; c < 0x7F; ++c) {
        chars += static_cast<char>(c);
    }
    return chars;
}();

// Passwords that read back short or empty before values were quoted, then a seeded run.
std::vector<std::string> passwords(unsigned seed, size_t count) {
    std::vector<std::string> list = {"!'y+r", " ", "  ", "   x", "x   ", "\"\"", "''", "\"a\""};
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> length(0, PASSWORD_MAX);
    std::uniform_int_distribution<size_t> pick(0, kTypeable.size() - 1);
    while (list.size() < count) {
        std::string typed(length(random), ' ');
        for (char& c : typed) {
            c = kTypeable[pick(random)];
        }
        list.push_back(typed);
    }
    return list;
}

unsigned run_seed() {
    if (const char* replay = std::getenv("VORN_PASSWORD_SEED")) {
        return static_cast<unsigned>(std::strtoul(replay, nullptr, 10));
    }
    const unsigned seed = std::random_device{}();
    std::printf("seed %u (replay with VORN_PASSWORD_SEED=%u)\n", seed, seed);
    return seed;
}

const std::string kSection = "Screen Saver.Vorn";
const std::string kFile = "[Screen Saver.Vorn]\r\nPWProtected=1\r\nPassword=old\r\nSpeed=200\r\n";

// The edit itself, on many passwords: set, turn into bytes, read those bytes afresh.
TEST(ProfilePasswords, EveryScrambledPasswordReadsBackInTheDocument) {
    const unsigned seed = run_seed();
    size_t quoted = 0;
    for (const std::string& typed : passwords(seed, 100000)) {
        const std::string stored = scrambled(typed);
        host::IniDocument document(kFile);
        document.set(kSection, "Password", stored);
        const host::IniDocument again(document.bytes());
        ASSERT_EQ(again.value(kSection, "Password"), stored) << "typed [" << typed << "], seed " << seed;
        ASSERT_EQ(again.value(kSection, "Speed"), "200") << "typed [" << typed << "], seed " << seed;
        quoted += document.bytes().find("Password=\"") != std::string::npos;
    }
    std::printf("%zu of 100000 needed quotes\n", quoted);
}

// And a smaller run through the real calls and the file.
TEST(ProfilePasswords, EveryScrambledPasswordReadsBackThroughTheFile) {
    const unsigned seed = run_seed();
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vorn-passwords-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string ini = folder + "/CONTROL.INI";
    for (const std::string& typed : passwords(seed, 300)) {
        const std::string stored = scrambled(typed);
        ASSERT_TRUE(WritePrivateProfileString(kSection.c_str(), "Password", stored.c_str(), ini.c_str()));
        char back[PASSWORD_MAX + 1];
        const int count = GetPrivateProfileString(kSection.c_str(), "Password", "", back, sizeof back, ini.c_str());
        EXPECT_EQ(std::string(back), stored) << "typed [" << typed << "], seed " << seed;
        EXPECT_EQ(count, static_cast<int>(stored.size()));
        // The check the enter-password dialog makes: the typed text, scrambled, matches.
        EXPECT_EQ(lstrcmpi(scrambled(typed).c_str(), back), 0) << "typed [" << typed << "], seed " << seed;
    }
    fs::remove_all(folder);
}

}  // namespace
