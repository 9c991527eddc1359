// Reading one named section out of an ELF file, without loading or running it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

enum class SectionResult {
    Found,
    NotElf,     // the file is not an ELF file (or not one this machine's kind of)
    NoSection,  // an ELF file without the section
    Failed,     // the file cannot be read, or its headers are damaged; see the error
};

// Reads the section called `name` from `file` into `data`. Every offset and size in the
// headers is checked against the file's size, and a section larger than `limit` is
// refused, so a damaged or hostile file gives Failed with the reason in `error`.
SectionResult read_elf_section(const std::filesystem::path& file, const std::string& name, std::vector<uint8_t>& data,
                               std::string& error, size_t limit = 16u << 20);

}  // namespace host
