// The help window as Windows 3.1's Help: an overlapped, sizable window with its menu bar and
// button bar; Search over the file's keywords; the History window; bookmarks kept in
// WINHELP.INI; the text wrapped anew when the window is sized; and golden images of the
// window, Search and History at scale 1 and 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/help/help_window.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/test_module.h"

namespace {

namespace id = host::help::id;
using host::InputScript;

// The asker has no behaviour of its own: each message goes to the default handling, so what the
// tests see comes from the help windows alone.
LRESULT CALLBACK HelpAskerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
const test::TestModule module({TEST_EXPORT(HelpAskerProc)});

using Strings = std::vector<std::string>;

// A program window asking for help, on a fresh Windows directory, at a display scale.
class HelpWindowFixture {
protected:
    // The display grows with the scale, so the same logical 640 x 480 is 1280 x 960 pixels at
    // scale 2.
    explicit HelpWindowFixture(int scale)
        : windir(test::make_temp_dir("vorn-helpwin")), display({640 * scale, 480 * scale}, script, scale),
          runtime(display, host::Presentation::Windowed, {640 * scale, 480 * scale}) {
        // The final 1 overwrites a value left by an earlier test in the same process. It must be
        // set before the first WinHelp, since the tests put their own help files and WINHELP.INI
        // in this directory.
        setenv("WIN16_WINDIR", windir.c_str(), 1);
        runtime.set_module(module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = HelpAskerProc;
        wc.lpszClassName = "HelpAsker";
        RegisterClass(&wc);
        asker = CreateWindow("HelpAsker", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
    }
    // The body runs before the members are destroyed, so the runtime still exists when the help
    // window is closed. The directory goes last, once no window is left that works with its files.
    ~HelpWindowFixture() {
        host::help::close_help_window(runtime);
        std::filesystem::remove_all(windir);
    }

    // This and the next three lookups ask the runtime on each call and keep nothing. A step of the
    // script therefore sees the window that is up when the step runs, not the one that was up when
    // it was queued.
    HWND help() { return host::help::help_window(runtime); }
    HWND dialog() { return host::help::help_dialog(runtime); }
    HWND history() { return host::help::history_window(runtime); }
    uint32_t topic() { return host::help::shown_topic(runtime); }
    // The handle must belong to a live window, as the lookup's result is used unchecked here and
    // in client(). Tests assert the handle first, or read it inside a step that has just found it.
    host::Rect rect(HWND hwnd) { return runtime.windows().get(hwnd)->rect; }
    host::Rect client(HWND hwnd) { return runtime.windows().get(hwnd)->client; }
    void write(const std::string& name, const std::string& text) { std::ofstream(windir / name) << text; }
    // Binary mode keeps each \r\n as written, which the bookmark test compares exactly. A file
    // that cannot be opened reads as an empty string.
    std::string read(const std::string& name) {
        std::ifstream in(windir / name, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Takes a lower case letter: the key code is the upper case one, the character is passed as
    // given. For 's' that is 115 - 97 + 65 = 83, the code of 'S'.
    void alt(char letter) {
        script.key_down(VK_MENU).key(static_cast<uint8_t>(letter - 'a' + 'A'), letter).key_up(VK_MENU).wait(10);
    }
    // Plays what the test has queued: the steps run while this loop fetches messages, so results
    // captured by a step may be checked only after it returns, and the captured locals must live
    // until then. The last step posts WM_QUIT, for which GetMessage returns 0 and the loop ends. A
    // test may queue more and run again.
    void run() {
        script.wait(10).call([] { PostQuitMessage(0); });
        MSG m;
        while (GetMessage(&m, 0, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // A double click at the middle of row `row` of a list box, wherever it is by then.
    void double_click_row(std::function<HWND()> list, int row) {
        // The position is worked out when the step runs, because the list usually does not exist
        // yet while the script is being written. The function is copied into the step, as the
        // parameter is gone by then.
        script.call([this, list, row] {
            HWND l = list();
            RECT item{};
            // With no list or no such row the failure is recorded and no clicks are queued. The
            // rest of the script still plays, up to the quit that ends run().
            if (!l || SendMessage(l, LB_GETITEMRECT, static_cast<WPARAM>(row), FARPTR(&item)) == LB_ERR) {
                ADD_FAILURE() << "no row " << row << " to double-click";
                return;
            }
            host::Rect c = client(l);
            // The item's rectangle is relative to the list's client area, and the client rectangle
            // supplies the offset to the display. With the client at x 50 and an item from 0 to
            // 120, the click lands at 50 + 60 = 110.
            const int x = c.left + (item.left + item.right) / 2, y = c.top + (item.top + item.bottom) / 2;
            using host::InputKind;
            const host::InputEvent events[] = {{.kind = InputKind::MouseMove, .x = x, .y = y},
                                               {.kind = InputKind::ButtonDown, .x = x, .y = y},
                                               {.kind = InputKind::ButtonUp, .x = x, .y = y},
                                               {.kind = InputKind::ButtonDown, .x = x, .y = y},
                                               {.kind = InputKind::ButtonUp, .x = x, .y = y}};
            // The call's own step is already off the script: these come next, at once.
            for (auto it = std::rbegin(events); it != std::rend(events); ++it) {
                // Pushing to the front reverses the order, so the events are taken from the last
                // to the first: the move is pushed last and ends up in front, followed by down,
                // up, down, up. Appending them instead would play them after steps the test queued
                // later.
                host::InputScript::Step step;
                step.event = *it;
                script.steps().push_front(std::move(step));
            }
        });
        // Queued behind the call, so the clicks that the call puts in front are played before this
        // wait, and the next step of the test sees their effect.
        script.wait(10);
    }

    // The order of these members matters: they are built from top to bottom, the display is given
    // the script and the runtime is given the display. Destruction goes the other way, so the
    // runtime ends before what it was built on.
    std::filesystem::path windir;
    InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    HWND asker = 0;
};

// The shared fixture does not derive from testing::Test itself, so that it can be joined with
// plain Test here and with TestWithParam for the golden images without two Test bases.
class HelpWindowTest : public HelpWindowFixture, public testing::Test {
protected:
    HelpWindowTest() : HelpWindowFixture(1) {}
};

// Reads the list by messages sent straight to it, without the script. A count of 0 or LB_ERR gives
// an empty result. LB_GETTEXT is told no buffer size, so an item must fit in 255 characters and
// its terminator.
Strings list_items(HWND list) {
    Strings items;
    LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[256] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), FARPTR(text));
        items.push_back(text);
    }
    return items;
}

std::string selected_item(HWND list) {
    LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    // LB_ERR, a negative number, means that nothing is selected. The marker keeps this apart from
    // a selected item with an empty text.
    if (at < 0) return "(none)";
    char text[256] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), FARPTR(text));
    return text;
}

// Goes by position because separators and popups have no useful command id to look up. The
// ampersands stay in the texts, so the tests also check which letter picks each item.
Strings menu_items(HMENU menu) {
    Strings items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.push_back(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR ? "-" : text);
    }
    return items;
}

// The Search dialog's parts, by their ids.
constexpr int search_word = 100;
constexpr int search_keywords = 101;
constexpr int search_topics = 104;
constexpr int search_go_to = 105;

TEST_F(HelpWindowTest, AnOverlappedSizableWindowWithAMenuBarAndAButtonBar) {
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000));
    HWND h = help();
    ASSERT_TRUE(h);
    host::Window* w = runtime.windows().get(h);
    // WS_OVERLAPPED is zero and cannot be tested as a bit, so the absence of WS_POPUP stands for
    // it.
    EXPECT_EQ(w->style & WS_POPUP, 0u) << "an ordinary overlapped window";
    // Each part is compared whole, not just for being nonzero: WS_CAPTION is made of two bits, and
    // a window with only a border has one of them.
    for (DWORD part : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
        EXPECT_EQ(w->style & part, part) << std::hex << part;
    EXPECT_EQ(w->text, "Control Panel Help");
    HMENU bar = GetMenu(h);
    EXPECT_EQ(menu_items(bar), (Strings{"&File", "Book&mark", "&Help"}));
    EXPECT_EQ(menu_items(GetSubMenu(bar, 0)), (Strings{"E&xit"}));
    EXPECT_EQ(menu_items(GetSubMenu(bar, 1)), (Strings{"&Define..."}));
    EXPECT_EQ(menu_items(GetSubMenu(bar, 2)), (Strings{"&About Help..."})) << "the file has no How to Use Help";

    struct Button {
        int id;
        const char* text;
        BOOL enabled;
    };
    const Button buttons[] = {{id::contents, "&Contents", TRUE},
                              {id::search, "&Search", TRUE},
                              {id::back, "&Back", FALSE},
                              {id::history, "His&tory", TRUE}};
    // Holds the left edge of the button before, so each one must start strictly further right than
    // the last. The table's order is the order expected on screen.
    int left = 0;
    for (const Button& b : buttons) {
        HWND button = GetDlgItem(h, b.id);
        ASSERT_TRUE(button) << b.text;
        EXPECT_EQ(runtime.windows().get(button)->text, b.text);
        EXPECT_EQ(IsWindowEnabled(button), b.enabled) << b.text;
        EXPECT_GT(rect(button).left, left) << b.text << ": in a row, left to right";
        EXPECT_LT(rect(button).bottom, rect(GetDlgItem(h, id::text)).top) << b.text << ": above the text";
        left = rect(button).left;
    }
    EXPECT_EQ(client(GetDlgItem(h, id::bar)).right, client(h).right) << "the scroll bar at the window's right edge";
}

TEST_F(HelpWindowTest, SearchIsGreyedInAFileWithoutKeywordsAndHowToUseHelpIsOfferedWhenTheFileHasIt) {
    // The lines "keyword not one" and "> 2 How" sit in a version 1 file to show that they do not
    // switch Search on there. Topic 2 carries the exact title that makes the extra Help menu item
    // appear.
    write("OLD.HLP", "VORN HELP 1\ntitle Old\ncontents 1\ntopic 1 One\nkeyword not one\n> 2 How\ntopic 2 How to Use Help\nUse it.\n");
    ASSERT_TRUE(WinHelp(asker, "OLD.HLP", HELP_CONTEXT, 1));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(help(), id::search))) << "a version 1 file has no keywords";
    EXPECT_EQ(menu_items(GetSubMenu(GetMenu(help()), 2)), (Strings{"&How to Use Help", "&About Help..."}));
    alt('h');
    // Alt+H has opened the Help menu; this H picks "&How to Use Help" inside it.
    script.key('H', 'h').wait(10);
    run();
    EXPECT_EQ(topic(), 2u) << "How to Use Help shows the file's topic of that title";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(help(), id::back)));
}

