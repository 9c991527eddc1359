// The host's help: reading help files (and refusing broken ones), and WinHelp on the memory
// display: HELP_CONTEXT opens the help window at its topic and returns at once, HELP_QUIT
// closes it once no window needs it, a file that cannot be used gives a box that waits for
// nobody, and the window can be driven with the keyboard and looks as it should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/help/help_file.h"
#include "host/user/help/help_window.h"
#include "host/user/window_manager.h"
#include "tests/support/golden.h"
#include "tests/support/scenario.h"
#include "tests/support/test_module.h"

namespace {

using host::InputScript;
using host::help::HelpFile;
using host::help::parse_help_file;

// Checks the help parser on texts held in memory, then drives WinHelp through a runtime on a
// memory display. The parser tests compare parsed topics, keywords and error texts. The window
// tests share a fixture that points WIN16_WINDIR at a fresh directory, so a help file written
// there is found by WinHelp, and they read the window's state back through host::help. WinHelp
// returns at once, so tests that need input queue it in the script and call run, which pumps
// messages until a scripted quit; the last test lets DialogBox pump instead.
const char good[] =
    "VORN HELP 1\n"
    "# a comment\n"
    "title Test Help\n"
    "contents 1\n"
    "\n"
    "topic 1 Contents\n"
    "First line\n"
    "joined to it.\n"
    "\n"
    "> 7 Seven\n"
    "topic 7 The Seventh\r\n"
    "\\# not a comment\n";

TEST(HelpFile, AGoodFileIsReadWhole) {
    std::string error;
    auto file = parse_help_file(good, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->title, "Test Help");
    EXPECT_EQ(file->contents, 1u);
    ASSERT_EQ(file->topics.size(), 2u);
    const host::help::Topic* contents = file->find(1);
    ASSERT_TRUE(contents);
    // The two text lines become one paragraph joined by a space, the blank line ends it, and the
    // "> 7 Seven" line is a paragraph of its own whose number goes to jump and whose rest is the
    // text.
    ASSERT_EQ(contents->paragraphs.size(), 2u);
    EXPECT_EQ(contents->paragraphs[0].text, "First line joined to it.");
    EXPECT_FALSE(contents->paragraphs[0].jump);
    EXPECT_EQ(contents->paragraphs[1].text, "Seven");
    EXPECT_EQ(contents->paragraphs[1].jump, 7u);
    // This topic line ends in CR LF in the sample, so an exact match also shows that the CR is
    // dropped.
    EXPECT_EQ(file->find(7)->title, "The Seventh");
    // The backslash keeps a leading # from starting a comment and is itself removed from the text.
    EXPECT_EQ(file->find(7)->paragraphs[0].text, "# not a comment");
}

TEST(HelpFile, BrokenFilesAreRefusedWithTheLine) {
    struct Row {
        const char* name;
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"empty", "", "line 1: not a help file"},
        {"another format", "?_\x03", "line 1: not a help file"},
        {"no title", "VORN HELP 1\ncontents 1\ntopic 1 A\n", "line 1: the file has no title line"},
        {"no contents", "VORN HELP 1\ntitle T\ntopic 1 A\n", "line 1: the file has no contents line"},
        {"no topics", "VORN HELP 1\ntitle T\ncontents 1\n", "line 1: the file has no topics"},
        {"contents topic missing", "VORN HELP 1\ntitle T\ncontents 2\ntopic 1 A\n", "line 1: the contents topic 2"},
        {"text before a topic", "VORN HELP 1\ntitle T\ncontents 1\nstray\ntopic 1 A\n", "line 4: only title"},
        {"topic without a number", "VORN HELP 1\ntitle T\ncontents 1\ntopic A\n", "line 4: a topic needs"},
        {"topic without a title", "VORN HELP 1\ntitle T\ncontents 1\ntopic 3\n", "line 4: a topic needs"},
        {"topic twice", "VORN HELP 1\ntitle T\ncontents 1\ntopic 1 A\ntopic 1 B\n", "line 5: topic 1 is there twice"},
        {"number too big", "VORN HELP 1\ntitle T\ncontents 1\ntopic 99999999999 A\n", "line 4: a topic needs"},
        {"jump to nowhere", "VORN HELP 1\ntitle T\ncontents 1\ntopic 1 A\n> 5 Five\n", "line 5: a jump to topic 5"},
        {"jump without text", "VORN HELP 1\ntitle T\ncontents 1\ntopic 1 A\n> 1\n", "line 5: a jump needs"},
    };
    for (const Row& row : rows) {
        std::string error;
        auto file = parse_help_file(row.text, error);
        EXPECT_FALSE(file) << row.name;
        // rfind with position 0 tries only the start of the string, so this is a prefix test: the
        // table holds the line number and the first words, and the rest of the message may vary.
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << row.name << ": " << error;
    }
}

