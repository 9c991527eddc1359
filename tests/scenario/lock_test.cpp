// A guarding saver tells the host so: with the lock on and a password stored it holds the
// desktop (the display's input grab) from before its window appears until it ends; any other
// saver leaves the desktop alone, as does setup.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "tests/support/scenario.h"

namespace {

using test::Scenario;

std::string scrambled(const char* typed) {
    char buffer[PASSWORD_MAX + 1] = {};
    std::strncpy(buffer, typed, PASSWORD_MAX);
    ScramblePassword(buffer);
    return buffer;
}

std::string ini(const char* lock, const char* password) {
    std::string text = std::string("[Screen Saver.Vorn]\r\nPWProtected=") + lock + "\r\nSpeed=200\r\n";
    if (*password) text += "Password=" + scrambled(password) + "\r\n";
    return text;
}

struct HoldRow {
    const char* name;
    const char* lock;
    const char* password;  // stored from the start; "" for none
    const char* later;     // stored while the saver runs, before the key; "" for none
    const char* tail;
    bool held_at_start;    // at the first present, when the window is shown
    bool held_with_dialog; // after a key, when a dialog may be up
};

constexpr HoldRow kRows[] = {
    {"lock on, password stored", "1", "secret", "", "/s", true, true},
    {"lock off, password stored", "0", "secret", "", "/s", false, false},
    {"lock on, no password", "1", "", "", "/s", false, false},
    {"lock on, a password stored while it runs", "1", "", "secret", "/s", false, true},
    {"setup with the lock on", "1", "secret", "", "/c", false, false},
};

TEST(Lock, AGuardingSaverHoldsTheDesktopFromItsFirstFrameUntilItEnds) {
    for (const HoldRow& row : kRows) {
        test::expect_in_child(row.name, [&] {
            Scenario s({1024, 768});
            s.write_ini(ini(row.lock, row.password));
            bool at_start = false, seen_start = false, with_dialog = false;
            s.display().on_present([&] {
                if (seen_start) return;
                seen_start = true;
                at_start = s.display().input_grabbed();
            });
            if (*row.later) {
                s.script().at(100).call([&] { s.write_ini(ini(row.lock, row.later)); });
            }
            s.script().at(200).key('A', 'a').at(300).call([&] { with_dialog = s.display().input_grabbed(); });
            s.script().type("secret").key(VK_RETURN).at(5000).quit();
            const int code = s.run(row.tail);
            const bool after = s.display().input_grabbed();
            const bool ok = code == 0 && at_start == row.held_at_start && with_dialog == row.held_with_dialog && !after;
            if (!ok)
                std::fprintf(stderr, "%s: exit %d; held at start %d (expected %d), with the dialog %d (expected %d), after %d\n",
                             row.name, code, at_start, row.held_at_start, with_dialog, row.held_with_dialog, after);
            return ok;
        });
    }
}

}  // namespace