// Each row opens Search from the Contents topic, types, and presses Enter twice: Show Topics,
// then Go To.
TEST_F(HelpWindowTest, SearchTypingShowTopicsAndGoTo) {
    struct Row {
        const char* typed;
        const char* keyword;
        Strings topics;
        uint32_t shown;
    };
    // Typing selects the first keyword that begins with the text, whatever the case: "pass" stops
    // at "Password Protected", which comes before "passwords". "zz" lies past the last keyword and
    // selects that one. Where a keyword has several topics, Go To takes the first, so "sc" leads
    // to 9001 and not to 9100.
    const Row rows[] = {
        {"pass", "Password Protected", {"Screen Saver Passwords", "Setting Up a Screen Saver"}, 9000},
        {"passwords", "passwords", {"Screen Saver Passwords"}, 9000},
        {"sp", "speed of the screen saver", {"Setting Up a Screen Saver"}, 9001},
        {"screen savers, p", "screen savers, passwords", {"Screen Saver Passwords"}, 9000},
        {"sc", "screen savers", {"Setting Up a Screen Saver", "Choosing a Screen Saver"}, 9001},
        {"zz", "testing a screen saver", {"Choosing a Screen Saver"}, 9100},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 1));
        Strings keywords, topics;
        std::string selected;
        // Starts as the wrong answer, so the check below fails if the step that reads it never
        // gets that far.
        bool help_enabled_while_up = true;
        // Kept beyond the dialog's life, so that IsWindow can tell afterwards that this very
        // window is gone.
        HWND search = 0;
        alt('s');
        script.call([&] {
            search = dialog();
            // Leaves the results empty when Search did not open; the assertion after run() then
            // names the row.
            if (!search) return;
            keywords = list_items(GetDlgItem(search, search_keywords));
            help_enabled_while_up = IsWindowEnabled(help());
        });
        script.type(row.typed).wait(10).call([&] {
            if (search) selected = selected_item(GetDlgItem(search, search_keywords));
        });
        script.key(VK_RETURN).wait(10).call([&] {
            if (search) topics = list_items(GetDlgItem(search, search_topics));
        });
        script.key(VK_RETURN).wait(10);
        run();
        ASSERT_TRUE(search) << row.typed << ": Alt+S opens Search";
        EXPECT_EQ(runtime.windows().get(help())->style & WS_DISABLED, 0u);
        EXPECT_FALSE(help_enabled_while_up) << "the help window takes no input while Search is up";
        // Sorted without regard to case, which puts "Desktop" after "delay" and "Set Password"
        // among the small letters. Counted from 0, "passwords" is row 4, the row that the double
        // click test uses.
        EXPECT_EQ(keywords, (Strings{"delay", "Desktop", "forgotten password", "Password Protected", "passwords",
                                     "screen savers", "screen savers, choosing", "screen savers, passwords",
                                     "screen savers, setting up", "Set Password", "speed of the screen saver",
                                     "testing a screen saver"}));
        EXPECT_EQ(selected, row.keyword) << row.typed;
        EXPECT_EQ(topics, row.topics) << row.typed;
        EXPECT_EQ(topic(), row.shown) << row.typed;
        EXPECT_FALSE(IsWindow(search)) << row.typed << ": Go To closes Search";
        EXPECT_EQ(GetActiveWindow(), help()) << row.typed;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(help(), id::back))) << row.typed << ": a jump, Back returns from it";
    }
}

