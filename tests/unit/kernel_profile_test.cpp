// Private profiles: reading by the Windows rules, and writing that changes only the line
// concerned and replaces the file atomically.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/kernel/profile.h"
#include "host/runtime.h"
#include "host/win16.h"
#include "tests/support/in_child.h"

namespace fs = std::filesystem;

namespace {

// A fresh, empty Windows directory for one test, set through WIN16_WINDIR and taken away
// (with the old setting put back) afterwards.
class KernelProfile : public testing::Test {
protected:
    // GoogleTest builds the fixture, runtime included, before it calls SetUp, so WIN16_WINDIR
    // changes after m_runtime exists. The tests rely on the profile calls looking the folder up at
    // each call. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
        // string. An empty TMPDIR counts as unset and gives /tmp.
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vorn-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        m_root = pattern;
        // The Windows folder sits one level below the temporary root, so a test can put sibling
        // folders outside it and still have them removed with m_root.
        m_windir = m_root / "windows";
        ASSERT_TRUE(fs::create_directory(m_windir));
        if (const char* old = std::getenv("WIN16_WINDIR")) {
            // Copied into a string, because the pointer from getenv may stop being valid once
            // setenv changes the same variable.
            m_old_windir = old;
        }
        setenv("WIN16_WINDIR", m_windir.c_str(), 1);
    }

    void TearDown() override {
        // An unset variable and one set to an empty string are different states. The optional
        // keeps them apart, so the first is put back with unsetenv and the second with setenv.
        if (m_old_windir) {
            setenv("WIN16_WINDIR", m_old_windir->c_str(), 1);
        } else {
            unsetenv("WIN16_WINDIR");
        }
        std::error_code ec;
        // A folder without owner write permission could not be emptied, so full owner rights come
        // back before remove_all. Both calls take an error_code, so a folder that was not created
        // does not throw here.
        fs::permissions(m_windir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_root, ec);
    }

