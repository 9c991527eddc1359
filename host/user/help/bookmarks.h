// The help window's bookmarks: named topics of one help file, kept for the user in the
// profile WINHELP.INI in the Windows directory, through the profile calls, so that they
// are written the way every profile is (atomically, keeping the rest of the file). The
// section is the help file's name in capitals; each line is "N=CONTEXT NAME", N a number
// that only tells the lines apart, in the order the bookmarks were defined.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::help {

constexpr char bookmark_profile[] = "WINHELP.INI";

struct Bookmark {
    std::string name;
    uint32_t topic = 0;

    bool operator==(const Bookmark&) const = default;
};

// The section that holds the bookmarks of the help file at `path`.
std::string bookmark_section(const std::string& path);

// The bookmarks of the file at `path`, in the order they were defined. Lines that do not
// read as a bookmark are passed over.
std::vector<Bookmark> read_bookmarks(const std::string& path);

// Adds a bookmark, or gives a new topic to the one of the same name (compared ignoring
// case). The name is taken without the blanks at its ends; an empty one is refused. False
// when the profile could not be written (GetProfileErrorText says why).
bool define_bookmark(const std::string& path, const Bookmark& bookmark);

// Removes the bookmark of that name; false when there is none or the profile could not be
// written.
bool delete_bookmark(const std::string& path, const std::string& name);

}  // namespace host::help