TEST_F(HelpWindowTest, InSearchADoubleClickIsTheButtonAndCancelChangesNothing) {
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 1));
    // Gives a function that looks the control up when called. Neither the dialog nor its lists
    // exist while the script is being written, so a handle taken here would be 0.
    auto list = [this](int id) { return [this, id] { return GetDlgItem(dialog(), id); }; };
    bool go_to_greyed = false;
    std::string word;
    Strings topics;
    alt('s');
    script.call([&] { go_to_greyed = !IsWindowEnabled(GetDlgItem(dialog(), search_go_to)); });
    // Row 4 of the keywords is "passwords": a double click writes it in the field and shows
    // its one topic; a double click on that goes to it.
    double_click_row(list(search_keywords), 4);
    script.call([&] {
        char text[64] = {};
        GetDlgItemText(dialog(), search_word, text, sizeof text);
        word = text;
        topics = list_items(GetDlgItem(dialog(), search_topics));
    });
    double_click_row(list(search_topics), 0);
    run();
    EXPECT_TRUE(go_to_greyed) << "Go To waits for Show Topics";
    EXPECT_EQ(word, "passwords");
    EXPECT_EQ(topics, (Strings{"Screen Saver Passwords"}));
    EXPECT_EQ(topic(), 9000u);
    EXPECT_EQ(dialog(), 0);

    // Cancel, and Escape, leave the topic where it was.
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 1));
    alt('s');
    // Enter has already listed the topics when Escape comes, so the dialog is left at the point
    // where Go To could have jumped.
    script.type("sp").key(VK_RETURN).wait(10).key(VK_ESCAPE).wait(10);
    run();
    EXPECT_EQ(topic(), 1u);
    EXPECT_EQ(dialog(), 0);
    EXPECT_TRUE(IsWindowEnabled(help()));
}

