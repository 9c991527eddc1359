// Private profiles (INI files). IniDocument is the pure part: it holds a file's bytes,
// answers lookups by the Windows rules and makes edits that change only the lines
// concerned, so everything else in the file (foreign sections, comments, spacing, line
// ends) comes back byte for byte. The file handling behind GetPrivateProfileString and
// friends is in profile_file.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view bytes);

    // The whole file as it would be written. A UTF-8 byte-order mark the file started with
    // is skipped for reading and written back in front.
    std::string bytes() const;

    // The line end new lines get: the file's first one, or CRLF (as Windows writes its own
    // INI files) when the file has none yet.
    const std::string& newline() const { return m_newline; }

    // The value of `key` in `section`, blanks around it removed and one pair of matching
    // quotes (double or single) taken off. Names compare case-insensitively, blanks around
    // them ignored; with duplicates the first section and the first key count.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // The section names in file order, as spelled in the file, each once.
    std::vector<std::string> sections() const;

    // The key names of `section` in file order, as spelled in the file, each once; nullopt
    // when the section is missing.
    std::optional<std::vector<std::string>> keys(std::string_view section) const;

    // Edits. Each returns true when the document changed. Call unsafe_edit() first: these
    // do not check the names again.
    // Sets `key` to `value`: an existing key's line becomes key=value (the file's spelling
    // of the key, the line's own line end); a new key goes after the last key line of its
    // section; a new section goes at the end with a blank line before it. A value that
    // would not read back as given (blanks at its ends, a pair of quotes around it) is
    // written inside double quotes, so value() always gives back exactly `value`.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key's lines from the section reads use, so a later read gives the default.
    bool remove_key(std::string_view section, std::string_view key);
    // Removes every section of that name: its header and all lines up to the next header.
    bool remove_section(std::string_view section);

    // Why writing these names would be unsafe (they would add or split lines, or not read
    // back as written), or an empty string when they are fine. A missing key or value is
    // the "delete" form and is not checked.
    static std::string unsafe_edit(std::string_view section, std::optional<std::string_view> key,
                                   std::optional<std::string_view> value);

private:
    struct Line {
        std::string text;    // without its line end
        std::string ending;  // "\r\n", "\n"; for the last line also "\r" or none
    };

    std::optional<size_t> find_section(std::string_view section) const;
    size_t section_end(size_t header) const;
    std::optional<size_t> find_key(size_t header, std::string_view key) const;
    // Gives a line that has no line end (or only a CR, at the end of the file) a whole one.
    void end_line(Line& line) const;
    void end_last_line();

    std::vector<Line> m_lines;
    bool m_byte_order_mark = false;
    std::string m_newline = "\r\n";
};

// Where a profile name leads: a name with '/' or '\\' is a path (backslashes read as
// slashes); a bare name is in the Windows directory, matched case-insensitively against the
// files already there, and otherwise spelled as given. Empty when there is no Windows
// directory at all (no WIN16_WINDIR and no home folder).
std::filesystem::path profile_path(std::string_view file_name);

}  // namespace host
