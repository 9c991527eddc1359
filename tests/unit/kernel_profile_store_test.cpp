// The profile file under stress: files that are no profile, modes and owners, writers that
// run at once or are killed half-way, and the temporary files they leave.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/kernel/profile.h"
#include "host/kernel/profile_store.h"
#include "host/runtime.h"
#include "host/win16.h"

namespace fs = std::filesystem;

namespace {

class ProfileStore : public testing::Test {
protected:
    void SetUp() override {
        // A memory file system where there is one: the writers flush every file they write,
        // and thousands of flushes to a disk would make these tests slow without making
        // them any stricter.
        const char* base = std::getenv("TMPDIR");
        std::string folder = base != nullptr && base[0] != '\0' ? base : "/tmp";
        if (access("/dev/shm", W_OK | X_OK) == 0) {
            folder = "/dev/shm";
        }
        std::string pattern = folder + "/vorn-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        m_windir = pattern;
        if (const char* old = std::getenv("WIN16_WINDIR")) {
            m_old_windir = old;
        }
        setenv("WIN16_WINDIR", m_windir.c_str(), 1);
        m_ini = m_windir / "TEST.INI";
    }

    void TearDown() override {
        if (m_old_windir) {
            setenv("WIN16_WINDIR", m_old_windir->c_str(), 1);
        } else {
            unsetenv("WIN16_WINDIR");
        }
        std::error_code ec;
        fs::remove_all(m_windir, ec);
    }

    void put(const std::string& bytes) const { std::ofstream(m_ini, std::ios::binary | std::ios::trunc) << bytes; }

    std::string get() const {
        std::ifstream in(m_ini, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every name in the folder but the profile and its lock: what a writer left behind.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_windir)) {
            const std::string name = entry.path().filename().string();
            if (name != "TEST.INI" && name != ".TEST.INI.lock") {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string read(const char* section, const char* key, const char* fallback = "dflt") {
        char buffer[256];
        GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, "TEST.INI");
        return buffer;
    }

    fs::path m_windir;
    fs::path m_ini;
    std::optional<std::string> m_old_windir;
    // The calls are a program's, made while its runtime runs: the runtime keeps why its last
    // write failed.
    host::InputScript m_script;
    host::MemoryDisplay m_display{{64, 48}, m_script};
    host::Runtime m_runtime{m_display, host::Presentation::FullScreen};
};

std::string error_text() {
    char buffer[512];
    GetProfileErrorText(buffer, sizeof buffer);
    return buffer;
}

// A profile that would change the answers if any of it were read.
std::string oversized_profile(size_t size) {
    std::string bytes = "[S]\r\nk=from the file\r\n";
    const std::string filler = "; filler line of a profile far larger than any real one\r\n";
    while (bytes.size() < size) {
        bytes += filler;
    }
    bytes.resize(size);
    return bytes;
}

// What is at the profile's path, to see that a refusal left it as it was.
std::string describe(const fs::path& path) {
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    std::string text = std::to_string(static_cast<int>(link.type()));
    if (fs::is_symlink(link)) {
        text += " -> " + fs::read_symlink(path, ec).string();
    } else if (fs::is_regular_file(link)) {
        text += " size " + std::to_string(fs::file_size(path, ec));
    } else if (fs::is_directory(link)) {
        text += " entries " + std::to_string(std::distance(fs::directory_iterator(path, ec), fs::directory_iterator()));
    }
    return text;
}

// A FIFO, a device, a folder, a link to an endless device and a file over the bound are
// each refused at once: reads give the defaults and say so on one stderr line however
// often they are asked, writes fail with the reason, and nothing at the path changes.
TEST_F(ProfileStore, FilesThatAreNoProfileAreRefusedAtOnce) {
    struct RefusedCase {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const RefusedCase cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "Is a FIFO, not a regular file"},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, "Is a device, not a regular file"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, std::strerror(EISDIR)},
        {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "Is a device, not a regular file"},
        {"oversized", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << oversized_profile(host::kProfileLimit + 1); },
         "Larger than " + std::to_string(host::kProfileLimit) + " bytes, the most a profile may hold"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(m_ini, ec);
        c.make(m_ini);
        const std::string before = describe(m_ini);
        const std::string expected_line = "not reading " + m_ini.string() + ": " + c.reason;