TEST(HelpFile, TheFirstLineNamesTheFormatByItsNameOrItsFirstName) {
    struct Row {
        const char* first_line;
        bool read;
    };
    // The line must match exactly, case and spaces included; just one trailing CR is tolerated.
    // The WIN16 name goes with versions 1 and 2, the VORN name with 1 alone.
    const Row rows[] = {
        {"WIN16 HELP 2", true},  {"WIN16 HELP 2\r", true}, {"WIN16 HELP 1", true},   {"WIN16 HELP 1\r", true},
        {"VORN HELP 1", true},   {"VORN HELP 1\r", true},  {"WIN16 HELP 3", false},  {"VORN HELP 2", false},
        {"win16 help 1", false}, {"WIN16 HELP", false},     {"WIN16 HELP 1 x", false}, {" WIN16 HELP 1", false},
    };
    for (const Row& row : rows) {
        const std::string text = std::string(row.first_line) + "\ntitle T\ncontents 1\ntopic 1 A\nText.\n";
        std::string error;
        auto file = parse_help_file(text, error);
        EXPECT_EQ(file.has_value(), row.read) << row.first_line << ": " << error;
        if (file) {
            EXPECT_EQ(file->title, "T") << row.first_line;
            ASSERT_TRUE(file->find(1)) << row.first_line;
            EXPECT_EQ(file->find(1)->paragraphs.at(0).text, "Text.") << row.first_line;
        } else {
            EXPECT_EQ(error, "line 1: not a help file: the first line must be \"WIN16 HELP 2\"") << row.first_line;
        }
    }
}

// One body under each first line: version 2 takes its "keyword" lines as keywords, version 1
// (under either name) as the text they always were.
TEST(HelpFile, KeywordLinesAreKeywordsOnlyInVersion2) {
    const char body[] =
        "title T\ncontents 1\n"
        "topic 1 A\n"
        "keyword Passwords\n"
        "keyword screen savers, passwords\n"
        "keyword PASSWORDS\n"
        "Text.\n"
        "keyword\tspeed\n"
        "\\keyword as text\n"
        "keywords are not keyword lines\n";
    struct Row {
        const char* first_line;
        std::vector<std::string> keywords;
        std::vector<std::string> paragraphs;
    };
    // In version 2 the third keyword line adds nothing, because PASSWORDS differs from Passwords
    // only in case, and a comma does not split a keyword. The word needs a space after it: with a
    // tab, an "s" or a backslash in front the line stays text. The keyword lines themselves leave
    // no trace in the paragraph.
    const Row rows[] = {
        {"WIN16 HELP 2",
         {"Passwords", "screen savers, passwords"},
         {"Text. keyword\tspeed keyword as text keywords are not keyword lines"}},
        {"WIN16 HELP 1",
         {},
         {"keyword Passwords keyword screen savers, passwords keyword PASSWORDS Text. keyword\tspeed keyword as text "
          "keywords are not keyword lines"}},
        {"VORN HELP 1",
         {},
         {"keyword Passwords keyword screen savers, passwords keyword PASSWORDS Text. keyword\tspeed keyword as text "
          "keywords are not keyword lines"}},
    };
    for (const Row& row : rows) {
        std::string error;
        auto file = parse_help_file(std::string(row.first_line) + "\n" + body, error);
        ASSERT_TRUE(file) << row.first_line << ": " << error;
        const host::help::Topic& t = file->topics.at(0);
        EXPECT_EQ(t.keywords, row.keywords) << row.first_line;
        std::vector<std::string> texts;
        for (const auto& p : t.paragraphs) texts.push_back(p.text);
        EXPECT_EQ(texts, row.paragraphs) << row.first_line;
    }
    std::string error;
    // The space after "keyword" makes this a keyword line, so the missing text is an error instead
    // of the line being read as prose.
    EXPECT_FALSE(parse_help_file("WIN16 HELP 2\ntitle T\ncontents 1\ntopic 1 A\nkeyword \n", error));
    EXPECT_EQ(error, "line 5: a keyword needs a text");
    EXPECT_FALSE(parse_help_file("WIN16 HELP 2\ntitle T\ncontents 1\nkeyword k\ntopic 1 A\n", error));
    EXPECT_EQ(error, "line 4: only title, contents and topics may come before the first topic");
}

