// The host's help files: a text format of our own (docs/help-files.md), read whole and
// checked before anything is shown. A file holds a title, the number of its contents topic
// and its topics, each with a context number, a title and paragraphs of text or jumps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::help {

struct Paragraph {
    std::string text;              // ANSI, one line to be wrapped
    std::optional<uint32_t> jump;  // a jump to this topic, shown as a link
};

struct Topic {
    uint32_t context = 0;
    std::string title;
    std::vector<Paragraph> paragraphs;
};

struct HelpFile {
    std::string title;
    uint32_t contents = 0;
    std::vector<Topic> topics;

    const Topic* find(uint32_t context) const;
};

// A help file's text; nullopt with the line and what is wrong with it in `error`.
std::optional<HelpFile> parse_help_file(std::string_view text, std::string& error);

}  // namespace host::help