        testing::internal::CaptureStderr();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(read("S", "k"), "dflt");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 7, "TEST.INI"), 7u);
        EXPECT_EQ(read("S", "k"), "dflt");
        const auto took = std::chrono::steady_clock::now() - started;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_LT(took, std::chrono::seconds(2)) << "a refusal waits for nothing";
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(expected_line), std::string::npos) << said;

        for (const char* value : {"v", static_cast<const char*>(nullptr)}) {
            testing::internal::CaptureStderr();
            EXPECT_FALSE(WritePrivateProfileString("S", "k", value, "TEST.INI"));
            testing::internal::GetCapturedStderr();
            const std::string target = fs::is_symlink(m_ini) ? fs::canonical(m_ini).string() : m_ini.string();
            EXPECT_EQ(error_text(), target + ": " + c.reason);
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(WritePrivateProfileString("S", nullptr, nullptr, "TEST.INI"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(describe(m_ini), before);
        EXPECT_TRUE(leftovers().empty());
        EXPECT_FALSE(fs::exists(m_windir / ".TEST.INI.lock")) << "nothing is made beside a refused file";
    }
    EXPECT_FALSE(fs::exists("/dev/.zero.lock"));
    EXPECT_FALSE(fs::exists("/dev/.null.lock"));
}

TEST_F(ProfileStore, AFileOfExactlyTheBoundIsReadAndWritten) {
    std::string bytes = oversized_profile(host::kProfileLimit - 2);
    bytes += "\r\n";
    put(bytes);
    EXPECT_EQ(read("S", "k"), "from the file");
    // A write that would take it over the bound is refused, so the file stays readable.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "from the file and then some", "TEST.INI"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error_text(), m_ini.string() + ": The new file would be larger than " + std::to_string(host::kProfileLimit) +
                                " bytes, the most a profile may hold");
    EXPECT_EQ(get(), bytes);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "x", "TEST.INI")) << error_text();
    EXPECT_EQ(read("S", "k"), "x");
}

// Root's rewrite of a file that someone else owns must leave it theirs, with its mode.
TEST_F(ProfileStore, ARewriteKeepsTheModeAndOwner) {
    put("[S]\nk=1\n");
    ASSERT_EQ(chmod(m_ini.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    const uid_t other_user = 65534;  // "nobody" on Debian
    const gid_t other_group = 65534;
    if (root) {
        ASSERT_EQ(chown(m_ini.c_str(), other_user, other_group), 0);
    }
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "TEST.INI")) << error_text();
    EXPECT_EQ(get(), "[S]\nk=2\n");
    struct stat info{};
    ASSERT_EQ(stat(m_ini.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(leftovers().empty());
    if (!root) {
        GTEST_SKIP() << "the owner is only kept across a rewrite by root, and this is not root";
    }
    EXPECT_EQ(info.st_uid, other_user);
    EXPECT_EQ(info.st_gid, other_group);
    // The lock file root made is the owner's too, so their own writes can still take it.
    ASSERT_EQ(stat((m_windir / ".TEST.INI.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, other_user);
}

TEST_F(ProfileStore, ANewFileIsTheOwnersAlone) {
    const mode_t old_mask = umask(022);
    const BOOL written = WritePrivateProfileString("S", "k", "secret", "TEST.INI");
    umask(old_mask);
    ASSERT_TRUE(written) << error_text();
    struct stat info{};
    ASSERT_EQ(stat(m_ini.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
}

// Only this profile's own temporary names are taken for a killed writer's leftovers.
TEST_F(ProfileStore, TheNextWriterRemovesTemporariesLeftBehind) {
    put("[S]\nk=1\n");
    for (const char* name : {".TEST.INI.tmp-a1B2c3", ".TEST.INI.tmp-zzzzzz", ".TEST.INI.tmp-short", ".OTHER.INI.tmp-a1B2c3",
                             "TEST.INI.tmp-a1B2c3", ".TEST.INI.tmp-a1B2c3x"}) {
        std::ofstream(m_windir / name) << "half a file";
    }
    fs::create_directory(m_windir / ".TEST.INI.tmp-folder");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "TEST.INI")) << error_text();
    EXPECT_EQ(leftovers(), (std::vector<std::string>{".OTHER.INI.tmp-a1B2c3", ".TEST.INI.tmp-a1B2c3x", ".TEST.INI.tmp-folder",
                                                     ".TEST.INI.tmp-short", "TEST.INI.tmp-a1B2c3"}));
}

// A writer that holds the lock for too long (stopped, say) makes the others give up with a
// reason instead of hanging; once it lets go, they get the lock, even the one that gave up
// has not kept it.
TEST_F(ProfileStore, AWriterGivesUpOnALockHeldTooLong) {
    put("[S]\nk=1\n");
    const fs::path lock = host::ProfileWriteLock::lock_path(m_ini);
    const int holder = open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(host::ProfileWriteLock::take(m_ini, error, std::chrono::milliseconds(200)).has_value());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_EQ(error, "another program has held the writers' lock .TEST.INI.lock for 200 ms");
    close(holder);
    error.clear();
    {
        const auto taken = host::ProfileWriteLock::take(m_ini, error, std::chrono::seconds(5));
        EXPECT_TRUE(taken.has_value()) << error;
    }
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", "TEST.INI")) << error_text();
    EXPECT_EQ(get(), "[S]\nk=2\n");
}

// Runs `body` in a child process; its exit code is what `body` returns.
pid_t in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    return pid;
}

int exit_code(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Two processes each write 1000 values of keys of their own; with the writers' lock
// neither undoes the other, and a reader meanwhile always finds a whole file.
TEST_F(ProfileStore, TwoWritersAtOnceLoseNothing) {
    put("[Both]\r\nSentinel=here\r\n");
    constexpr int kWrites = 1000;
    constexpr int kKeys = 10;
    auto writer = [](char name) {
        return [name] {
            const std::string section(1, name);
            for (int i = 0; i < kWrites; ++i) {
                const std::string key = section + std::to_string(i % kKeys);
                const std::string value = section + std::to_string(i);
                if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), "TEST.INI")) {
                    return 1;
                }
            }
            return 0;
        };
    };
    const pid_t a = in_child(writer('A'));
    const pid_t b = in_child(writer('B'));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int torn_reads = 0;
    int reads = 0;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(a, &status, WNOHANG)) == 0) {
        torn_reads += read("Both", "Sentinel") != "here";
        ++reads;
    }
    ASSERT_EQ(ended, a);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer A had a write refused";
    EXPECT_EQ(exit_code(b), 0) << "writer B had a write refused";
    EXPECT_EQ(torn_reads, 0) << "of " << reads << " reads while the writers ran";
    for (const char name : {'A', 'B'}) {
        const std::string section(1, name);
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = section + std::to_string(k);
            EXPECT_EQ(read(section.c_str(), key.c_str()), section + std::to_string(kWrites - kKeys + k)) << key;
        }
    }
    EXPECT_EQ(read("Both", "Sentinel"), "here");
    EXPECT_TRUE(leftovers().empty());
}