// The Search dialog's list: every keyword once whatever its case, sorted as lstrcmpi sorts,
// with the topics that have it in file order; and where typing puts the selection.
TEST(HelpFile, TheKeywordIndexAndTyping) {
    std::string error;
    // The topics stand in the order 5, 1, 3, so that file order can be told from numeric order,
    // and topic 3 has no keyword and must not appear in the index.
    auto file = parse_help_file(
        "WIN16 HELP 2\ntitle T\ncontents 1\n"
        "topic 5 Five\nkeyword speed\nkeyword Passwords\n"
        "topic 1 One\nkeyword passwords\nkeyword _under\nkeyword Screen savers\n"
        "topic 3 Three\n",
        error);
    ASSERT_TRUE(file) << error;
    auto index = host::help::keyword_index(*file);
    std::vector<std::string> words;
    for (const auto& e : index) words.push_back(e.word);
    // Letters compare as capitals: 'S' is 0x53 and '_' is 0x5F, so speed comes before _under.
    // Compared as small letters, 's' is 0x73 and the two would swap.
    EXPECT_EQ(words, (std::vector<std::string>{"Passwords", "Screen savers", "speed", "_under"}))
        << "the first spelling; '_' sorts after the capitals, as lstrcmpi sorts it";
    EXPECT_EQ(index.at(0).topics, (std::vector<uint32_t>{5, 1}));
    EXPECT_EQ(index.at(2).topics, (std::vector<uint32_t>{5}));
    struct Row {
        const char* typed;
        int selected;
    };
    // The expected entry is the first that does not sort before the typed text. "q" falls between
    // Passwords and Screen savers and gives 1, "speedy" comes after speed and gives 3, and "zz"
    // gives 3 too because 'Z' sorts before '_'.
    const Row rows[] = {
        {"", 0}, {"p", 0}, {"PASS", 0}, {"s", 1}, {"sp", 2}, {"SPEED", 2}, {"speedy", 3}, {"q", 1}, {"a", 0}, {"zz", 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(host::help::keyword_for_typed(index, row.typed), row.selected) << "typed \"" << row.typed << "\"";
    // With no keywords there is nothing to select, and callers must test for -1 before they use
    // the result as a subscript.
    EXPECT_EQ(host::help::keyword_for_typed({}, "a"), -1);
}

TEST(HelpFile, TheHostsOwnFileHasItsTopics) {
    // Read straight from the source tree in binary mode, without WinHelp's search. If it cannot be
    // opened, bytes stays empty and the checks below fail.
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/host/data/CONTROL.HLP", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("WIN16 HELP 2\n", 0), 0u) << "the host's file is written in the format's own name";
    std::string error;
    auto file = parse_help_file(bytes, error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->find(9000));
    EXPECT_EQ(file->find(9000)->title, "Screen Saver Passwords");
    ASSERT_TRUE(file->find(9100)) << "the desktop settings' topic";
    EXPECT_EQ(file->find(9100)->title, "Choosing a Screen Saver");
    EXPECT_TRUE(file->find(file->contents));
    // Search finds the password topic by its word, and a word two topics share offers both.
    auto index = host::help::keyword_index(*file);
    // A word that is not in the index still selects a neighbour, so a result of 0 or more proves
    // little by itself; the topic list compared below shows that the right keyword was found.
    int passwords = host::help::keyword_for_typed(index, "passwords");
    ASSERT_GE(passwords, 0);
    EXPECT_EQ(index[static_cast<size_t>(passwords)].topics, (std::vector<uint32_t>{9000}));
    int protect = host::help::keyword_for_typed(index, "Password Protected");
    ASSERT_GE(protect, 0);
    EXPECT_EQ(index[static_cast<size_t>(protect)].topics, (std::vector<uint32_t>{9000, 9001}));
}

// The asking windows need no behaviour of their own; they exist so that WinHelp has a window to
// act for.
LRESULT CALLBACK AskerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Declared ahead because asker_module exports it here while its body comes further down. Both
// unnamed namespaces in this source are the same one, so the two declarations name one function.
BOOL CALLBACK AskingProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM);
const test::TestModule asker_module({TEST_EXPORT(AskerProc), TEST_EXPORT(AskingProc)});

// A program window or two asking for help, on a fresh Windows directory.
class WinHelpTest : public testing::Test {
protected:
    WinHelpTest()
        : windir(test::make_temp_dir("vorn-help")), display({640, 480}, script),
          runtime(display, host::Presentation::Windowed) {
        setenv("WIN16_WINDIR", windir.c_str(), 1);
        runtime.set_module(asker_module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = AskerProc;
        wc.lpszClassName = "Asker";
        RegisterClass(&wc);
        asker = CreateWindow("Asker", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
    }
    // The help window has no owner in the program and is still open after a test that sends no
    // HELP_QUIT, so it is closed here while the runtime is alive.
    ~WinHelpTest() override {
        host::help::close_help_window(runtime);
        std::filesystem::remove_all(windir);
    }

    HWND help() { return host::help::help_window(runtime); }
    // The host's box on the screen, if one is up.
    HWND box() {
        // The help window is a host window as well, so it has to be excluded by its handle before
        // the first remaining host window can be taken for the box.
        for (HWND t : runtime.windows().top_level())
            if (t != help() && runtime.windows().is_host_window(t)) return t;
        return 0;
    }
    // Joins the texts of the box's children, each followed by "|", so that a test can look for a
    // phrase without knowing which child shows it. With no box up the result is empty.
    std::string box_text() {
        HWND b = box();
        host::Window* w = b ? runtime.windows().get(b) : nullptr;
        std::string all;
        if (w)
            for (HWND c : w->children) all += runtime.windows().get(c)->text + "|";
        return all;
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next WinHelp reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(windir / name) << text; }
    // Pumps messages until WM_QUIT makes GetMessage return 0. The quit is appended behind the
    // steps already in the script, so a test must queue its input before it calls this.
    void run() {
        script.wait(10).call([] { PostQuitMessage(0); });
        MSG m;
        while (GetMessage(&m, 0, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }

    std::filesystem::path windir;
    // The display is built on the script and the runtime on the display, so this order of
    // declaration matters for construction and, in reverse, for destruction.
    InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
    HWND asker = 0;
};

TEST_F(WinHelpTest, HelpContextOpensTheTopicAndQuitClosesItOnceNobodyNeedsIt) {
    EXPECT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000));
    HWND h = help();
    ASSERT_TRUE(h) << "the host's own CONTROL.HLP is found after the Windows directory";
    EXPECT_EQ(host::help::shown_topic(runtime), 9000u);
    EXPECT_TRUE(runtime.windows().is_host_window(h));
    EXPECT_EQ(GetParent(h), 0) << "owned by no window of the program";
    EXPECT_EQ(GetActiveWindow(), h);
    char caption[64] = {};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Control Panel Help");

    // A second window that asks for help, so that the first HELP_QUIT below does not yet leave the
    // help without users.
    HWND other = CreateWindow("Asker", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, 0);
    EXPECT_TRUE(WinHelp(other, "control.hlp", HELP_CONTEXT, 9001)) << "the name in any case";
    EXPECT_EQ(help(), h) << "the same window shows the new topic";
    EXPECT_EQ(host::help::shown_topic(runtime), 9001u);
    // Need is tracked by window: asker and other have both asked, so asker's quit leaves other and
    // the window stays, and other's quit then closes it.
    EXPECT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_QUIT, 0));
    EXPECT_EQ(help(), h) << "another window still needs it";
    // HELP_QUIT works without a file name; the window handle is enough to withdraw the need.
    EXPECT_TRUE(WinHelp(other, nullptr, HELP_QUIT, 0));
    EXPECT_EQ(help(), 0);
    // The handle itself must be dead, which shows that the window was destroyed and not merely
    // hidden.
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(IsWindow(asker));
}

// HELP_KEY: a keyword of one topic shows it; one that several topics share, or none has,
// brings Search up with it typed in and, when it is a keyword, its topics listed.
TEST_F(WinHelpTest, HelpKeyShowsTheKeywordsTopicOrSearchesForIt) {
    struct Row {
        const char* keyword;
        uint32_t shown;
        bool search_up;
        const char* typed;
        std::vector<std::string> topics;
    };
    // Topic 1 is where the Contents command leads, and it is what the help window shows behind
    // Search. "Password Protected" belongs to topics 9000 and 9001, so both titles are listed.
    // "spe" is only the beginning of a keyword, so it is typed in but lists no topics.
    const Row rows[] = {
        {"passwords", 9000, false, "", {}},
        {"SPEED OF THE SCREEN SAVER", 9001, false, "", {}},
        {"Password Protected", 1, true, "Password Protected", {"Screen Saver Passwords", "Setting Up a Screen Saver"}},
        {"spe", 1, true, "spe", {}},
    };
    for (const Row& row : rows) {
        // For HELP_KEY the last argument carries a pointer to the keyword text and not a topic
        // number, hence FARPTR; the call after the loop passes 0 there and is refused.
        ASSERT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_KEY, FARPTR(row.keyword))) << row.keyword;
        EXPECT_EQ(host::help::shown_topic(runtime), row.shown) << row.keyword;
        HWND search = host::help::help_dialog(runtime);
        EXPECT_EQ(search != 0, row.search_up) << row.keyword;
        if (search) {
            char typed[64] = {};
            // Control 100 holds the typed text and control 104 the list of topic titles.
            GetDlgItemText(search, 100, typed, sizeof typed);
            EXPECT_STREQ(typed, row.typed);
            std::vector<std::string> topics;
            HWND list = GetDlgItem(search, 104);
            for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
                char text[64] = {};
                SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), FARPTR(text));
                topics.push_back(text);
            }
            EXPECT_EQ(topics, row.topics) << row.keyword;
            EXPECT_EQ(GetActiveWindow(), search);
        }
        // Each row has to start without a help window, or the topic left by the row before could
        // pass for this row's result.
        host::help::close_help_window(runtime);
    }
    EXPECT_FALSE(WinHelp(asker, "CONTROL.HLP", HELP_KEY, 0)) << "no keyword";
}