    // Binary mode keeps CR and LF bytes as given, and trunc drops whatever the file held. The
    // stream closes on return, so the bytes are in the file before the next profile call.
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream out(m_windir / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // A missing file gives an empty string, the same as an empty file. Tests that must tell the
    // two apart check listing() as well.
    std::string get(const std::string& name) const {
        std::ifstream in(m_windir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The folder's files, less the writers' lock files (".NAME.lock"), which stay once made.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_windir)) {
            const std::string name = entry.path().filename().string();
            if (!(name.front() == '.' && name.ends_with(".lock"))) {
                names.push_back(name);
            }
        }
        // Directory order is unspecified, so the names are sorted for comparison. The sort goes by
        // byte value, which puts "New.Ini" before "control.ini".
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
    fs::path m_windir;
    std::optional<std::string> m_old_windir;
    // The calls are a program's, made while its runtime runs: the runtime keeps why its last
    // write failed.
    host::InputScript m_script;
    // The display is built from m_script and the runtime from m_display. Members are constructed
    // in declaration order and destroyed in reverse, so these three must stay in this order.
    host::MemoryDisplay m_display{{64, 48}, m_script};
    host::Runtime m_runtime{m_display, host::Presentation::FullScreen};
};

// Reading, one row per rule. Every row reads section/key from TEST.INI holding `file`
// (nullptr: no file), with default "dflt" for strings and 77 for numbers.
struct ReadCase {
    int row;
    const char* file;
    const char* section;
    const char* key;
    // Must not exceed 64, the size of the buffer in the test that walks the table. It limits the
    // string read alone; the integer read is given no size.
    int size;  // buffer size given to GetPrivateProfileString
    const char* text;
    // Holds the low 16 bits of the parsed number: -5 is expected as 65536 - 5 = 65531, and 70000
    // as 70000 - 65536 = 4464.
    UINT number;
};

// An empty value differs from a value without digits: row 5 gives the default 77, row 4 gives 0.
// One matching pair of quotes is stripped and blanks inside it stay, so row 9 reads "  7  " as
// text and 0 as a number. A repeated key or section counts at its first place (rows 18 and 19). In
// row 20 a size of 4 leaves three characters and the NUL, while the number still comes from all of
// 123456: 123456 - 65536 = 57920.
const ReadCase kReadCases[] = {
    {1, nullptr, "Screen", "Speed", 64, "dflt", 77},
    {2, "[Other]\nSpeed=5\n", "Screen", "Speed", 64, "dflt", 77},
    {3, "[Screen]\nMode=5\n", "Screen", "Speed", 64, "dflt", 77},
    {4, "[Screen]\nSpeed=fast\n", "Screen", "Speed", 64, "fast", 0},
    {5, "[Screen]\nSpeed=\n", "Screen", "Speed", 64, "", 77},
    {6, "[Screen]\nSpeed=102abc\n", "Screen", "Speed", 64, "102abc", 102},
    {7, "[Screen]\nSpeed=-5\n", "Screen", "Speed", 64, "-5", 65531},
    {8, "[Screen]\n  Speed \t=   12  \t\n", "Screen", "Speed", 64, "12", 12},
    {9, "[Screen]\nSpeed=\"  7  \"\n", "Screen", "Speed", 64, "  7  ", 0},
    {10, "[Screen]\nSpeed='42'\n", "Screen", "Speed", 64, "42", 42},
    {11, "[Screen]\nSpeed=\"9'\n", "Screen", "Speed", 64, "\"9'", 0},
    {12, "[Screen]\nSpeed=\"\"x\"\"\n", "Screen", "Speed", 64, "\"x\"", 0},
    {13, "[sCrEeN]\nsPeEd=3\n", "SCREEN", "speed", 64, "3", 3},
    {14, "[  Screen  ]\nSpeed=4\n", " screen ", "  SPEED ", 64, "4", 4},
    {15, "[\xC4rger]\n\xE9t\xE9=6\n", "\xE4RGER", "\xC9T\xC9", 64, "6", 6},
    {16, "[Screen]\n;Speed=9\n  ; Speed=8\nSpeed=1\n", "Screen", "Speed", 64, "1", 1},
    {17, "[Screen]\r\nSpeed=8\r\n", "Screen", "Speed", 64, "8", 8},
    {18, "[Screen]\nSpeed=1\nSpeed=2\n", "Screen", "Speed", 64, "1", 1},
    {19, "[Screen]\nMode=1\n[Screen]\nSpeed=2\n", "Screen", "Speed", 64, "dflt", 77},
    {20, "[Screen]\nSpeed=123456\n", "Screen", "Speed", 4, "123", 57920},
    {21, "[Screen]\nSpeed=1\n", "Screen", "Speed", 1, "", 1},
    {22, nullptr, "Screen", "Speed", 3, "df", 77},
    {23, "Speed=1\n[Screen]\nMode=2\n", "Screen", "Speed", 64, "dflt", 77},
    {24, "[Screen]\nSpeed\nSpeed=6\n", "Screen", "Speed", 64, "6", 6},
    {25, "[Screen]\nSpeed=9", "Screen", "Speed", 64, "9", 9},
    {26, "[Screen]\nSpeed=70000\n", "Screen", "Speed", 64, "70000", 4464},
    {27, "[Screen]\nSpeed=-\n", "Screen", "Speed", 64, "-", 0},
    {28, "[Screen]\nSpeed=+5\n", "Screen", "Speed", 64, "+5", 0},
    {29, "[Screen]\nSpeed=\"\"\n", "Screen", "Speed", 64, "", 77},
    {30, "[Screen]\n\n\nSpeed=11\n", "Screen", "Speed", 64, "11", 11},
    {31, "[Screen]\nSpeed=a=b\n", "Screen", "Speed", 64, "a=b", 0},
    {32, "[Screen\nSpeed=12\n", "Screen", "Speed", 64, "12", 12},
    {33, "[Screen]\n[Next]\nSpeed=2\n", "Screen", "Speed", 64, "dflt", 77},
    // A UTF-8 byte-order mark before the first section does not hide it.
    {34, "\xEF\xBB\xBF[Screen]\r\nSpeed=5\r\n", "Screen", "Speed", 64, "5", 5},
    {35, "\xEF\xBB\xBF\r\n; note\r\n[Screen]\r\nSpeed=6\r\n", "Screen", "Speed", 64, "6", 6},
    {36, "[Screen]\r\nSpeed=\xEF\xBB\xBF" "7\r\n", "Screen", "Speed", 64, "\xEF\xBB\xBF" "7", 0},
    // A file that stops after a CR: the CR ends the line.
    {37, "[Screen]\nSpeed=9\r", "Screen", "Speed", 64, "9", 9},
};

TEST_F(KernelProfile, ReadingFollowsTheWindowsRules) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        // Rows share one file name, so the previous row's file has to go first, or a row with no
        // file would read it. Removing a missing file is not an error.
        fs::remove(m_windir / "TEST.INI");
        if (c.file != nullptr) {
            put("TEST.INI", c.file);
        }
        char buffer[64];
        // The '#' fill means that any NUL found in the buffer was put there by the call.
        std::memset(buffer, '#', sizeof buffer);
        const int count = GetPrivateProfileString(c.section, c.key, "dflt", buffer, c.size, "TEST.INI");
        EXPECT_EQ(std::string(buffer), c.text) << "row " << c.row;
        // The count is the length after cutting and leaves out the NUL. Row 22 has room for 3
        // bytes, so "dflt" becomes "df" and the count is 2.
        EXPECT_EQ(count, static_cast<int>(std::strlen(c.text))) << "row " << c.row;
        // Both calls read the same line, which shows where they part: in row 21 a size of 1 leaves
        // an empty string, yet the number is still 1.
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 77, "TEST.INI"), c.number) << "row " << c.row;
    }
}