// A writer killed at a random point leaves the old file or the new one, never part of
// one; whatever temporary file it left is gone once the next write has run.
TEST_F(ProfileStore, AWriterKilledAnywhereLeavesAWholeFile) {
    const unsigned seed = std::random_device{}();
    std::printf("seed %u (replay with VORN_STORE_SEED=%u)\n", seed, seed);
    const char* replay = std::getenv("VORN_STORE_SEED");
    std::mt19937 random(replay != nullptr ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10)) : seed);
    // A large file makes each write long enough to be cut short often.
    std::string fixed = "[Fixed]\r\n";
    for (int i = 0; i < 1500; ++i) {
        fixed += "Line" + std::to_string(i) + "=some text that stays as it is\r\n";
    }
    put(fixed + "\r\n[Loop]\r\nCount=0\r\n");
    const std::string head = fixed + "\r\n[Loop]\r\nCount=";

    int left_behind = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t pid = in_child([] {
            for (int i = 1;; ++i) {
                WritePrivateProfileString("Loop", "Count", std::to_string(i).c_str(), "TEST.INI");
            }
            return 0;
        });
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        kill(pid, SIGKILL);
        ASSERT_EQ(exit_code(pid), 128 + SIGKILL);

        const std::string bytes = get();
        ASSERT_TRUE(bytes.starts_with(head) && bytes.ends_with("\r\n") &&
                    bytes.find_first_not_of("0123456789", head.size()) == bytes.size() - 2)
            << "round " << round << ": the file is not whole (" << bytes.size() << " bytes)";
        left_behind += !leftovers().empty();
        ASSERT_TRUE(WritePrivateProfileString("Loop", "Count", "0", "TEST.INI")) << error_text();
        ASSERT_EQ(leftovers(), std::vector<std::string>{}) << "round " << round;
    }
    std::printf("%d of 200 kills left a temporary file behind\n", left_behind);
}

}  // namespace