TEST_F(WinHelpTest, AFileInTheWindowsDirectoryComesFirst) {
    // Its contents topic is 9000 where the host's own file has 1, so HELP_INDEX showing 9000
    // proves that the local file is the one in use.
    write("CONTROL.HLP", "VORN HELP 1\ntitle Local Help\ncontents 9000\ntopic 9000 Local\nOurs.\n");
    EXPECT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000));
    EXPECT_EQ(host::help::shown_path(runtime), (windir / "CONTROL.HLP").string());
    EXPECT_TRUE(WinHelp(asker, "CONTROL.HLP", HELP_INDEX, 0));
    EXPECT_EQ(host::help::shown_topic(runtime), 9000u);
    // A Windows path names the file in the Windows directory.
    EXPECT_TRUE(WinHelp(asker, "C:\\WINDOWS\\CONTROL.HLP", HELP_CONTEXT, 9000));
    EXPECT_EQ(host::help::shown_path(runtime), (windir / "CONTROL.HLP").string());
}

TEST_F(WinHelpTest, AFileThatCannotBeUsedGivesABoxThatWaitsForNobody) {
    write("BROKEN.HLP", "this is not a help file\n");
    // This one parses, but it has topic 1 alone, so asking for 9000 fails after the file has been
    // read.
    write("SHORT.HLP", "VORN HELP 1\ntitle T\ncontents 1\ntopic 1 A\n");
    // A directory has a name that can be found but no file behind it, which needs a message
    // different from the one for a missing file.
    std::filesystem::create_directory(windir / "FOLDER.HLP");
    struct Row {
        const char* file;
        DWORD topic;
        const char* says;
    };
    const Row rows[] = {
        {"NOSUCH.HLP", 1, "Cannot find the help file NOSUCH.HLP."},
        {"BROKEN.HLP", 1, "is damaged or is not a help file (line 1"},
        {"SHORT.HLP", 9000, "has no topic 9000."},
        {"FOLDER.HLP", 1, "is not a help file."},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(WinHelp(asker, row.file, HELP_CONTEXT, row.topic)) << row.file;
        // WinHelp has returned with the box still up.
        ASSERT_TRUE(box()) << row.file;
        EXPECT_NE(box_text().find(row.says), std::string::npos) << row.file << ": " << box_text();
        EXPECT_EQ(help(), 0) << row.file;
        EXPECT_EQ(GetActiveWindow(), box());
        // The old handle is kept because box() looks the box up afresh: after the second request
        // it would return the new one, and only the old handle can show that the first is gone.
        HWND first = box();
        WinHelp(asker, row.file, HELP_CONTEXT, row.topic);
        EXPECT_FALSE(IsWindow(first)) << row.file << ": asking again replaces the box";
        // Enter is handled once run pumps messages; it closes the second box, the one that
        // replaced the first.
        script.wait(10).key(VK_RETURN);
        run();
        EXPECT_EQ(box(), 0) << row.file << ": Enter closes the box";
        EXPECT_TRUE(IsWindow(asker));
    }
}

