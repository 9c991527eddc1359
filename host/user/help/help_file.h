// The host's help files: a text format of our own (docs/help-files.md), read whole and
// checked before anything is shown. A file holds a title, the number of its contents topic
// and its topics, each with a context number, a title, the keywords Search finds it by and
// paragraphs of text or jumps.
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
    std::vector<std::string> keywords;  // each once, ignoring case, in the file's order
    std::vector<Paragraph> paragraphs;
};

struct HelpFile {
    std::string title;
    uint32_t contents = 0;
    std::vector<Topic> topics;

    const Topic* find(uint32_t context) const;
};

// One entry of the Search dialog's keyword list: the keyword as the first topic that has it
// spells it, and the topics that have it, in file order.
struct KeywordEntry {
    std::string word;
    std::vector<uint32_t> topics;
};

// Every keyword of the file once, ignoring case, sorted as lstrcmpi sorts.
std::vector<KeywordEntry> keyword_index(const HelpFile& file);

// The first entry whose keyword starts with `typed`, ignoring case, or the first whose
// keyword sorts after it when none does (where typing in the Search dialog puts the list's
// selection); -1 for an empty list.
int keyword_for_typed(const std::vector<KeywordEntry>& index, std::string_view typed);

// A help file's text; nullopt with the line and what is wrong with it in `error`.
std::optional<HelpFile> parse_help_file(std::string_view text, std::string& error);

}  // namespace host::help