TEST_F(HelpWindowTest, HistoryListsTheTopicsShownNewestFirstAndADoubleClickGoesBackToOne) {
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 1));
    WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9001);
    WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000);
    Strings listed, after_back;
    std::string caption;
    bool history_above = false;
    alt('t');
    script.call([&] {
        if (!history()) return;
        caption = runtime.windows().get(history())->text;
        listed = list_items(GetDlgItem(history(), 100));
        // The History window follows the help window as it shows more, and stays above it
        // when the help window is active again, as an owned window does.
        SetActiveWindow(help());
        // The list runs from the topmost window down, so an earlier place means above. If History
        // were missing from it, find would return the end and the result would stay false.
        const auto& z = runtime.windows().top_level();
        history_above = std::find(z.begin(), z.end(), history()) < std::find(z.begin(), z.end(), help());
    });
    // The help window was just made active, so Back goes to it. It returns from 9000 to 9001,
    // which moves to the top of the list instead of being entered twice; Contents stays at row 2
    // for the double click.
    alt('b');
    script.call([&] {
        if (history()) after_back = list_items(GetDlgItem(history(), 100));
    });
    // A double click on the last row, Contents, shows it.
    double_click_row([this] { return GetDlgItem(history(), 100); }, 2);
    uint32_t after_click = 0;
    script.call([&] { after_click = topic(); });
    run();
    ASSERT_TRUE(history());
    EXPECT_EQ(caption, "Windows Help History");
    EXPECT_EQ(listed, (Strings{"Screen Saver Passwords", "Setting Up a Screen Saver", "Contents"}));
    EXPECT_EQ(after_back, (Strings{"Setting Up a Screen Saver", "Screen Saver Passwords", "Contents"}));
    EXPECT_TRUE(history_above);
    EXPECT_EQ(after_click, 1u);
    // Read after the run, when the click has moved Contents from the last row to the first.
    EXPECT_EQ(list_items(GetDlgItem(history(), 100)).front(), "Contents");
    EXPECT_EQ(runtime.windows().get(history())->owner, help()) << "it goes with the help window";
}