TEST_F(KernelProfile, StringReadsWithNoRoomWriteNothing) {
    put("TEST.INI", "[Screen]\nSpeed=5\n");
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The key exists here, so a result of 0 comes from the size or the null buffer and not from a
    // failed lookup.
    EXPECT_EQ(GetPrivateProfileString("Screen", "Speed", "d", buffer, 0, "TEST.INI"), 0);
    EXPECT_EQ(GetPrivateProfileString("Screen", "Speed", "d", buffer, -3, "TEST.INI"), 0);
    EXPECT_EQ(GetPrivateProfileString("Screen", "Speed", "d", nullptr, 8, "TEST.INI"), 0);
    // The length is given explicitly because an untouched buffer holds no NUL to stop at.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(8, '#'));
}

TEST_F(KernelProfile, NullDefaultGivesEmptyString) {
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // The folder has no TEST.INI, so the call falls back to the default, and a null default acts
    // as an empty one: just the NUL is written.
    EXPECT_EQ(GetPrivateProfileString("Screen", "Speed", nullptr, buffer, sizeof buffer, "TEST.INI"), 0);
    EXPECT_EQ(buffer[0], '\0');
}

// key = NULL lists the section's key names, each ended by a NUL, the list by one more.
TEST_F(KernelProfile, NullKeyListsTheKeyNames) {
    // The section holds two traps: a commented-out key, which must not be listed, and "speed=9",
    // which repeats Speed in another case and must not be listed twice.
    put("TEST.INI", "[Other]\nx=1\n[Screen]\nSpeed=5\n; Hidden=1\nMode = 2\nspeed=9\n[Tail]\ny=2\n");
    struct ListCase {
        int row;
        const char* section;
        int size;
        // Built with an explicit length, since a plain C string would end at the first embedded
        // NUL.
        std::string list;  // the bytes expected, final NULs included
        int count;
    };
    // The count leaves out the closing NUL: "Speed" and "Mode" with a NUL each make 6 + 5 = 11,
    // and the list takes 12 bytes. With one byte less, row 3 cuts the last name to "Mod" and still
    // ends in two NULs, so the count is 11 - 2 = 9. A missing section gives an empty list, not the
    // "dflt" text.
    const ListCase cases[] = {
        {1, "screen", 32, std::string("Speed\0Mode\0\0", 12), 11},
        {2, "Screen", 12, std::string("Speed\0Mode\0\0", 12), 11},
        {3, "Screen", 11, std::string("Speed\0Mod\0\0", 11), 9},
        {4, "Screen", 2, std::string("\0\0", 2), 0},
        {5, "Missing", 8, std::string("\0\0", 2), 0},
    };
    for (const ListCase& c : cases) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        const int count = GetPrivateProfileString(c.section, nullptr, "dflt", buffer, c.size, "TEST.INI");
        EXPECT_EQ(count, c.count) << "row " << c.row;
        // Compares raw bytes over the whole list, including both final NULs, which a C string
        // comparison would not reach.
        EXPECT_EQ(std::string(buffer, c.list.size()), c.list) << "row " << c.row;
    }
}

// No cache: a value changed by hand while the program runs is seen at the next read.
TEST_F(KernelProfile, EveryReadSeesTheFileAsItIsNow) {
    put("TEST.INI", "[Screen]\nSpeed=5\n");
    EXPECT_EQ(GetPrivateProfileInt("Screen", "Speed", 0, "TEST.INI"), 5u);
    // The new content has the same length as the old, so a reader that looked at the file size
    // alone would miss the change.
    put("TEST.INI", "[Screen]\nSpeed=6\n");
    EXPECT_EQ(GetPrivateProfileInt("Screen", "Speed", 0, "TEST.INI"), 6u);
    fs::remove(m_windir / "TEST.INI");
    // With the file gone the default 0 comes back, not the 6 read just before.
    EXPECT_EQ(GetPrivateProfileInt("Screen", "Speed", 0, "TEST.INI"), 0u);
}