TEST_F(WinHelpTest, TheKeyboardJumpsScrollsAndGoesBack) {
    std::vector<uint32_t> topics;
    auto note = [&] { topics.push_back(host::help::shown_topic(runtime)); };
    // Starts at -1 so that the check for a position above 0 also fails if the callback never runs.
    int scrolled = -1;
    WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000);
    script.wait(10).key(VK_NEXT).wait(5).call([&] {
        // The scroll bar is a child control with id 21, so its position is read with SB_CTL from
        // its own handle, not from the help window.
        scrolled = GetScrollPos(GetDlgItem(help(), 21), SB_CTL);
    });
    // The topic's one jump, taken with Tab and Enter.
    script.key(VK_TAB).key(VK_RETURN).wait(5).call(note);
    // The letter goes between Alt down and Alt up, so it arrives as Alt+B. The jump went from 9000
    // to 9001, and Back returns to 9000.
    script.key_down(VK_MENU).key('B', 'b').key_up(VK_MENU).wait(5).call(note);  // Back
    script.key_down(VK_MENU).key('C', 'c').key_up(VK_MENU).wait(5).call(note);  // Contents
    script.key_down(VK_MENU).key(VK_F4).key_up(VK_MENU).wait(5);
    run();
    EXPECT_GT(scrolled, 0) << "Page Down scrolls a topic longer than the window";
    EXPECT_EQ(topics, (std::vector<uint32_t>{9001, 9000, 1}));
    EXPECT_EQ(help(), 0) << "Alt+F4 closes it";
}

