// The password dialog and its message box on a display of scale 2, as a 192-dpi desktop
// gives: exactly twice their size at 96 dpi, every window in the same place times two, and
// drawn with the 3.1 look at that size (golden images).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/window_dump.h"

namespace {

using test::Scenario;

HWND find_top(Scenario& s, const char* title) {
    host::WindowManager& wm = s.runtime()->windows();
    for (HWND t : wm.top_level()) {
        if (wm.get(t)->text == title) return t;
    }
    return 0;
}

// Runs the saver with the lock on at this scale, on a screen as much larger, opens the
// password dialog, types a wrong password and gives the dumps of the dialog and of the
// message box that follows. The run happens in a child, as a process runs the program once.
std::string dialogs_at(int scale) {
    const std::filesystem::path out = test::make_temp_dir("vorn-scale") / "dumps.txt";
    std::string what = "the dialogs at scale ";
    what += std::to_string(scale);
    test::expect_in_child(what, [&] {
        Scenario s{{1024 * scale, 768 * scale}, scale};
        char stored[PASSWORD_MAX + 1] = "secret";
        ScramblePassword(stored);
        s.write_ini(std::string("[Screen Saver.Vorn]\r\nPWProtected=1\r\nSpeed=200\r\nPassword=") + stored + "\r\n");
        s.script().start_cursor_at(500 * scale, 400 * scale);
        std::string dumps, dialog_golden = "not shown", box_golden = "not shown";
        std::string suffix;
        if (scale > 1) suffix.append("-").append(std::to_string(scale)).append("x");
        // The screen is still black when the dialog opens: the saver's first frame comes
        // after 11 ticks of 50 ms.
        s.script().at(100).key('A', 'a').at(150).type("abc").at(200).call([&] {
            if (HWND dlg = find_top(s, "Screen Saver Password")) {
                dumps += test::dump_window(*s.runtime(), dlg);
                if (scale > 1)
                    dialog_golden = test::compare_golden("enter-password" + suffix, s.display(),
                                                         s.runtime()->windows().get(dlg)->rect);
            }
        });
        s.script().key(VK_RETURN).at(250).call([&] {
            if (HWND box = find_top(s, "Invalid password")) {
                dumps += test::dump_window(*s.runtime(), box);
                if (scale > 1)
                    box_golden = test::compare_golden("invalid-password" + suffix, s.display(),
                                                      s.runtime()->windows().get(box)->rect);
            }
        });
        s.script().key(VK_RETURN).key(VK_ESCAPE).at(400).quit();
        const int code = s.run();
        std::ofstream(out) << dumps;
        const bool goldens_match = scale == 1 || (dialog_golden.empty() && box_golden.empty());
        if (!goldens_match) std::fprintf(stderr, "dialog: %s\nbox: %s\n", dialog_golden.c_str(), box_golden.c_str());
        return code == 0 && goldens_match;
    });
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove_all(out.parent_path());
    return text.str();
}

// The dump with every window rectangle, "(x,y wxh)", times `factor`.
std::string rectangles_times(const std::string& dump, int factor) {
    std::string out;
    size_t at = 0;
    for (size_t open = dump.find('('); open != std::string::npos; open = dump.find('(', open + 1)) {
        int x = 0, y = 0, w = 0, h = 0, length = 0;
        if (std::sscanf(dump.c_str() + open, "(%d,%d %dx%d)%n", &x, &y, &w, &h, &length) != 4 || length == 0) continue;
        out.append(dump, at, open - at);
        char scaled[96];
        std::snprintf(scaled, sizeof scaled, "(%d,%d %dx%d)", x * factor, y * factor, w * factor, h * factor);
        out += scaled;
        at = open + static_cast<size_t>(length);
    }
    out.append(dump, at, std::string::npos);
    return out;
}

TEST(Scale, ThePasswordDialogAndItsMessageBoxAtScaleTwoAreExactlyTwiceTheirSize) {
    const std::string once = dialogs_at(1);
    const std::string twice = dialogs_at(2);
    ASSERT_NE(once.find("Screen Saver Password"), std::string::npos) << once;
    ASSERT_NE(once.find("Invalid password"), std::string::npos) << once;
    EXPECT_EQ(twice, rectangles_times(once, 2));
}

}  // namespace