TEST_F(KernelProfile, BareNamesMatchAnExistingFileWhateverItsCase) {
    put("control.ini", "[Screen]\nSpeed=3\n");
    EXPECT_EQ(GetPrivateProfileInt("Screen", "Speed", 0, "CONTROL.INI"), 3u);
    ASSERT_TRUE(WritePrivateProfileString("Screen", "Speed", "4", "Control.Ini"));
    // A single entry proves that the write went into the existing file and did not create a second
    // one spelled "Control.Ini".
    EXPECT_EQ(listing(), std::vector<std::string>{"control.ini"});
    EXPECT_EQ(get("control.ini"), "[Screen]\nSpeed=4\n");
    // With no such file the name is created as the program spelled it.
    ASSERT_TRUE(WritePrivateProfileString("A", "b", "c", "New.Ini"));
    EXPECT_EQ(listing(), (std::vector<std::string>{"New.Ini", "control.ini"}));
}

TEST_F(KernelProfile, NamesWithASlashOrBackslashArePaths) {
    fs::create_directory(m_root / "elsewhere");
    // Mixes both separators: a Unix folder path followed by a backslash. The file must land inside
    // "elsewhere", not under a name that contains the backslash.
    const std::string dos = (m_root / "elsewhere").string() + "\\MY.INI";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", dos.c_str()));
    EXPECT_TRUE(fs::exists(m_root / "elsewhere" / "MY.INI"));
    // A name with a separator bypasses the Windows folder, so nothing may appear there.
    EXPECT_TRUE(listing().empty());
    char buffer[8];
    const std::string unix_path = (m_root / "elsewhere" / "MY.INI").string();
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, unix_path.c_str()), 1);
    EXPECT_STREQ(buffer, "v");
}

// A file with a foreign section, comments, blank lines, CRLF line ends and odd spacing.
const std::string kFixture =
    "; settings written by hand\r\n"
    "[Other]\r\n"
    "  Alpha =  1  \r\n"
    "Odd\tLine\r\n"
    "\r\n"
    "[Screen Saver.Vorn]\r\n"
    "; keep this comment\r\n"
    "Speed = 5\r\n"
    "   Mode=fast   \r\n"
    "\r\n"
    "\r\n"
    "[Tail]\r\n"
    "z=26\r\n";

// One edit and the exact bytes expected after it. A null value asks for the key to be deleted, and
// a null key for the whole section.
struct WriteCase {
    int row;
    const char* before;  // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// Replaces the first match only. If the searched text is absent the input comes back unchanged, so
// a misspelled pattern in a row would turn it into "the file stays as it was".
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string out = text;
    const size_t at = out.find(from);
    if (at != std::string::npos) {
        out.replace(at, from.size(), to);
    }
    return out;
}