TEST_F(WinHelpTest, TheHelpWindowAndTheHostsBoxCloseFromTheirSystemMenus) {
    WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000);
    ASSERT_TRUE(help());
    host::Window* w = runtime.windows().get(help());
    // The box at the caption's left end; the menu below it, Close its last line.
    script.wait(10).move_to(w->rect.left + 15, w->rect.top + 14).click().wait(10);
    script.call([this] {
        // The menu is the topmost window; the click goes in at once, where it came up.
        host::Rect menu = runtime.windows().get(runtime.windows().top_level().front())->rect;
        const int x = menu.left + 30, y = menu.bottom - 8;
        using host::InputKind;
        const host::InputEvent click[] = {{.kind = InputKind::MouseMove, .x = x, .y = y},
                                          {.kind = InputKind::ButtonDown, .x = x, .y = y},
                                          {.kind = InputKind::ButtonUp, .x = x, .y = y}};
        // Each push_front lands before the one pushed earlier, so the events go in backwards: up,
        // down, move leaves move, down, up at the head of the script, ahead of the waits and the
        // quit still queued.
        for (auto it = std::rbegin(click); it != std::rend(click); ++it) {
            host::InputScript::Step step;
            step.event = *it;
            script.steps().push_front(std::move(step));
        }
    });
    script.wait(10);
    run();
    EXPECT_EQ(help(), 0);
    EXPECT_TRUE(IsWindow(asker)) << "only the help window closes";

    EXPECT_FALSE(WinHelp(asker, "NOSUCH.HLP", HELP_CONTEXT, 1));
    ASSERT_TRUE(box());
    // Alt stays down for both keys: Alt+Space opens the system menu and C picks Close.
    script.wait(10).key_down(VK_MENU).key(VK_SPACE, ' ').key('C', 'c').key_up(VK_MENU).wait(10);
    run();
    EXPECT_EQ(box(), 0) << "Close from the menu of the box that says the file is missing";
    EXPECT_TRUE(IsWindow(asker));
}