TEST_F(HelpWindowTest, ABookmarkIsDefinedUnderTheTopicsTitleKeptInWinhelpIniAndListedInTheMenu) {
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000));
    std::string suggested;
    Strings menu_after;
    alt('m');
    script.key('D', 'd').wait(10).call([&] {
        if (HWND d = dialog()) {
            char text[128] = {};
            GetDlgItemText(d, 100, text, sizeof text);
            suggested = text;
        }
    });
    script.key(VK_RETURN).wait(10);
    // Leaves the bookmarked topic, so that ending on 9000 can only come from choosing the
    // bookmark.
    alt('c');
    alt('m');
    // Read while the menu is open, before 1 picks the new item by its underlined digit.
    script.call([&] { menu_after = menu_items(GetSubMenu(GetMenu(help()), 1)); });
    script.key('1', '1').wait(10);
    run();
    EXPECT_EQ(suggested, "Screen Saver Passwords") << "the topic's title by default";
    // The section is the help file's name, the key the bookmark's number, and the value the
    // topic's context number, a space and the name.
    EXPECT_EQ(read("WINHELP.INI"), "[CONTROL.HLP]\r\n1=9000 Screen Saver Passwords\r\n");
    EXPECT_EQ(menu_after, (Strings{"&Define...", "-", "&1 Screen Saver Passwords"}));
    EXPECT_EQ(topic(), 9000u) << "the bookmark shows its topic";
    EXPECT_EQ(dialog(), 0);
}

TEST_F(HelpWindowTest, ABookmarkThatCannotBeSavedIsSaidInABoxAndTheDialogStays) {
    // A directory under the file's name makes the save fail without touching permissions.
    std::filesystem::create_directory(windir / "WINHELP.INI");
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000));
    std::string said;
    bool define_up = false;
    alt('m');
    script.key('D', 'd').wait(10).key(VK_RETURN).wait(10).call([&] {
        define_up = dialog() != 0;
        for (HWND t : runtime.windows().top_level()) {
            host::Window* w = runtime.windows().get(t);
            // Only the message box has exactly this caption: the help window's is "Control Panel
            // Help". Its children's texts are joined, as the message is held by one of them.
            if (w->text != "Help") continue;
            for (HWND c : w->children) said += runtime.windows().get(c)->text;
        }
    });
    // Closes the message box only; the Define dialog is left to the fixture's clean-up.
    script.key(VK_RETURN).wait(10);
    run();
    EXPECT_NE(said.find("The bookmark could not be saved."), std::string::npos) << said;
    EXPECT_NE(said.find("WINHELP.INI"), std::string::npos) << "and why: " << said;
    EXPECT_TRUE(define_up) << "the name stays to be tried again";
    EXPECT_TRUE(std::filesystem::is_directory(windir / "WINHELP.INI"));
}

TEST_F(HelpWindowTest, AboutHelpIsASmallBoxThatTheHelpWindowWaitsFor) {
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000));
    std::string caption;
    bool help_enabled = true;
    alt('h');
    script.key('A', 'a').wait(10).call([&] {
        if (HWND d = dialog()) caption = runtime.windows().get(d)->text;
        help_enabled = IsWindowEnabled(help());
    });
    script.key(VK_RETURN).wait(10);
    run();
    EXPECT_EQ(caption, "About Help");
    EXPECT_FALSE(help_enabled);
    EXPECT_EQ(dialog(), 0);
    EXPECT_TRUE(IsWindowEnabled(help()));
}

