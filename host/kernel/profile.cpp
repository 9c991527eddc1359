#include "host/kernel/profile.h"

#include <initializer_list>

#include "host/kernel/strings.h"

namespace host {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct Parsed {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, blanks removed
    std::string_view value;  // key lines: the value, blanks removed
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Parsed parse(std::string_view text) {
    // A byte-order mark is skipped at the start of any line, not just the file's first:
    // so a line keeps its meaning when an edit takes away the lines above it.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::string_view line = trim(text);
    if (line.empty()) {
        return {LineKind::Blank, {}, {}};
    }
    if (line.front() == ';') {
        return {LineKind::Comment, {}, {}};
    }
    if (line.front() == '[') {
        // A header that lacks its ']' still starts a section, named by the rest of the line,
        // so keys below it never leak into the section above.
        const size_t close = line.find(']');
        const std::string_view inside = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        return {LineKind::Section, trim(inside), {}};
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {LineKind::Other, {}, {}};
    }
    const std::string_view key = trim(line.substr(0, equals));
    if (key.empty()) {
        // "=value" names nothing a program could ask for.
        return {LineKind::Other, {}, {}};
    }
    return {LineKind::Key, key, trim(line.substr(equals + 1))};
}

// One line's text from its pieces, appended in turn.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

// A value as it is put in the file, so that reading it back gives exactly `value`. Reading
// drops the blanks around a value and then one pair of matching quotes, so a value that
// has blanks at an end, or is itself wrapped in a matching pair, is written inside one more
// pair of double quotes; anything else is written as given, as Windows writes it.
std::string stored(std::string_view value) {
    if (value.empty()) {
        return {};
    }
    const bool blank_end = is_blank(value.front()) || is_blank(value.back());
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (!blank_end && !quoted) {
        return std::string(value);
    }
    return joined({"\"", value, "\""});
}

bool has_line_break(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

}  // namespace

IniDocument::IniDocument(std::string_view bytes) {
    // A UTF-8 byte-order mark is not part of the first line, or it would hide the section
    // that line starts; it is kept aside and written back in front.
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        m_byte_order_mark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    bool style_known = false;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            // A file that stops after a CR has that CR as its last line's end, so a line
            // put after it cannot turn it into a CRLF and change the value before it.
            std::string_view last = bytes.substr(start);
            const bool cr = last.back() == '\r';
            m_lines.push_back({std::string(cr ? last.substr(0, last.size() - 1) : last), cr ? "\r" : ""});
            break;
        }
        const bool crlf = lf > start && bytes[lf - 1] == '\r';
        const size_t text_end = crlf ? lf - 1 : lf;
        m_lines.push_back({std::string(bytes.substr(start, text_end - start)), crlf ? "\r\n" : "\n"});
        if (!style_known) {
            m_newline = m_lines.back().ending;
            style_known = true;
        }
        start = lf + 1;
    }
}

