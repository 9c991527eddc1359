/*
 * Keeps the bookmarks of a help file as lines of one profile section and reads them back. The
 * section comes from the file name alone, so help files of the same name in different directories
 * share their bookmarks. Reading, defining and deleting all go through read_lines, which pairs
 * each parsed bookmark with its key. Nothing is held between calls; each one reads the profile
 * again.
 */
#include "host/user/help/bookmarks.h"

#include <charconv>
#include <filesystem>

#include "host/kernel/strings.h"
#include "host/win16.h"

namespace host::help {

namespace {

// Room for the key names of a long list; a longer one is read as far as it fits.
constexpr int key_list_size = 16 * 1024;
constexpr int value_size = 512;

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// The key stays with the bookmark so that a change or a removal reaches the very line it was read
// from.
struct Line {
    std::string key;
    Bookmark bookmark;
};

std::vector<Line> read_lines(const std::string& section) {
    std::vector<Line> lines;
    std::string keys(key_list_size, '\0');
    // A null key asks for the names of all keys in the section, each ended by a NUL, with an empty
    // one closing the list; the loop below stops there.
    GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), key_list_size, bookmark_profile);
    for (const char* key = keys.c_str(); *key; key += std::char_traits<char>::length(key) + 1) {
        char value[value_size] = {};
        GetPrivateProfileString(section.c_str(), key, "", value, value_size, bookmark_profile);
        std::string_view v = value;
        uint32_t topic = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), topic);
        // A number, then a blank, must open the value: "12 Intro" gives topic 12 and "Intro",
        // while "12" and "x Intro" are skipped.
        if (ec != std::errc() || end == v.data() || end == v.data() + v.size() || *end != ' ') continue;
        std::string name = trimmed(v.substr(static_cast<size_t>(end - v.data())));
        if (name.empty()) continue;
        lines.push_back({key, {name, topic}});
    }
    return lines;
}

}  // namespace

std::string bookmark_section(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    for (char& c : name) c = ansi_upper_char(c);
    return name;
}

std::vector<Bookmark> read_bookmarks(const std::string& path) {
    std::vector<Bookmark> marks;
    for (Line& line : read_lines(bookmark_section(path))) marks.push_back(std::move(line.bookmark));
    return marks;
}

bool define_bookmark(const std::string& path, const Bookmark& bookmark) {
    const std::string name = trimmed(bookmark.name);
    if (name.empty()) return false;
    const std::string section = bookmark_section(path);
    const std::string value = std::to_string(bookmark.topic) + " " + name;
    unsigned long last = 0;
    // One pass looks for the name and for the highest numeric key. A known name keeps its key, and
    // so its place; a new one gets the next number, so keys 1, 2 and 5 lead to 6.
    for (const Line& line : read_lines(section)) {
        if (ansi_equal_nocase(line.bookmark.name, name))
            return WritePrivateProfileString(section.c_str(), line.key.c_str(), value.c_str(), bookmark_profile) != FALSE;
        unsigned long n = 0;
        auto [end, ec] = std::from_chars(line.key.data(), line.key.data() + line.key.size(), n);
        if (ec == std::errc() && end == line.key.data() + line.key.size() && n > last) last = n;
    }
    const std::string key = std::to_string(last + 1);
    return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), bookmark_profile) != FALSE;
}

bool delete_bookmark(const std::string& path, const std::string& name) {
    const std::string section = bookmark_section(path);
    // Writing a null value removes the key from the section.
    for (const Line& line : read_lines(section))
        if (ansi_equal_nocase(line.bookmark.name, trimmed(name)))
            return WritePrivateProfileString(section.c_str(), line.key.c_str(), nullptr, bookmark_profile) != FALSE;
    return false;
}

}  // namespace host::help