TEST_F(WinHelpTest, TheHelpWindowAtTopic9000) {
    WinHelp(asker, "CONTROL.HLP", HELP_CONTEXT, 9000);
    // Any text but an empty one fails the check at the end, so a callback that never ran cannot
    // pass as a match.
    std::string result = "not compared";
    script.wait(10).call([&] {
        host::Rect r = runtime.windows().get(help())->rect;
        // Only the help window's rectangle is compared, so the asking window and the rest of the
        // screen have no part in the image.
        result = test::compare_golden("help-9000", display, r);
    });
    run();
    EXPECT_EQ(result, "");
}

}  // namespace

namespace {

// The "&H" in the Help button's caption is what lets Alt+H press it, and OK is the default button,
// which Enter would press if the dialog had the focus.
const DLGITEMTEMPLATE16 asking_items[] = {
    {IDOK, "BUTTON", "OK", 4, 4, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
    {204, "BUTTON", "&Help", 48, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE},
};
const DLGTEMPLATE16 asking = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 10, 10, 92, 22, "Asking",
                              8, "MS Sans Serif", asking_items, 2};
const RESOURCE16 asking_resources[] = {{RT_DIALOG, "ASKING", &asking}, {0, 0, 0}};

// Read at the moment Help or Cancel is pressed, so a script step can switch files while the dialog
// is running. It must be set before the dialog opens.
const char* g_help_file = nullptr;
// Points at a vector local to the test, which must set it back to null before that vector goes out
// of scope.
std::vector<std::string>* g_asked = nullptr;

BOOL CALLBACK AskingProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == 204) {
            // WinHelp returns here while its box or window is still up, so the dialog's own
            // message loop carries on and serves both.
            BOOL shown = WinHelp(hDlg, g_help_file, HELP_CONTEXT, 9000);
            if (g_asked) g_asked->push_back(shown ? "shown" : "refused");
        } else if (wParam == IDCANCEL) {
            // Sent with the same hDlg that asked for help, since the need is tracked by window,
            // and sent before EndDialog while that handle is still valid.
            WinHelp(hDlg, g_help_file, HELP_QUIT, 0);
            EndDialog(hDlg, 0);
        } else if (wParam == IDOK) {
            // OK ends with 1 and Cancel with 0, so the test's expected 0 also proves that the
            // Enter meant for the box did not press the dialog's default button.
            EndDialog(hDlg, 1);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

TEST_F(WinHelpTest, FromAModalDialogHelpAndItsBoxLeaveTheDialogWorking) {
    // The module was built without resources, so DialogBox can find "ASKING" only after this call.
    runtime.set_resources(asking_resources);
    std::vector<std::string> asked;
    g_asked = &asked;
    struct Seen {
        HWND help, box, active;
    };
    std::vector<Seen> seen;
    HWND dlg = 0;
    // The first note runs before any help is asked for, when the dialog is the active window, and
    // so it also captures the dialog's handle; later notes leave dlg alone.
    auto note = [&] {
        seen.push_back({help(), box(), GetActiveWindow()});
        if (!dlg) dlg = GetActiveWindow();
    };
    // A missing file: the box comes up over the running dialog, and Enter closes it.
    g_help_file = "NOSUCH.HLP";
    script.at(10).call(note).key_down(VK_MENU).key('H', 'h').key_up(VK_MENU).wait(5).call(note);
    script.key(VK_RETURN).wait(5).call(note);
    // The real file: the help window opens, takes the keys, and Alt+F4 closes it.
    script.call([] { g_help_file = "CONTROL.HLP"; });
    // The click on Help makes the help window active, so the Alt+F4 that follows goes to it and
    // not to the dialog.
    script.key_down(VK_MENU).key('H', 'h').key_up(VK_MENU).wait(5).call(note);
    script.key_down(VK_MENU).key(VK_F4).key_up(VK_MENU).wait(5).call(note);
    // Help again, then the dialog's Cancel tells the help it is no longer needed.
    script.key_down(VK_MENU).key('H', 'h').key_up(VK_MENU).wait(5).call(note);
    // A click on the dialog's caption brings it back in front of the help.
    script.move_to(40, 10).click().wait(5).call(note).key(VK_ESCAPE);
    EXPECT_EQ(DialogBox(0, "ASKING", asker, AskingProc), 0);
    g_asked = nullptr;
    EXPECT_EQ(asked, (std::vector<std::string>{"refused", "shown", "shown"}));
    // One entry for each note: seen[0] is the dialog alone, 1 and 2 the box up and closed, 3 and 4
    // the help up and closed, 5 the help again, and 6 after the caption click.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_TRUE(seen[1].box && seen[1].active != dlg) << "the box is up and active";
    EXPECT_TRUE(!seen[2].box && seen[2].active == dlg) << "closed, the dialog is active again";
    EXPECT_TRUE(seen[3].help && seen[3].active == seen[3].help) << "the help window is up and active";
    EXPECT_TRUE(!seen[4].help && seen[4].active == dlg) << "Alt+F4 closed the help, not the dialog";
    EXPECT_TRUE(seen[5].help);
    EXPECT_TRUE(seen[6].help && seen[6].active == dlg) << "a click on its caption activated the dialog";
    EXPECT_EQ(help(), 0) << "the dialog's HELP_QUIT closed it";
}