std::string IniDocument::bytes() const {
    std::string out = m_byte_order_mark ? std::string(kByteOrderMark) : std::string();
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

std::optional<size_t> IniDocument::find_section(std::string_view section) const {
    const std::string_view wanted = trim(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Parsed p = parse(m_lines[i].text);
        if (p.kind == LineKind::Section && ansi_equal_nocase(p.name, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

size_t IniDocument::section_end(size_t header) const {
    for (size_t i = header + 1; i < m_lines.size(); ++i) {
        if (parse(m_lines[i].text).kind == LineKind::Section) {
            return i;
        }
    }
    return m_lines.size();
}

std::optional<size_t> IniDocument::find_key(size_t header, std::string_view key) const {
    const std::string_view wanted = trim(key);
    const size_t end = section_end(header);
    for (size_t i = header + 1; i < end; ++i) {
        const Parsed p = parse(m_lines[i].text);
        if (p.kind == LineKind::Key && ansi_equal_nocase(p.name, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    const auto header = find_section(section);
    if (!header) {
        return std::nullopt;
    }
    const auto line = find_key(*header, key);
    if (!line) {
        return std::nullopt;
    }
    std::string_view v = parse(m_lines[*line].text).value;
    // Quotes let a value keep blanks at its ends; only a matching pair is taken off, so
    // ""x"" reads as "x".
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

namespace {

// Adds `name` unless the list already has it in another letter case: names compare as
// Windows compares them.
void add_once(std::vector<std::string>& names, std::string_view name) {
    for (const std::string& known : names) {
        if (ansi_equal_nocase(known, name)) return;
    }
    names.emplace_back(name);
}

}  // namespace

std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        const Parsed p = parse(line.text);
        if (p.kind != LineKind::Section) {
            continue;
        }
        add_once(names, p.name);
    }
    return names;
}

std::optional<std::vector<std::string>> IniDocument::keys(std::string_view section) const {
    const auto header = find_section(section);
    if (!header) {
        return std::nullopt;
    }
    // A duplicate key is listed once: only its first line can be read, and a list with the
    // same name twice would only mislead the caller.
    std::vector<std::string> names;
    const size_t end = section_end(*header);
    for (size_t i = *header + 1; i < end; ++i) {
        const Parsed p = parse(m_lines[i].text);
        if (p.kind != LineKind::Key) {
            continue;
        }
        add_once(names, p.name);
    }
    return names;
}

void IniDocument::end_line(Line& line) const {
    if (line.ending.empty()) {
        line.ending = m_newline;
    } else if (line.ending == "\r") {
        line.ending = "\r\n";
    }
}

void IniDocument::end_last_line() {
    if (!m_lines.empty()) {
        end_line(m_lines.back());
    }
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view section_name = trim(section);
    const std::string_view key_name = trim(key);
    const auto header = find_section(section_name);
    if (!header) {
        // A new section goes at the end, set off from what is above by one blank line.
        end_last_line();
        if (!m_lines.empty() && parse(m_lines.back().text).kind != LineKind::Blank) {
            m_lines.push_back({std::string(), m_newline});
        }
        m_lines.push_back({joined({"[", section_name, "]"}), m_newline});
        m_lines.push_back({joined({key_name, "=", stored(value)}), m_newline});
        return true;
    }
    if (const auto line = find_key(*header, key_name)) {
        Line& existing = m_lines[*line];
        std::string text = joined({parse(existing.text).name, "=", stored(value)});
        if (text == existing.text) {
            return false;
        }
        existing.text = std::move(text);
        return true;
    }
    // After the last key line, so that the blank lines and comments that lead into the
    // next section stay where they are.
    size_t last = *header;
    const size_t end = section_end(*header);
    for (size_t i = *header + 1; i < end; ++i) {
        if (parse(m_lines[i].text).kind == LineKind::Key) {
            last = i;
        }
    }
    end_line(m_lines[last]);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                   Line{joined({key_name, "=", stored(value)}), m_newline});
    return true;
}

bool IniDocument::remove_key(std::string_view section, std::string_view key) {
    const auto header = find_section(section);
    if (!header) {
        return false;
    }
    // Every line of the key goes, not just the first: otherwise a duplicate further down
    // would surface and the key would seem to come back.
    bool changed = false;
    while (const auto line = find_key(*header, key)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
        changed = true;
    }
    return changed;
}

bool IniDocument::remove_section(std::string_view section) {
    bool changed = false;
    while (const auto header = find_section(section)) {
        const size_t end = section_end(*header);
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(end));
        changed = true;
    }
    return changed;
}

std::string IniDocument::unsafe_edit(std::string_view section, std::optional<std::string_view> key,
                                     std::optional<std::string_view> value) {
    if (has_line_break(section)) {
        return "the section name contains a line break or NUL";
    }
    const std::string_view section_name = trim(section);
    if (section_name.empty()) {
        return "the section name is empty";
    }
    if (section_name.find(']') != std::string_view::npos) {
        return "the section name contains ']'";
    }
    if (key) {
        if (has_line_break(*key)) {
            return "the key contains a line break or NUL";
        }
        const std::string_view key_name = trim(*key);
        if (key_name.empty()) {
            return "the key is empty";
        }
        if (key_name.find('=') != std::string_view::npos) {
            return "the key contains '='";
        }
        if (key_name.front() == '[' || key_name.front() == ';') {
            return "the key starts with '[' or ';'";
        }
        if (key_name.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            return "the key starts with a byte-order mark";
        }
    }
    if (value && has_line_break(*value)) {
        return "the value contains a line break or NUL";
    }
    return {};
}

}  // namespace host