TEST_F(KernelProfile, WritingChangesOnlyTheLineConcerned) {
    // Added lines follow the line ends already in the file, and a file that is new or empty gets
    // CRLF (rows 10 and 11). An unfinished last line is ended before anything is added after it
    // (rows 7 and 8), but replacing that line leaves it unfinished (row 9). A lone CR at the end
    // is completed with LF (rows 26 and 27). Deleting takes every match: row 14 removes both x and
    // X from [A], and row 16 removes both [A] and [a].
    const WriteCase cases[] = {
        // Replacing a key keeps the file's spelling of it and every other byte.
        {1, kFixture.c_str(), "screen saver.vorn", "SPEED", "9", replaced(kFixture, "Speed = 5\r\n", "Speed=9\r\n")},
        {2, kFixture.c_str(), "Screen Saver.Vorn", "mode", "slow", replaced(kFixture, "   Mode=fast   \r\n", "Mode=slow\r\n")},
        // A new key goes after the section's last key, before the blank lines.
        {3, kFixture.c_str(), "Screen Saver.Vorn", "Colour", "red",
         replaced(kFixture, "   Mode=fast   \r\n", "   Mode=fast   \r\nColour=red\r\n")},
        {4, "[A]\n[B]\nx=1\n", "a", "k", "v", "[A]\nk=v\n[B]\nx=1\n"},
        // A new section goes at the end, after one blank line.
        {5, kFixture.c_str(), "New", "k", "v", kFixture + "\r\n[New]\r\nk=v\r\n"},
        {6, "[A]\nx=1\n\n", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {7, "[A]\nx=1", "B", "k", "v", "[A]\nx=1\n\n[B]\nk=v\n"},
        {8, "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {9, "[A]\r\nx=1", "A", "x", "2", "[A]\r\nx=2"},
        {10, nullptr, "Screen", "Speed", "5", "[Screen]\r\nSpeed=5\r\n"},
        {11, "", "Screen", "Speed", "5", "[Screen]\r\nSpeed=5\r\n"},
        {12, "[A]\nx=1\n", "  B  ", "  k ", " v", "[A]\nx=1\n\n[B]\nk=\" v\"\n"},
        // value = NULL deletes the key's line.
        {13, kFixture.c_str(), "Screen Saver.Vorn", "Speed", nullptr, replaced(kFixture, "Speed = 5\r\n", "")},
        {14, "[A]\nx=1\nX=2\n[B]\nx=3\n", "A", "x", nullptr, "[A]\n[B]\nx=3\n"},
        // key = NULL deletes the section, header and lines, up to the next header.
        {15, kFixture.c_str(), "screen saver.vorn", nullptr, nullptr,
         replaced(kFixture, "[Screen Saver.Vorn]\r\n; keep this comment\r\nSpeed = 5\r\n   Mode=fast   \r\n\r\n\r\n", "")},
        {16, "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n", "A", nullptr, nullptr, "[B]\ny=2\n"},
        // Deleting what is not there changes nothing.
        {17, kFixture.c_str(), "Screen Saver.Vorn", "Missing", nullptr, kFixture},
        {18, kFixture.c_str(), "Missing", nullptr, nullptr, kFixture},
        // A byte-order mark stays in front of the file.
        {19, "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "2", "\xEF\xBB\xBF[A]\r\nx=2\r\n"},
        {20, "\xEF\xBB\xBF[A]\r\nx=1\r\n", "B", "y", "2", "\xEF\xBB\xBF[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {21, "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", nullptr, nullptr, "\xEF\xBB\xBF"},
        // Values that would not read back as given are put in double quotes.
        {22, "[A]\nx=1\n", "A", "x", "\"q\"", "[A]\nx=\"\"q\"\"\n"},
        {23, "[A]\nx=1\n", "A", "x", "'q'", "[A]\nx=\"'q'\"\n"},
        {24, "[A]\nx=1\n", "A", "x", "q ", "[A]\nx=\"q \"\n"},
        {25, "[A]\nx=1\n", "A", "x", "\"q", "[A]\nx=\"q\n"},
        {26, "[A]\nx=1\r", "B", "k", "v", "[A]\nx=1\r\n\n[B]\nk=v\n"},
        {27, "[A]\nx=1\r", "A", "y", "2", "[A]\nx=1\r\ny=2\n"},
    };
    for (const WriteCase& c : cases) {
        fs::remove(m_windir / "TEST.INI");
        if (c.before != nullptr) {
            put("TEST.INI", c.before);
        }
        // Deleting something that is not there also counts as success, so rows 17 and 18 expect
        // TRUE with the file unchanged.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "TEST.INI")) << "row " << c.row;
        EXPECT_EQ(get("TEST.INI"), c.after) << "row " << c.row;
        // Any temporary file left over from the replacement would show up here as a second name.
        EXPECT_EQ(listing(), std::vector<std::string>{"TEST.INI"}) << "row " << c.row;
    }
}

TEST_F(KernelProfile, DeletingFromAMissingFileCreatesNothing) {
    // Both forms of deletion succeed when there is no file, and neither may leave an empty
    // TEST.INI behind.
    EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, "TEST.INI"));
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, "TEST.INI"));
    EXPECT_TRUE(listing().empty());
}

