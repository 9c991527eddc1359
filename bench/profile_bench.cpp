// One key written to a 64 KiB CONTROL.INI through WritePrivateProfileString (the writers'
// lock, a bounded read, the edit, a temporary file flushed and renamed, the folder
// flushed), against the plain write-and-rename of the same bytes with the same two flushes.
// The difference is what locking, reading and editing cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/kernel/profile.h"
#include "host/win16.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileSize = 64 * 1024;

// A folder of its own on the same file system the settings would be on, and a CONTROL.INI
// of 64 KiB: the program's section first, then other programs' sections.
class Folder {
public:
    Folder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vorn-bench-ini-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
        setenv("WIN16_WINDIR", m_path.c_str(), 1);
        std::string bytes = "[Screen Saver.Vorn]\r\nPWProtected=1\r\nSpeed=100\r\nPassword=QWERTY\r\n";
        for (int section = 0; bytes.size() < kFileSize; ++section) {
            bytes += "\r\n[Program " + std::to_string(section) + "]\r\n";
            for (int key = 0; key < 20 && bytes.size() < kFileSize; ++key)
                bytes += "Setting" + std::to_string(key) + "=a value of an ordinary length\r\n";
        }
        std::ofstream(ini(), std::ios::binary) << bytes;
        m_bytes = bytes;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path ini() const { return m_path / "CONTROL.INI"; }
    const std::string& bytes() const { return m_bytes; }

private:
    fs::path m_path;
    std::string m_bytes;
};

void BM_ProfileWriteOneKey(benchmark::State& state) {
    Folder folder;
    int i = 0;
    for (auto _ : state) {
        const char* value = (++i & 1) ? "101" : "102";
        if (!WritePrivateProfileString("Screen Saver.Vorn", "Speed", value, "CONTROL.INI")) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}
BENCHMARK(BM_ProfileWriteOneKey)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

bool write_and_rename(const fs::path& target, const std::string& bytes) {
    std::string temp = (target.parent_path() / ".CONTROL.INI.XXXXXX").string();
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    const int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return ok;
}

void BM_PlainWriteAndRename(benchmark::State& state) {
    Folder folder;
    // The same two files the profile write makes in turn.
    std::string versions[2];
    for (int v = 0; v < 2; ++v) {
        host::IniDocument document(folder.bytes());
        document.set("Screen Saver.Vorn", "Speed", v == 0 ? "101" : "102");
        versions[v] = document.bytes();
    }
    int i = 0;
    for (auto _ : state) {
        if (!write_and_rename(folder.ini(), versions[++i & 1])) {
            state.SkipWithError("the write failed");
            break;
        }
    }
}
BENCHMARK(BM_PlainWriteAndRename)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
