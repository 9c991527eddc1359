// libFuzzer target for the profile parser and editor. The input is an edit and a file:
//   byte 0: the edit (0 set, 1 delete the key, 2 delete the section, by its value mod 3)
//   then section NUL key NUL value NUL, then the file's bytes.
// Every input must parse and write back byte for byte; an edit that is allowed must read
// back as made, leave every other key's value as it was, and keep every line it does not
// write: a set changes at most one line of the file, a delete only removes lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/kernel/profile.h"
#include "host/kernel/strings.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "profile_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b) { return host::ansi_equal_nocase(trimmed(a), trimmed(b)); }

// Every section and key a reader can reach, with its value.
using Values = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

Values all_values(const host::IniDocument& document) {
    Values values;
    for (const std::string& section : document.sections()) {
        for (const std::string& key : document.keys(section).value_or(std::vector<std::string>{})) {
            values.push_back({{section, key}, document.value(section, key).value_or("<missing>")});
        }
    }
    return values;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool has_mark(std::string_view bytes) { return bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark; }

// The file's lines, each with its line end; a byte-order mark the document keeps in front
// (`marked`) is no part of them.
std::vector<std::string_view> lines(std::string_view bytes, bool marked) {
    if (marked) {
        bytes.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string_view> out;
    while (!bytes.empty()) {
        const size_t lf = bytes.find('\n');
        const size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        out.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end);
    }
    return out;
}

// How many lines of `before` a set replaced: the lines left once the longest common head
// and tail are taken away.
size_t lines_changed(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after) {
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return before.size() - head - tail;
}

bool only_removed(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after) {
    size_t at = 0;
    for (const std::string_view line : before) {
        if (at < after.size() && after[at] == line) ++at;
    }
    return at == after.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const int edit = data[0] % 3;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view fields[3];
    for (std::string_view& field : fields) {
        const size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) {
            return 0;
        }
        field = rest.substr(0, nul);
        rest.remove_prefix(nul + 1);
    }
    const std::string_view section = fields[0], key = fields[1], value = fields[2];
    const std::string file(rest);

    host::IniDocument document(file);
    check(document.bytes() == file, "a file does not write back byte for byte");
    const Values before = all_values(document);

    const std::optional<std::string_view> edit_key = edit == 2 ? std::nullopt : std::optional(key);
    const std::optional<std::string_view> edit_value = edit == 0 ? std::optional(value) : std::nullopt;
    if (!host::IniDocument::unsafe_edit(section, edit_key, edit_value).empty()) {
        return 0;
    }
    bool changed = false;
    if (edit == 0) {
        changed = document.set(section, key, value);
    } else if (edit == 1) {
        changed = document.remove_key(section, key);
    } else {
        changed = document.remove_section(section);
    }
    const std::string written = document.bytes();
    check(changed || written == file, "an edit that changed nothing changed the bytes");
    const host::IniDocument again(written);
    check(again.bytes() == written, "an edited file does not write back byte for byte");
    check(!has_mark(file) || has_mark(written), "an edit dropped the byte-order mark");

    if (edit == 0) {
        check(again.value(section, key) == std::optional<std::string>(value), "a value does not read back as written");
        check(lines_changed(lines(file, has_mark(file)), lines(written, has_mark(file))) <= 1, "a set changed more than one line");
    } else {
        check(only_removed(lines(file, has_mark(file)), lines(written, has_mark(file))), "a delete did more than remove lines");
        if (edit == 1) {
            check(!again.value(section, key).has_value(), "a deleted key still reads");
        } else {
            check(!again.keys(section).has_value(), "a deleted section is still there");
        }
    }
    for (const auto& [name, old_value] : before) {
        const bool edited = same_name(name.first, section) && (edit == 2 || same_name(name.second, key));
        if (edited) {
            continue;
        }
        check(again.value(name.first, name.second) == std::optional<std::string>(old_value),
              "an edit changed the value of another key");
    }
    return 0;
}