// Every value comes back exactly as it was written, whether it makes a new section, a new
// key or replaces a value, and whatever the other keys around it hold.
TEST_F(KernelProfile, EveryValueReadsBackAsWritten) {
    // These press on the two things reading strips: blanks at the ends and one matching pair of
    // quotes. Mismatched quotes, lone quotes and text that looks like a comment, a header or a
    // second "=" must come through unchanged too. Each value must fit the 64-byte buffer below
    // with its NUL.
    const char* values[] = {
        "\"quoted\"", "'single'", "  lead", "trail  ", " both ", "\t\ttabs\t", "\" spaced \"", "  \"q\"  ", "a=b", "=",
        "==x==", "\xE4\xF6\xFC\xA0\xFF", " \xA0 ", "", " ", "   ", "\"", "'", "\"\"", "''", "\"\"\"\"", "\"x'", "'x\"",
        ";semi", "[br]", "x\"", "\"x", "\"'x'\"", "key=value=more",
    };
    // The three starting files take the three ways a write can go: a new section, a replaced
    // value, and a new key in an existing section.
    for (const std::string before : {"", "[S]\r\nk=old\r\nnext=2\r\n", "[S]\r\nnext=2\r\n"}) {
        for (const char* value : values) {
            SCOPED_TRACE(testing::Message() << "value [" << value << "] into [" << before << "]");
            put("TEST.INI", before);
            ASSERT_TRUE(WritePrivateProfileString("S", "k", value, "TEST.INI"));
            char buffer[64];
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(GetPrivateProfileString("S", "k", "dflt", buffer, sizeof buffer, "TEST.INI"),
                      static_cast<int>(std::strlen(value)));
            EXPECT_EQ(std::string(buffer), value);
            if (before.find("next") != std::string::npos) {
                // An unmatched quote written into k must not affect how the following line is
                // read.
                EXPECT_EQ(GetPrivateProfileInt("S", "next", 0, "TEST.INI"), 2u);
            }
            // Written a second time, the same value changes nothing.
            const std::string once = get("TEST.INI");
            ASSERT_TRUE(WritePrivateProfileString("S", "k", value, "TEST.INI"));
            // Quoting must not build up: "quoted" with its own quotes is stored with a second pair
            // around it, and writing it again must not add a third.
            EXPECT_EQ(get("TEST.INI"), once);
        }
    }
}

TEST_F(KernelProfile, WhatIsWrittenReadsBack) {
    ASSERT_TRUE(WritePrivateProfileString("Screen", "Password", "se cret", "TEST.INI"));
    ASSERT_TRUE(WritePrivateProfileString("Screen", "Speed", "12", "TEST.INI"));
    char buffer[16];
    // The count 7 is the length of "se cret" with its inner blank. The value also has to survive
    // the second write, which adds a key to the same section.
    EXPECT_EQ(GetPrivateProfileString("SCREEN", "password", "", buffer, sizeof buffer, "TEST.INI"), 7);
    EXPECT_STREQ(buffer, "se cret");
    EXPECT_EQ(GetPrivateProfileInt("screen", "SPEED", 0, "TEST.INI"), 12u);
}

// Names or values that would add, split or hide lines are refused and the file is left
// as it was.
TEST_F(KernelProfile, RefusesWritesThatWouldInjectLines) {
    struct RefusedCase {
        int row;
        const char* section;
        const char* key;
        const char* value;
    };
    // Each name would change meaning once on disk. Key "a=b" with value 5 would become "a=b=5" and
    // read back as key a, ";Hidden" would become a comment, and "[Evil" would be taken for a
    // header even without its closing bracket. Rows 5 and 7 show that deletions go through the
    // same checks, and row 14 that a section of blanks counts as empty.
    const RefusedCase cases[] = {
        {1, "Screen", "Speed", "5\r\n[Evil]\r\nx=1"},
        {2, "Screen", "Speed", "5\n"},
        {3, "Screen", "Speed", "5\r"},
        {4, "Screen", "Sp\reed", "5"},
        {5, "Screen", "Sp\need", nullptr},
        {6, "Scr\neen", "Speed", "5"},
        {7, "Scr\reen", nullptr, nullptr},
        {8, "Screen", "a=b", "5"},
        {9, "Screen", "[Evil]", "5"},
        {10, "Screen", "  [Evil", "5"},
        {11, "Screen", ";Hidden", "5"},
        {12, "Scr]een", "Speed", "5"},
        {13, "", "Speed", "5"},
        {14, "   ", "Speed", "5"},
        {15, "Screen", "", "5"},
        {16, nullptr, "Speed", "5"},
        {17, "Screen", "\xEF\xBB\xBFSpeed", "5"},
    };
    put("TEST.INI", kFixture);
    for (const RefusedCase& c : cases) {
        // Captured just to keep the reports of these expected refusals out of the test output; the
        // text is dropped.
        testing::internal::CaptureStderr();
        const BOOL written = WritePrivateProfileString(c.section, c.key, c.value, "TEST.INI");
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written) << "row " << c.row;
        EXPECT_EQ(get("TEST.INI"), kFixture) << "row " << c.row;
    }
    EXPECT_EQ(listing(), std::vector<std::string>{"TEST.INI"});
}

TEST_F(KernelProfile, IniDocumentRefusesNulInNames) {
    using namespace std::string_literals;
    // The profile calls take C strings, which end at the first NUL, so this check is reached
    // through IniDocument itself. The s suffix keeps the bytes after the NUL in the string. The
    // result is empty when the edit is acceptable, as the last line shows.
    EXPECT_FALSE(host::IniDocument::unsafe_edit("Scr\0een"s, "k", "v").empty());
    EXPECT_FALSE(host::IniDocument::unsafe_edit("Screen", "k\0x"s, "v").empty());
    EXPECT_FALSE(host::IniDocument::unsafe_edit("Screen", "k", "v\0x"s).empty());
    EXPECT_TRUE(host::IniDocument::unsafe_edit("Screen", "k", "v").empty());
}

