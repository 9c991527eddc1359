/*
 * Recognises a sole --help or --version argument and builds the text that answers it. The texts
 * are returned as strings, so printing them is left to the caller. Both draw on the program's
 * module: its version resource is looked up first, and its strings, converted from ANSI to UTF-8,
 * give the description, with the module's own description as the fallback. The help text then goes
 * through a small word wrapper that keeps option names and their explanations in two columns.
 * Nothing is kept between calls, and the program's lpModule must not be null.
 */
#include "host/entry_options.h"

#include <sstream>

#include "host/kernel/module_image.h"
#include "host/text/ansi.h"

namespace host {

namespace {

// Walks the resource list up to the entry whose lpszName is null, which ends it. Type and name
// must both match; a module with no list or no such entry gives nullptr, which callers have to
// expect.
const VERSIONINFO16* version_info(const MODULEDEF16& module) {
    const ResourceId version = ResourceId::of(RT_VERSION);
    const ResourceId first = ResourceId::of(MAKEINTRESOURCE(VS_VERSION_INFO));
    for (const RESOURCE16* r = module.lpResources; r && r->lpszName; ++r) {
        if (ResourceId::of(r->lpszType) == version && ResourceId::of(r->lpszName) == first)
            return static_cast<const VERSIONINFO16*>(r->lpData);
    }
    return nullptr;
}

// A string of the version block's table, in UTF-8; empty when it has none of that key.
std::string version_string(const VERSIONINFO16* info, const std::string& key) {
    if (!info) return {};
    // A null key ends the table. The comparison is case-sensitive, and a matching key with a null
    // value is passed over, so a later duplicate can still answer.
    for (const VERSIONSTRING16* s = info->lpStrings; s && s->lpszKey; ++s) {
        if (key == s->lpszKey && s->lpszValue) return text::utf8_of_ansi(s->lpszValue);
    }
    return {};
}

// The null check comes first because a std::string cannot be made from a null pointer.
std::string text_of(LPCSTR ansi) { return ansi ? text::utf8_of_ansi(ansi) : std::string(); }

// The program as people know it: its version block's description, else its module's.
std::string described(const PROGRAM16& program) {
    std::string description = version_string(version_info(*program.lpModule), "FileDescription");
    // An empty FileDescription counts as a missing one.
    if (description.empty()) description = text_of(program.lpModule->lpszDescription);
    return description;
}

// `words` filled into lines of at most 79 columns, the first going on from `first_column`
// and the others indented by `indent`; a word longer than a line keeps a line of its own.
std::string wrapped(const std::string& words, size_t indent, size_t first_column = 0) {
    constexpr size_t width = 79;
    std::istringstream in(words);
    std::string text, word;
    size_t column = first_column;
    bool line_empty = true;
    while (in >> word) {
        // The 1 is the space before the word: at column 70 a word of 8 ends at 79 and stays, one
        // of 9 moves down. Lengths are in bytes of UTF-8. The first word of a line is exempt, so
        // an overlong word cannot cause endless breaks.
        if (!line_empty && column + 1 + word.size() > width) {
            text += '\n';
            text.append(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        line_empty = false;
    }
    return text + "\n";
}

// One option of the list: its names, and what it does in a column of its own.
std::string option(const std::string& names, const std::string& what) {
    constexpr size_t column = 17;
    std::string line = "  " + names;
    // At least one space must separate names from text. "-root, --root" makes 15 characters with
    // its indent and shares the line; "-window-id ID, --window-id ID" makes 31, so its text starts
    // on the next line.
    if (line.size() + 1 > column) return line + "\n" + std::string(column, ' ') + wrapped(what, column, column);
    line.resize(column, ' ');
    return line + wrapped(what, column, column);
}

std::string module_name_of(const PROGRAM16& program) {
    const std::string name = text_of(program.lpModule->lpszName);
    return name.empty() ? "win16" : name;
}

}  // namespace

EntryOption entry_option(const std::vector<std::string>& args) {
    // With a second word present, as in "--help me", both belong to the program's tail.
    if (args.size() != 1) return EntryOption::None;
    if (args[0] == "--help") return EntryOption::Help;
    if (args[0] == "--version") return EntryOption::Version;
    return EntryOption::None;
}

std::string usage_text(const PROGRAM16& program, const std::string& run_as, const std::string& windows_directory) {
    // A null or empty saver tail means the program is no screen saver, and the saver lines are
    // left out.
    const bool saver = program.lpszSaverTail && *program.lpszSaverTail;
    std::string text = "Usage: " + run_as + " [TAIL]\n";
    if (saver) text += "       " + run_as + " -root | --root | -window-id ID | --window-id ID\n";
    text += "       " + run_as + " --help | --version\n";
    text += wrapped("Runs the Windows 3.1 program \"" + described(program) + "\" (module " + module_name_of(program) +
                        ") on the Win16 host, with TAIL, the words after the name, as its command tail, which "
                        "is the program's own to read.",
                    0);
    if (saver) {
        text += option(text_of(program.lpszSaverTail), "runs it as a screen saver, as a desktop starts one");
        text += option("-root, --root",
                       "runs it as a screen saver in a saver framework's window (xscreensaver's): the one "
                       "XSCREENSAVER_WINDOW names, else the root window");
        text += option("-window-id ID, --window-id ID",
                       "the same in the X window ID (decimal, or hexadecimal after 0x)");
    }
    text += option("--help", "shows this and ends");
    text += option("--version", "shows the version and ends");
    text += wrapped("Its settings are in the Windows directory, " + windows_directory +
                        " (WIN16_WINDIR names another). WIN16_SCREEN=full gives it the real screen, "
                        "WIN16_SCREEN=WIDTHxHEIGHT a desktop of that size in a window.",
                    0);
    return text;
}

std::string version_text(const PROGRAM16& program, const std::string& run_as) {
    const VERSIONINFO16* info = version_info(*program.lpModule);
    std::string text = run_as;
    if (info) {
        for (int i = 0; i < 4; ++i) {
            text += i == 0 ? ' ' : '.';
            text += std::to_string(info->wFileVersion[i]);
        }
    } else {
        text += " (its module carries no version block)";
    }
    text += '\n';
    text += described(program) + " (module " + module_name_of(program) + ")\n";
    // `info` may be null here; version_string then returns an empty string and the line is
    // dropped.
    const std::string copyright = version_string(info, "LegalCopyright");
    if (!copyright.empty()) text += copyright + "\n";
    return text;
}

}  // namespace host
