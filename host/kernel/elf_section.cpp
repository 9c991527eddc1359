/*
 * Finds a section by name in a 64-bit little-endian ELF file and copies its bytes out with
 * positioned reads. The checks run from the outside in: a regular file, the identification bytes,
 * the file header, the extent of the section header table, then the name table, because each step
 * relies on numbers the one before it has bounded. Only then are the entries walked, and the first
 * whose name matches decides the result.
 */
#include "host/kernel/elf_section.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

// An open file read by offset, every read checked against the file's size.
class File {
public:
    // Opened without waiting, so that a named pipe given as the file is refused at once
    // rather than waited on.
    explicit File(const std::filesystem::path& path)
        : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
    ~File() {
        if (m_fd >= 0) close(m_fd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open_ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    bool read_at(uint64_t offset, size_t size, void* out, uint64_t file_size) const {
        // Subtracting rather than adding keeps a huge offset and size from wrapping past the test.
        // In a 100-byte file, offset 90 with size 20 fails because 20 > 10.
        if (offset > file_size || size > file_size - offset) return false;
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pread(m_fd, static_cast<char*>(out) + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // Zero bytes means the file ended early, for instance because it shrank after its size
            // was taken; without this the loop would never finish.
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int m_fd;
};

struct Section {
    uint32_t name;
    uint32_t type;
    uint64_t offset;
    uint64_t size;
};

}  // namespace

SectionResult read_elf_section(const std::filesystem::path& path, const std::string& wanted, std::vector<uint8_t>& data,
                               std::string& error, size_t limit) {
    data.clear();
    error.clear();
    File file(path);
    if (!file.open_ok()) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return SectionResult::Failed;
    }
    struct stat st {};
    if (fstat(file.fd(), &st) != 0) {
        error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return SectionResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path.string() + " is not a regular file";
        return SectionResult::NotElf;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);

    unsigned char ident[EI_NIDENT];
    if (!file.read_at(0, sizeof ident, ident, size) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
        error = path.string() + " is not an ELF file";
        return SectionResult::NotElf;
    }
    if (ident[EI_CLASS] != ELFCLASS64 || ident[EI_DATA] != ELFDATA2LSB) {
        error = path.string() + " is an ELF file of another kind than this machine's (64-bit, little-endian)";
        return SectionResult::NotElf;
    }
    auto damaged = [&](const std::string& what) {
        error = path.string() + ": damaged ELF file: " + what;
        return SectionResult::Failed;
    };
    Elf64_Ehdr header;
    if (!file.read_at(0, sizeof header, &header, size)) return damaged("the file header is cut short");
    // Entries are read at a stride of sizeof(Elf64_Shdr), so any other entry size would put every
    // header after the first in the wrong place.
    if (header.e_shentsize != sizeof(Elf64_Shdr)) return damaged("unexpected section header size");

    auto section_at = [&](uint64_t index, Section& s) {
        Elf64_Shdr h;
        // The table was checked to lie inside the file before any entry is read.
        if (index >= header.e_shnum || !file.read_at(header.e_shoff + index * sizeof h, sizeof h, &h, size))
            return false;
        s = {h.sh_name, h.sh_type, h.sh_offset, h.sh_size};
        return true;
    };
    if (header.e_shoff == 0 || header.e_shnum == 0) return SectionResult::NoSection;
    // With 1000 bytes and the table at 800, the 200 left hold 200 / 64 = 3 headers, so a count of
    // 4 is refused.
    if (header.e_shoff > size || header.e_shnum > (size - header.e_shoff) / sizeof(Elf64_Shdr))
        return damaged("the section headers lie past the end of the file");

    Section names;
    if (!section_at(header.e_shstrndx, names) || names.type != SHT_STRTAB) return damaged("no section name table");
    if (names.offset > size || names.size > size - names.offset) return damaged("the section name table lies past the end");

    // Entry 0 is the reserved null section in ELF.
    for (uint64_t i = 1; i < header.e_shnum; ++i) {
        Section s;
        if (!section_at(i, s)) return damaged("section header " + std::to_string(i) + " cannot be read");
        // The name and its terminator must fit in the table: a 4-character name at offset 16 of 20
        // has 4 bytes left but needs 5, so it is passed over.
        if (s.name >= names.size || names.size - s.name < wanted.size() + 1) continue;
        std::vector<char> name(wanted.size() + 1);
        if (!file.read_at(names.offset + s.name, name.size(), name.data(), size)) return damaged("section names");
        // The terminator is compared too, so a longer name that merely begins with the wanted one
        // does not match.
        if (std::memcmp(name.data(), wanted.c_str(), name.size()) != 0) continue;
        if (s.type == SHT_NOBITS) return damaged("section " + wanted + " holds no bytes");
        // Tested before the resize, so a size taken from the file cannot force a huge allocation.
        if (s.size > limit) return damaged("section " + wanted + " is larger than " + std::to_string(limit) + " bytes");
        data.resize(s.size);
        if (!file.read_at(s.offset, s.size, data.data(), size)) {
            data.clear();
            return damaged("section " + wanted + " lies past the end of the file");
        }
        return SectionResult::Found;
    }
    return SectionResult::NoSection;
}

}  // namespace host