TEST_F(KernelProfile, CreatesTheWindowsDirectory) {
    // Two levels are missing, so creating just the last folder would not be enough.
    const fs::path deeper = m_root / "not" / "yet";
    setenv("WIN16_WINDIR", deeper.c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "CONTROL.INI"));
    std::ifstream in(deeper / "CONTROL.INI", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[S]\r\nk=v\r\n");
}

TEST_F(KernelProfile, ReplacementKeepsPermissionsAndFollowsLinks) {
    fs::create_directory(m_root / "dotfiles");
    const fs::path real = m_root / "dotfiles" / "control.ini";
    {
        std::ofstream out(real, std::ios::binary);
        // The inner block closes the stream, so the content is in the file before the mode is set
        // and the profile is written.
        out << "[S]\nk=1\n";
    }
    // 0640 differs from the 0644 that a new file commonly gets, so the check below can notice a
    // replacement that did not take over the old mode. chmod is not affected by the umask.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    fs::create_symlink(real, m_windir / "CONTROL.INI");

    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "CONTROL.INI"));
    // Renaming a new file over the link itself would turn it into a regular file and leave the
    // real one with its old content.
    EXPECT_TRUE(fs::is_symlink(m_windir / "CONTROL.INI"));
    std::ifstream in(real, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[S]\nk=2\n");
    struct stat info{};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission, set-id
    // and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(), std::vector<std::string>{"CONTROL.INI"});
    // The writers' lock is beside the file the link leads to, where every writer finds it.
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(m_root / "dotfiles")) {
        beside.push_back(entry.path().filename().string());
    }
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{".control.ini.lock", "control.ini"}));
}

// A write that cannot be made returns FALSE, says why in one line and leaves nothing
// behind. This one fails even for root: the folder of the path does not exist.
TEST_F(KernelProfile, FailedWriteReportsOneLine) {
    // This folder is named by an explicit path, and such a folder is not created on demand, unlike
    // the Windows folder in CreatesTheWindowsDirectory.
    const std::string path = (m_root / "missing" / "TEST.INI").string();
    testing::internal::CaptureStderr();
    const BOOL written = WritePrivateProfileString("S", "k", "v", path.c_str());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    // Compared with strerror's own text, so the test does not depend on how the platform words the
    // error.
    EXPECT_NE(said.find(std::strerror(ENOENT)), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(m_root / "missing"));
}

// Root writes into read-only folders, so the write is tried as an ordinary user.
TEST_F(KernelProfile, ReadOnlyFolderLeavesTheOldFileIntact) {
    put("TEST.INI", kFixture);
    // The lambda must return true for success. It gives up early when privileges cannot be
    // dropped, because root would be able to write and the test would prove nothing.
    test::expect_in_child("a write into a read-only folder", [&] {
        if (!test::become_unprivileged(m_root)) return false;
        // Mode 0500 still allows the file to be found and read, but no entry can be created or
        // renamed in the folder, which is what replacing a file needs.
        EXPECT_EQ(chmod(m_windir.c_str(), 0500), 0);
        testing::internal::CaptureStderr();
        const BOOL written = WritePrivateProfileString("Screen Saver.Vorn", "Speed", "9", "TEST.INI");
        const std::string said = testing::internal::GetCapturedStderr();
        // Write permission comes back as soon as the call is over, so that a failed check below
        // does not leave a locked folder behind.
        chmod(m_windir.c_str(), 0700);
        EXPECT_FALSE(written);
        EXPECT_EQ(get("TEST.INI"), kFixture);
        EXPECT_EQ(listing(), std::vector<std::string>{"TEST.INI"});
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("TEST.INI"), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(EACCES)), std::string::npos) << said;
        // A failed EXPECT does not end the lambda, so the failures recorded so far are turned into
        // its result here.
        return !testing::Test::HasFailure();
    });
}

}  // namespace

