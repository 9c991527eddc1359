// The process entry's own two options: which command lines are --help and --version, and
// what they print for a screen saver and for a program that is none, from the program's own
// module and version block.
#include <gtest/gtest.h>

#include <sstream>

#include "host/entry_options.h"

namespace {

const VERSIONSTRING16 kStrings[] = {
    {"FileDescription", "Fixture Saver"},
    {"LegalCopyright", "Copyright \251 Fixture 1993"},
    {nullptr, nullptr},
};
// The first four numbers are the ones --version prints, as 2.4.6.8. The string "040904E4" joins
// the language 0409 and the code page 04E4, which the last two fields repeat as numbers.
const VERSIONINFO16 kVersion = {{2, 4, 6, 8}, {3, 1, 0, 0}, 0, 0, 0, 0, 0, "040904E4", kStrings, 0x0409, 0x04E4};
const RESOURCE16 kSaverResources[] = {{RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO), &kVersion}, {nullptr, nullptr, nullptr}};
const MODULEDEF16 kSaverModule = {"fixsave", "SCRNSAVE: Fixture", 0, 0, 0, 0, 0, nullptr, kSaverResources};
// "-S" is the request that the help text has to show; a row below checks that "/s" is not printed
// in its place.
const PROGRAM16 kSaver = {&kSaverModule, nullptr, nullptr, "-S"};

// A program that is no screen saver and carries no version block, as a settings program may.
const MODULEDEF16 kSettingsModule = {"fixset", "Fixture settings", 0, 0, 0, 0, 0, nullptr, nullptr};
// With no resources at all, the texts must take the program's name from the module's description.
const PROGRAM16 kSettings = {&kSettingsModule, nullptr, nullptr, nullptr};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(EntryOptions, OnlyTheWholeCommandLineIsAnOption) {
    const struct {
        // Exactly one argument, spelled as given, is an option. A second argument on either side,
        // capitals or a trailing "=" make it None, and so does an empty command line.
        std::vector<std::string> args;
        host::EntryOption option;
    } cases[] = {
        {{"--help"}, host::EntryOption::Help},
        {{"--version"}, host::EntryOption::Version},
        {{}, host::EntryOption::None},
        {{"/s"}, host::EntryOption::None},
        {{"-h"}, host::EntryOption::None},
        {{"--HELP"}, host::EntryOption::None},
        {{"--help", "/s"}, host::EntryOption::None},
        {{"/s", "--version"}, host::EntryOption::None},
        {{"--version="}, host::EntryOption::None},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(host::entry_option(cases[i].args), cases[i].option) << "row " << i;
}

TEST(EntryOptions, HelpNamesTheProgramAndOnlyASaverGetsTheSaverRequests) {
    const std::string saver = host::usage_text(kSaver, "fix-saver", "/home/u/.config/fixsave");
    const std::string settings = host::usage_text(kSettings, "fix-settings", "/home/u/.config/fixset");
    const struct {
        // Refers to one of the two strings above, which outlive the table.
        const std::string& text;
        const char* part;
        // False where the part must not appear: the settings program's help may not mention
        // "-root" or a screen saver.
        bool present;
    } cases[] = {
        {saver, "Usage: fix-saver [TAIL]\n", true},
        {saver, "       fix-saver -root | --root | -window-id ID | --window-id ID\n", true},
        {saver, "\"Fixture Saver\" (module fixsave)", true},
        {saver, "\n  -S             runs it as a screen saver", true},
        {saver, "/s", false},
        {saver, "XSCREENSAVER_WINDOW", true},
        {saver, "/home/u/.config/fixsave", true},
        {settings, "Usage: fix-settings [TAIL]\n", true},
        {settings, "       fix-settings --help | --version\n", true},
        {settings, "\"Fixture settings\" (module fixset)", true},
        {settings, "-root", false},
        {settings, "screen saver", false},
        {settings, "/home/u/.config/fixset", true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(has(cases[i].text, cases[i].part), cases[i].present) << "row " << i << ":\n" << cases[i].text;
}

TEST(EntryOptions, HelpFitsATerminalAndKeepsALongFolderWhole) {
    // 6 + 90 + 16 characters make a folder of 112, too long for any line of 79, so the text can't
    // avoid the case.
    const std::string folder = "/home/" + std::string(90, 'u') + "/.config/fixsave";
    const std::string text = host::usage_text(kSaver, "fix-saver", folder);
    // The newlines on both sides require the folder to stand unbroken on a line of its own.
    EXPECT_TRUE(has(text, "\n" + folder + "\n")) << text;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // That line is the one exception to the width limit.
        if (has(line, folder)) continue;
        EXPECT_LE(line.size(), 79u) << line;
        // The test for an empty line comes first because back() must not be called on an empty
        // string.
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank: " << line;
    }
}

TEST(EntryOptions, VersionComesFromTheVersionBlockOrSaysThereIsNone) {
    // The ANSI byte 0xA9 of the version block has to come out as the Unicode sign U+00A9. The name
    // is the block's FileDescription and not the module's "SCRNSAVE: Fixture".
    EXPECT_EQ(host::version_text(kSaver, "fix-saver"),
              "fix-saver 2.4.6.8\nFixture Saver (module fixsave)\nCopyright \u00A9 Fixture 1993\n");
    EXPECT_EQ(host::version_text(kSettings, "fix-settings"),
              "fix-settings (its module carries no version block)\nFixture settings (module fixset)\n");
}

}  // namespace