// Narrower, the text takes more lines and the bar's range grows; the bar stays at the right
// edge; maximized, the whole topic fits and the bar goes.
TEST_F(HelpWindowTest, SizedTheTextWrapsAnewAndTheScrollBarFollows) {
    ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000));
    HWND h = help();
    HWND bar = GetDlgItem(h, id::bar);
    // The upper end of the bar's range is the measure of how much text does not fit, so the test
    // can compare widths without knowing the line count.
    auto range = [&] {
        int lo = 0, hi = 0;
        GetScrollRange(bar, SB_CTL, &lo, &hi);
        return hi;
    };
    const int wide = range();
    ASSERT_GT(wide, 0) << "the topic is longer than the window";
    EXPECT_TRUE(IsWindowVisible(bar));
    host::Rect r = rect(h);
    // Takes effect at once, by a direct call, so this test needs no script and no run().
    MoveWindow(h, r.left - 100, r.top, r.width() - 150, r.height(), TRUE);
    EXPECT_GT(range(), wide) << "narrower, more lines";
    EXPECT_EQ(client(bar).right, client(h).right);
    EXPECT_EQ(client(GetDlgItem(h, id::text)).right, client(bar).left);
    EXPECT_EQ(client(bar).bottom, client(h).bottom);
    // Sized by its frame, it keeps the row of buttons whole.
    MINMAXINFO limits{};
    SendMessage(h, WM_GETMINMAXINFO, 0, FARPTR(&limits));
    // History is the last button of the row, so the least width must reach its right edge,
    // measured from the window's left, with 4 pixels to spare for the frame.
    EXPECT_GE(limits.ptMinTrackSize.x, rect(GetDlgItem(h, id::history)).right - rect(h).left + 4);
    EXPECT_GT(limits.ptMinTrackSize.y, rect(GetDlgItem(h, id::text)).top - rect(h).top);
    ShowWindow(h, SW_SHOWMAXIMIZED);
    EXPECT_EQ(client(bar).right, client(h).right);
    EXPECT_FALSE(IsWindowVisible(bar)) << "on the whole screen the topic fits";
    // Restoring brings back the narrowed size set by MoveWindow, not the first one, so the range
    // is again above the wide one.
    ShowWindow(h, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(bar));
    EXPECT_GT(range(), wide);
}

class HelpGolden : public HelpWindowFixture, public testing::TestWithParam<int> {
protected:
    HelpGolden() : HelpWindowFixture(GetParam()) {}
    // Each scale has its own image: "help-9000" at 1 and "help-9000-2x" at 2.
    std::string name(const std::string& base) { return GetParam() > 1 ? base + "-2x" : base; }
};

// The window at the password topic (Back greyed: there is nothing to go back to), Search
// with the topics of the keyword typed, and History after Contents and Search's Go To.
TEST_P(HelpGolden, TheHelpWindowSearchAndHistory) {
    WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000);
    // These texts differ from the result expected at the end, so a comparison that was skipped
    // because its window never opened fails the test.
    std::string window = "not compared", search = "not compared", shown_history = "not compared";
    script.wait(10).call([&] { window = test::compare_golden(name("help-9000"), display, rect(help())); });
    alt('c');
    alt('s');
    script.type("pass").key(VK_RETURN).wait(10).call([&] {
        if (dialog()) search = test::compare_golden(name("help-search"), display, rect(dialog()));
    });
    script.key(VK_RETURN).wait(10);
    alt('t');
    script.call([&] {
        if (history()) shown_history = test::compare_golden(name("help-history"), display, rect(history()));
    });
    run();
    EXPECT_EQ(window, "");
    EXPECT_EQ(search, "");
    EXPECT_EQ(shown_history, "");
}

// Test names allow only letters, digits and underscores and must differ within the suite; this
// gives x1 and x2.
std::string scale_name(const testing::TestParamInfo<int>& scale) { return "x" + std::to_string(scale.param); }
INSTANTIATE_TEST_SUITE_P(Scale, HelpGolden, testing::Values(1, 2), scale_name);

}  // namespace