namespace {

// Fetches the current error text and checks that the returned count matches it. The path and
// reason together must fit in 511 characters, or the tests that compare the end of the text would
// see it cut. EXPECT is used because ASSERT cannot appear in a function that returns a value.
std::string profile_error_text() {
    char buffer[512];
    std::memset(buffer, '#', sizeof buffer);
    const int count = GetProfileErrorText(buffer, sizeof buffer);
    EXPECT_EQ(count, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

// GetProfileErrorText tells why the last write failed, as "<full path>: <reason>", and is
// empty again once a write succeeds.
TEST_F(KernelProfile, ErrorTextNamesThePathAndTheReason) {
    const std::string path = (m_windir / "CONTROL.INI").string();
    struct FailCase {
        int row;
        const char* section;
        const char* key;
        const char* value;
        const char* file;
        std::string expected;  // what the text starts with
        std::string reason;    // what it ends with
    };
    // Rows 1 to 3 fail because a folder stands where the file should be, and deletions report that
    // just as writes do. Rows 4 and 5 are refused for their arguments, yet the text still begins
    // with the full path. Rows 6 and 7 have no path to name, so their prefix is empty.
    const FailCase cases[] = {
        {1, "S", "k", "v", "CONTROL.INI", path + ": ", std::strerror(EISDIR)},
        {2, "S", "k", nullptr, "CONTROL.INI", path + ": ", std::strerror(EISDIR)},
        {3, "S", nullptr, nullptr, "CONTROL.INI", path + ": ", std::strerror(EISDIR)},
        {4, "S", "k", "a\nb", "CONTROL.INI", path + ": ", "the value contains a line break or NUL"},
        {5, nullptr, "k", "v", "CONTROL.INI", path + ": ", "no section was given"},
        {6, "S", "k", "v", "", "", "no file name was given"},
        {7, "S", "k", "v", nullptr, "", "no file name was given"},
    };
    // Must exist before the first row, since it is what makes opening CONTROL.INI fail with
    // EISDIR, even for root.
    ASSERT_TRUE(fs::create_directory(m_windir / "CONTROL.INI"));
    for (const FailCase& c : cases) {
        testing::internal::CaptureStderr();
        const BOOL written = WritePrivateProfileString(c.section, c.key, c.value, c.file);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written) << "row " << c.row;
        const std::string text = profile_error_text();
        // rfind with position 0 tries a match at the very start only, which makes it a prefix
        // test. An empty prefix matches any text.
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << "row " << c.row << ": " << text;
        // The size is compared first because the subtraction is unsigned: a text shorter than the
        // reason would wrap to a huge position, and compare would throw.
        EXPECT_TRUE(text.size() >= c.reason.size() && text.compare(text.size() - c.reason.size(), c.reason.size(), c.reason) == 0)
            << "row " << c.row << ": " << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << "row " << c.row;
        // The line on stderr must contain the same text that the program can ask for, so the two
        // reports cannot drift apart.
        EXPECT_NE(said.find(text), std::string::npos) << "row " << c.row << ": " << said;
    }
}

TEST_F(KernelProfile, ErrorTextIsCutToTheBufferAndClearedBySuccess) {
    ASSERT_TRUE(fs::create_directory(m_windir / "CONTROL.INI"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "CONTROL.INI"));
    testing::internal::GetCapturedStderr();
    const std::string full = (m_windir / "CONTROL.INI").string() + ": " + std::strerror(EISDIR);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // A buffer of 8 takes the first 7 characters and the NUL, and the count is the cut length, not
    // the full one.
    EXPECT_EQ(GetProfileErrorText(buffer, 8), 7);
    EXPECT_EQ(std::string(buffer), full.substr(0, 7));
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetProfileErrorText(buffer, 1), 0);
    EXPECT_EQ(buffer[0], '\0');
    // With a size of 1 just the NUL fits; the byte after it must keep its fill.
    EXPECT_EQ(buffer[1], '#');
    EXPECT_EQ(GetProfileErrorText(buffer, 0), 0);
    EXPECT_EQ(GetProfileErrorText(nullptr, 8), 0);
    // Reading the text does not use it up: after four reads that were cut or had no room, the
    // whole message is still there.
    EXPECT_EQ(profile_error_text(), full);

    // A write that changes nothing still succeeds, and so does the cache flush.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "OTHER.INI"));
    EXPECT_EQ(profile_error_text(), "");
    // The error is set again before each success, so each check that follows proves that this
    // particular success cleared it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "CONTROL.INI"));
    testing::internal::GetCapturedStderr();
    // OTHER.INI already holds this value from the write above, so this is the write that changes
    // nothing.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "OTHER.INI"));
    EXPECT_EQ(profile_error_text(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "CONTROL.INI"));
    testing::internal::GetCapturedStderr();
    // With section, key and value all null nothing is written, so the call succeeds although
    // CONTROL.INI is still a folder.
    ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "CONTROL.INI"));
    EXPECT_EQ(profile_error_text(), "");
}

}  // namespace
