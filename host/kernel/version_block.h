// The 16-bit version-resource format. A block is a tree of nodes, each
//     WORD length (the node with its children), WORD value length (bytes),
//     key (ANSI, NUL-terminated), padding to 4 bytes, value, padding to 4 bytes, children,
// with every node starting on a 4-byte boundary of the block. The root is "VS_VERSION_INFO"
// with a VS_FIXEDFILEINFO as its value; its children are "StringFileInfo", holding one
// string table per language and code page (the strings' values keep their terminating
// NUL), and "VarFileInfo", whose "Translation" holds (language, code page) pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/win16.h"

namespace host {

// Lays a VERSIONINFO statement out as a version block. Empty, with the reason in `error`,
// when it does not fit the format (a block is at most 65535 bytes).
std::vector<uint8_t> layout_version_block(const VERSIONINFO16& info, std::string& error);

struct VersionValue {
    const uint8_t* data = nullptr;
    uint16_t size = 0;
};

// Finds the value at `path` inside a block of at most `size` bytes: "\" (or "") for the
// fixed part, "\StringFileInfo\040904E4\CompanyName" for a string, "\VarFileInfo\Translation"
// for the translations. Keys compare without regard to case. Every length is checked
// against its parent, so a damaged block gives false, never a read outside it.
bool find_version_value(const uint8_t* block, size_t size, std::string_view path, VersionValue& value);

// The fixed part of a block, read field by field; false when there is none or its
// signature is wrong.
bool read_fixed_file_info(const uint8_t* block, size_t size, VS_FIXEDFILEINFO& fixed);

struct VersionString {
    std::string table;  // "040904E4"
    std::string key;
    std::string value;
};

// Every string of every table in a block, in the block's order.
std::vector<VersionString> version_strings(const uint8_t* block, size_t size);

}  // namespace host
