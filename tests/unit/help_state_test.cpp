// What the help window remembers: where it has been (Back and History) and the bookmarks it
// keeps in the Windows directory's WINHELP.INI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/user/help/bookmarks.h"
#include "host/user/help/navigation.h"
#include "tests/support/scenario.h"

namespace {

using host::help::Bookmark;
using host::help::Navigation;

// Each step shows a topic (a number) or goes Back (0); after it, the topic shown, the
// History list and whether Back can be pressed.
TEST(HelpNavigation, BackUndoesTheJumpsAndHistoryLogsEveryTopicShown) {
    struct Row {
        uint32_t step;
        std::optional<uint32_t> shown;
        std::vector<uint32_t> history;
        bool can_go_back;
    };
    const Row rows[] = {
        {0, std::nullopt, {}, false},              // Back with nowhere to go
        {1, 1, {1}, false},                        // the first topic
        {1, 1, {1}, false},                        // the same again: nothing changes
        {9000, 9000, {9000, 1}, true},             // a jump
        {9001, 9001, {9001, 9000, 1}, true},       // another
        {0, 9000, {9000, 9001, 1}, true},          // Back: logged too, moved to the top
        {0, 1, {1, 9000, 9001}, false},            // Back to the first
        {0, 1, {1, 9000, 9001}, false},            // and no further
        {9001, 9001, {9001, 1, 9000}, true},       // a topic from the History list
        {0, 1, {1, 9001, 9000}, false},
    };
    Navigation nav;
    int n = 0;
    for (const Row& row : rows) {
        ++n;
        if (row.step) nav.go(row.step);
        else nav.back();
        EXPECT_EQ(nav.current(), row.shown) << "row " << n;
        EXPECT_EQ(nav.history(), row.history) << "row " << n;
        EXPECT_EQ(nav.can_go_back(), row.can_go_back) << "row " << n;
    }
    nav.clear();
    EXPECT_FALSE(nav.current());
    EXPECT_TRUE(nav.history().empty());
    EXPECT_FALSE(nav.can_go_back());
}

TEST(HelpNavigation, HistoryAndBackAreBounded) {
    Navigation nav;
    for (uint32_t t = 1; t <= 500; ++t) nav.go(t);
    ASSERT_EQ(nav.history().size(), Navigation::history_limit);
    EXPECT_EQ(nav.history().front(), 500u);
    EXPECT_EQ(nav.history().back(), 500u - Navigation::history_limit + 1);
    size_t backs = 0;
    while (nav.back()) ++backs;
    EXPECT_EQ(backs, Navigation::back_limit);
    EXPECT_EQ(nav.current(), 500u - Navigation::back_limit);
}

class HelpBookmarks : public testing::Test {
protected:
    HelpBookmarks() : windir(test::make_temp_dir("vorn-bookmarks")) { setenv("WIN16_WINDIR", windir.c_str(), 1); }
    ~HelpBookmarks() override {
        unsetenv("WIN16_WINDIR");
        std::filesystem::remove_all(windir);
    }
    std::string profile() const {
        std::ifstream in(windir / "WINHELP.INI", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::filesystem::path windir;
};

TEST_F(HelpBookmarks, DefinedBookmarksAreKeptPerHelpFileInWinhelpIni) {
    const std::string control = "/usr/share/win16/CONTROL.HLP";
    EXPECT_EQ(host::help::bookmark_section(control), "CONTROL.HLP");
    EXPECT_EQ(host::help::bookmark_section("/x/control.hlp"), "CONTROL.HLP") << "the same file in any case";
    EXPECT_TRUE(host::help::read_bookmarks(control).empty());

    EXPECT_TRUE(host::help::define_bookmark(control, {"Screen Saver Passwords", 9000}));
    EXPECT_TRUE(host::help::define_bookmark(control, {"  Setting up = speed  ", 9001})) << "any text but its ends' blanks";
    EXPECT_TRUE(host::help::define_bookmark("/elsewhere/OTHER.HLP", {"Other", 1}));
    EXPECT_FALSE(host::help::define_bookmark(control, {"   ", 1})) << "an empty name";
    EXPECT_EQ(host::help::read_bookmarks(control),
              (std::vector<Bookmark>{{"Screen Saver Passwords", 9000}, {"Setting up = speed", 9001}}));
    EXPECT_EQ(profile(),
              "[CONTROL.HLP]\r\n1=9000 Screen Saver Passwords\r\n2=9001 Setting up = speed\r\n\r\n"
              "[OTHER.HLP]\r\n1=1 Other\r\n");

    // The same name again, in another case, moves the bookmark; a deleted one leaves a gap
    // that the next one does not fill, so the keys never name two bookmarks.
    EXPECT_TRUE(host::help::define_bookmark(control, {"screen saver passwords", 1}));
    EXPECT_TRUE(host::help::delete_bookmark(control, "SCREEN SAVER PASSWORDS"));
    EXPECT_FALSE(host::help::delete_bookmark(control, "no such bookmark"));
    EXPECT_TRUE(host::help::define_bookmark(control, {"Contents", 1}));
    EXPECT_EQ(host::help::read_bookmarks(control),
              (std::vector<Bookmark>{{"Setting up = speed", 9001}, {"Contents", 1}}));
    EXPECT_NE(profile().find("3=1 Contents"), std::string::npos) << profile();
}

TEST_F(HelpBookmarks, LinesThatAreNoBookmarkArePassedOver) {
    std::ofstream(windir / "WINHELP.INI") << "[CONTROL.HLP]\n"
                                             "a=12 Twelve\n"
                                             "b=twelve\n"
                                             "c=12\n"
                                             "d=12x Twelve\n"
                                             "e=99999999999 Too big\n"
                                             "f=7   \n"
                                             "g=\"7 Quoted \"\n";
    EXPECT_EQ(host::help::read_bookmarks("CONTROL.HLP"), (std::vector<Bookmark>{{"Twelve", 12}, {"Quoted", 7}}));
    EXPECT_TRUE(host::help::define_bookmark("CONTROL.HLP", {"New", 3}));
    EXPECT_EQ(host::help::read_bookmarks("CONTROL.HLP").back(), (Bookmark{"New", 3}));
}

}  // namespace
