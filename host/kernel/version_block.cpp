/*
 * Lays a VERSIONINFO16 out as a version block and reads such blocks back. The writer appends nodes
 * depth first to one vector, with a callback for each node's children, and patches the node's
 * length when they are done. The readers go through read_node, which checks a node against the
 * room its parent leaves, and for_each_child, which steps from sibling to sibling. Found values
 * point into the caller's block, which must outlive them; version_strings returns copies.
 */
#include "host/kernel/version_block.h"

#include <cstring>

#include "host/kernel/strings.h"

namespace host {

namespace {

constexpr size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

void put_word(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void append_dword(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void pad4(std::vector<uint8_t>& out) { out.resize(align4(out.size()), 0); }

// Writes one node's header, key and value; its children follow through `children`. The
// node's length is filled in at the end, once they are written.
template <typename Children>
void append_node(std::vector<uint8_t>& out, std::string_view key, const std::vector<uint8_t>& value,
                 Children&& children) {
    pad4(out);
    // An offset, not a pointer: the appends below may move the vector's storage.
    const size_t start = out.size();
    out.resize(start + 4, 0);
    put_word(out, start + 2, value.size());
    out.insert(out.end(), key.begin(), key.end());
    out.push_back(0);
    // Padded even when no value follows. The root's header, 15 letters and NUL make 20 bytes, so
    // its 52-byte value starts at 20 and its first child at 72.
    pad4(out);
    out.insert(out.end(), value.begin(), value.end());
    children();
    // The padding before the next sibling is not counted here: a node of 21 bytes at offset 72
    // says 21, and its sibling starts at 96. The parent's length does include that padding.
    put_word(out, start, out.size() - start);
}

void no_children() {}

std::vector<uint8_t> fixed_part(const VERSIONINFO16& info) {
    auto ms = [](const WORD (&v)[4]) { return static_cast<uint32_t>(v[0]) << 16 | v[1]; };
    auto ls = [](const WORD (&v)[4]) { return static_cast<uint32_t>(v[2]) << 16 | v[3]; };
    std::vector<uint8_t> out;
    // read_fixed_file_info takes these 13 DWORDs back in the same order, so both lists must change
    // together.
    for (uint32_t field : {static_cast<uint32_t>(VS_FFI_SIGNATURE), static_cast<uint32_t>(VS_FFI_STRUCVERSION),
                           ms(info.wFileVersion), ls(info.wFileVersion), ms(info.wProductVersion),
                           ls(info.wProductVersion), info.dwFileFlagsMask, info.dwFileFlags, info.dwFileOS,
                           info.dwFileType, info.dwFileSubtype, uint32_t{0}, uint32_t{0}})
        append_dword(out, field);
    return out;
}

uint16_t word_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t dword_at(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// One node of a block, checked: it lies inside its parent, its key ends inside it, and its
// value ends inside it.
struct Node {
    const uint8_t* base = nullptr;
    size_t length = 0;
    std::string_view key;
    const uint8_t* value = nullptr;
    uint16_t value_size = 0;
    size_t children = 0;  // offset of the first child within the node
};

bool read_node(const uint8_t* base, size_t room, Node& node) {
    if (room < 4) return false;
    const size_t length = word_at(base);
    if (length < 5 || length > room) return false;
    const void* nul = std::memchr(base + 4, 0, length - 4);
    if (!nul) return false;
    const size_t key_end = static_cast<size_t>(static_cast<const uint8_t*>(nul) - base);
    const size_t value_at = align4(key_end + 1);
    const uint16_t value_size = word_at(base + 2);
    // A node without a value may end right after its key, unpadded; `value` can then point past
    // the node and must not be read.
    if (value_at + value_size > length && value_size > 0) return false;
    node.base = base;
    node.length = length;
    node.key = std::string_view(reinterpret_cast<const char*>(base + 4), key_end - 4);
    node.value = base + value_at;
    node.value_size = value_size;
    // May lie beyond the node's end when there are no children; the loop in for_each_child then
    // makes no turn.
    node.children = align4(value_at + value_size);
    return true;
}

// Calls `visit` for each child of `parent`; stops at the first that is damaged.
template <typename Visit>
void for_each_child(const Node& parent, Visit&& visit) {
    // The test comes before `parent.length - at`, which would otherwise wrap. The step reads a
    // length that read_node has accepted, so it is at least 5 and the walk moves forward.
    for (size_t at = parent.children; at + 4 <= parent.length; at = align4(at + word_at(parent.base + at))) {
        Node child;
        if (!read_node(parent.base + at, parent.length - at, child)) return;
        if (!visit(child)) return;
    }
}

bool same_key(std::string_view a, std::string_view b) { return ansi_equal_nocase(a, b); }

}  // namespace

std::vector<uint8_t> layout_version_block(const VERSIONINFO16& info, std::string& error) {
    error.clear();
    std::vector<uint8_t> out;
    append_node(out, "VS_VERSION_INFO", fixed_part(info), [&] {
        append_node(out, "StringFileInfo", {}, [&] {
            append_node(out, info.lpszStringTable ? info.lpszStringTable : "", {}, [&] {
                // An entry with a null key ends the list; a null list gives a table without
                // strings.
                for (const VERSIONSTRING16* s = info.lpStrings; s && s->lpszKey; ++s) {
                    std::string_view text = s->lpszValue ? s->lpszValue : "";
                    std::vector<uint8_t> value(text.begin(), text.end());
                    value.push_back(0);
                    append_node(out, s->lpszKey, value, no_children);
                }
            });
        });
        append_node(out, "VarFileInfo", {}, [&] {
            std::vector<uint8_t> translation = {LOBYTE(info.wLanguage), HIBYTE(info.wLanguage),
                                                LOBYTE(info.wCodePage), HIBYTE(info.wCodePage)};
            append_node(out, "Translation", translation, no_children);
        });
    });
    // put_word cuts a length to 16 bits, but no node is longer than the whole block, so this one
    // check catches every length that did not fit.
    if (out.size() > 0xFFFF) {
        error = "the version block is " + std::to_string(out.size()) + " bytes; at most 65535 fit";
        return {};
    }
    return out;
}

bool find_version_value(const uint8_t* block, size_t size, std::string_view path, VersionValue& value) {
    Node node;
    if (!block || !read_node(block, size, node)) return false;
    while (!path.empty()) {
        if (path.front() == '\\') {
            path.remove_prefix(1);
            continue;
        }
        const size_t end = path.find('\\');
        const std::string_view key = path.substr(0, end);
        path = end == std::string_view::npos ? std::string_view() : path.substr(end);
        bool found = false;
        for_each_child(node, [&](const Node& child) {
            if (!same_key(child.key, key)) return true;
            // `node` is also the parent the walk holds by reference, so the visitor must return
            // false after this; another step would mix the child's fields with the old offset.
            node = child;
            found = true;
            return false;
        });
        if (!found) return false;
    }
    value.data = node.value;
    value.size = node.value_size;
    return true;
}

bool read_fixed_file_info(const uint8_t* block, size_t size, VS_FIXEDFILEINFO& fixed) {
    VersionValue v;
    if (!find_version_value(block, size, "\\", v) || v.size < 52) return false;
    DWORD* fields[] = {&fixed.dwSignature,        &fixed.dwStrucVersion,     &fixed.dwFileVersionMS,
                       &fixed.dwFileVersionLS,    &fixed.dwProductVersionMS, &fixed.dwProductVersionLS,
                       &fixed.dwFileFlagsMask,    &fixed.dwFileFlags,        &fixed.dwFileOS,
                       &fixed.dwFileType,         &fixed.dwFileSubtype,      &fixed.dwFileDateMS,
                       &fixed.dwFileDateLS};
    for (size_t i = 0; i < 13; ++i) *fields[i] = dword_at(v.data + 4 * i);
    // All fields are already overwritten by now, so on false `fixed` may hold values from a bad
    // block.
    return fixed.dwSignature == VS_FFI_SIGNATURE;
}

std::vector<VersionString> version_strings(const uint8_t* block, size_t size) {
    std::vector<VersionString> out;
    Node root;
    if (!block || !read_node(block, size, root)) return out;
    for_each_child(root, [&](const Node& info) {
        if (!same_key(info.key, "StringFileInfo")) return true;
        for_each_child(info, [&](const Node& table) {
            for_each_child(table, [&](const Node& s) {
                const char* text = reinterpret_cast<const char*>(s.value);
                // strnlen stops at the value's end when no NUL comes first, so the text never runs
                // into the next node.
                out.push_back({std::string(table.key), std::string(s.key), std::string(text, strnlen(text, s.value_size))});
                return true;
            });
            return true;
        });
        return true;
    });
    return out;
}

}  // namespace host
