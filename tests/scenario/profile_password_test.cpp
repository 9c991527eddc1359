// A password stored through the profile unlocks the saver, even one whose scrambled form
// has quotes or blanks at its ends, which the profile reader would otherwise take off.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/config.h"
#include "host/user/window_manager.h"
#include "tests/support/scenario.h"

namespace {

using test::Scenario;

std::string scrambled(const char* typed) {
    char buffer[PASSWORD_MAX + 1] = {};
    std::strncpy(buffer, typed, PASSWORD_MAX);
    ScramblePassword(buffer);
    return buffer;
}

bool dialog_up(Scenario& s) {
    host::WindowManager& wm = s.runtime()->windows();
    for (HWND t : wm.top_level()) {
        if (wm.get(t)->text == "Screen Saver Password") return true;
    }
    return false;
}

// "!'y+r" scrambles to a text in double quotes; " " and "  " stay blanks.
class StoredPassword : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredPassword, UnlocksTheSaverAndNothingElseDoes) {
    Scenario s{{1024, 768}};
    s.script().start_cursor_at(500, 400);
    s.write_ini("[Screen Saver.Vorn]\r\nPWProtected=1\r\nSpeed=200\r\n");
    const std::string stored = scrambled(GetParam());
    ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Vorn", "Password", stored.c_str(), "CONTROL.INI"));

    bool asked = false, asked_again = false;
    s.script().at(200).key('A', 'a').at(400).call([&] { asked = dialog_up(s); });
    // A near miss (the password less its last character) is refused.
    std::string near_miss(GetParam());
    near_miss.pop_back();
    s.script().type(near_miss.empty() ? "x" : near_miss.c_str()).key(VK_RETURN).wait(100).key(VK_RETURN);
    s.script().wait(100).call([&] { asked_again = dialog_up(s); });
    s.script().type(GetParam()).key(VK_RETURN).at(6000).quit();
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(asked) << "a key shows the password dialog";
    EXPECT_TRUE(asked_again) << "a wrong password does not unlock";
    EXPECT_LT(s.display().now(), 6000u) << "the stored password unlocks the saver";
}

std::string case_name(const ::testing::TestParamInfo<const char*>& info) {
    static const char* const kNames[] = {"ScramblesToQuotes", "OneBlank", "TwoBlanks", "BlankInside"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(QuotesAndBlanks, StoredPassword, ::testing::Values("!'y+r", " ", "  ", "se cret"), case_name);

}  // namespace
