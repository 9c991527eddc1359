/*
 * Turns the text of a help file into topics with paragraphs, jumps and keywords, and builds the
 * index that a keyword search uses. parse_help_file goes through the lines once, keeping the
 * current topic and whether a paragraph is open, and then checks what only the whole file can
 * show: the required lines and the targets of jumps. A failure gives no file, only an error that
 * names a line. On a parsed file, keyword_index makes the sorted list that keyword_for_typed
 * depends on.
 */
#include "host/user/help/help_file.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "host/kernel/strings.h"

namespace host::help {

namespace {

// The first line names the format and its version. Version 2 added keywords; a file of
// version 1, under the format's name or its first one, is read as before, its "keyword"
// lines being text, so that no old file changes its meaning.
constexpr std::string_view magic = "WIN16 HELP 2";
constexpr std::string_view older_magics[] = {"WIN16 HELP 1", "VORN HELP 1"};

// Taking off the carriage return lets files with CRLF line ends read the same. A line of blanks
// alone becomes empty, and so ends a paragraph.
std::string_view trim_end(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// "NUMBER REST": the number and what follows the blanks after it.
bool split_number(std::string_view s, uint32_t& number, std::string_view& rest) {
    // No sign or leading blank is accepted, and a number too large for 32 bits fails. "12 Intro"
    // gives 12 and "Intro", "12" gives an empty rest, which each caller judges for itself, and
    // "12x" is refused below.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
    if (ec != std::errc() || end == s.data()) return false;
    rest = s.substr(static_cast<size_t>(end - s.data()));
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return false;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return true;
}

bool starts_with_word(std::string_view line, std::string_view word) {
    return line.substr(0, word.size()) == word && (line.size() == word.size() || line[word.size()] == ' ');
}

}  // namespace

// The parser refuses a repeated context number, so at most one topic of a parsed file matches. The
// pointer holds only while the topics vector is unchanged.
const Topic* HelpFile::find(uint32_t context) const {
    for (const Topic& t : topics)
        if (t.context == context) return &t;
    return nullptr;
}

std::vector<KeywordEntry> keyword_index(const HelpFile& file) {
    std::vector<KeywordEntry> index;
    for (const Topic& t : file.topics) {
        for (const std::string& word : t.keywords) {
            // Words that differ only in case share an entry under the spelling met first: "Colour"
            // in topic 3 and "colour" in topic 7 give "Colour" with topics 3 and 7.
            auto same = [&](const KeywordEntry& e) { return host::ansi_equal_nocase(e.word, word); };
            auto entry = std::find_if(index.begin(), index.end(), same);
            if (entry == index.end()) index.push_back({word, {t.context}});
            else entry->topics.push_back(t.context);
        }
    }
    std::stable_sort(index.begin(), index.end(), [](const KeywordEntry& a, const KeywordEntry& b) {
        return host::ansi_compare_nocase(a.word, b.word) < 0;
    });
    return index;
}

// Gives -1 only for an empty index; otherwise the result is a valid position, even when no word
// fits what was typed.
int keyword_for_typed(const std::vector<KeywordEntry>& index, std::string_view typed) {
    if (index.empty()) return -1;
    for (size_t i = 0; i < index.size(); ++i) {
        std::string_view word = index[i].word;
        if (word.size() >= typed.size() && host::ansi_equal_nocase(word.substr(0, typed.size()), typed))
            return static_cast<int>(i);
    }
    // No word begins with the typed text, so the first one sorting after it is taken, which needs
    // a sorted index. With "Copy" and "Paste", "d" leads to "Paste", and "z" falls through to the
    // last word.
    for (size_t i = 0; i < index.size(); ++i)
        if (host::ansi_compare_nocase(index[i].word, typed) > 0) return static_cast<int>(i);
    return static_cast<int>(index.size()) - 1;
}

std::optional<HelpFile> parse_help_file(std::string_view text, std::string& error) {
    HelpFile file;
    bool have_title = false;
    bool have_contents = false;
    std::set<uint32_t> numbers;
    // A jump may lead to a topic further down, so targets are collected with their lines and
    // checked after the loop.
    std::vector<std::pair<uint32_t, int>> jumps;  // target, line
    Topic* topic = nullptr;
    bool in_paragraph = false;
    bool keywords = false;  // the file's version has them
    int line_no = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(line_no) + ": " + what;
        return std::nullopt;
    };
    size_t at = 0;
    // The test is <= so that an empty text still yields a first line, which then fails the format
    // check. Since at moves to one past the line's end, the loop stops after the last line, with
    // or without a newline there.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim_end(text.substr(at, end - at));
        at = end + 1;
        ++line_no;
        if (line_no == 1) {
            keywords = line == magic;
            if (!keywords && std::find(std::begin(older_magics), std::end(older_magics), line) == std::end(older_magics))
                return fail("not a help file: the first line must be \"" + std::string(magic) + "\"");
            continue;
        }
        // Skipped before anything else is looked at, so a comment in the middle of a paragraph
        // does not split it.
        if (!line.empty() && line.front() == '#') continue;
        // Tested ahead of the text handling, so a text line that begins with this word needs the
        // backslash described below.
        if (starts_with_word(line, "topic")) {
            uint32_t number = 0;
            std::string_view title;
            // The blank after the word is stepped over only if there is one; a bare "topic" leaves
            // an empty string, which split_number refuses.
            if (!split_number(line.substr(5 + (line.size() > 5)), number, title) || title.empty())
                return fail("a topic needs a context number and a title");
            if (!numbers.insert(number).second) return fail("topic " + std::to_string(number) + " is there twice");
            file.topics.push_back({number, std::string(title), {}, {}});
            // Adding a topic can move the vector's elements, so the pointer is taken anew after
            // each push_back.
            topic = &file.topics.back();
            in_paragraph = false;
            continue;
        }
        // Title and contents lines have a meaning only up to the first topic; after it the same
        // words are ordinary text.
        if (!topic) {
            if (line.empty()) continue;
            if (starts_with_word(line, "title") && line.size() > 6) {
                file.title = std::string(line.substr(6));
                have_title = true;
            } else if (starts_with_word(line, "contents")) {
                std::string_view rest;
                if (!split_number(line.substr(line.size() > 8 ? 9 : 8), file.contents, rest) || !rest.empty())
                    return fail("contents needs a context number");
                have_contents = true;
            } else {
                return fail("only title, contents and topics may come before the first topic");
            }
            continue;
        }
        if (line.empty()) {
            in_paragraph = false;
            continue;
        }
        if (keywords && starts_with_word(line, "keyword")) {
            std::string_view word = line.substr(7);
            while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
            if (word.empty()) return fail("a keyword needs a text");
            // Dropping a repeat within the topic keeps keyword_index from listing that topic twice
            // under one word.
            bool known = std::any_of(topic->keywords.begin(), topic->keywords.end(),
                                     [&](const std::string& k) { return host::ansi_equal_nocase(k, word); });
            if (!known) topic->keywords.emplace_back(word);
            in_paragraph = false;
            continue;
        }
        if (line.front() == '>') {
            uint32_t target = 0;
            std::string_view label;
            std::string_view rest = line.substr(1);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            if (!split_number(rest, target, label) || label.empty())
                return fail("a jump needs a context number and a text");
            topic->paragraphs.push_back({std::string(label), target});
            jumps.push_back({target, line_no});
            // The jump is a paragraph by itself, so text on the next line must not be joined to
            // its label.
            in_paragraph = false;
            continue;
        }
        // A backslash at the start lets a text line begin with a sign the format uses.
        if (line.front() == '\\') line.remove_prefix(1);
        // Lines that follow each other become one paragraph, joined by a blank: "one" and "two"
        // give "one two". A line holding only a backslash is empty by now but still counts as
        // text.
        if (in_paragraph) {
            topic->paragraphs.back().text += ' ';
            topic->paragraphs.back().text += line;
        } else {
            topic->paragraphs.push_back({std::string(line), std::nullopt});
            in_paragraph = true;
        }
    }
    line_no = 1;
    if (!have_title) return fail("the file has no title line");
    if (!have_contents) return fail("the file has no contents line");
    if (file.topics.empty()) return fail("the file has no topics");
    if (!file.find(file.contents)) return fail("the contents topic " + std::to_string(file.contents) + " is missing");
    for (auto [target, where] : jumps) {
        // fail reads line_no by reference, so setting it here makes the error name the line of the
        // jump.
        line_no = where;
        if (!file.find(target)) return fail("a jump to topic " + std::to_string(target) + ", which is missing");
    }
    return file;
}

}  // namespace host::help
