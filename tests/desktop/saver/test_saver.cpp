// A stand-in screen saver for the desktop settings' tests, listed by the module it carries
// ("SCRNSAVE: Test Pattern"). It adds one line to the file DESKTOP_TEST_SAVER_LOG names (its
// arguments after argv[0], separated by blanks, or "-" for none) and, when
// DESKTOP_TEST_SAVER_HOLD names a file, runs until that file exists.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    const char* log = std::getenv("DESKTOP_TEST_SAVER_LOG");
    if (log == nullptr) return 2;
    {
        std::ofstream out(log, std::ios::app);
        if (argc < 2) out << '-';
        for (int i = 1; i < argc; ++i) out << (i > 1 ? " " : "") << argv[i];
        out << '\n';
    }
    if (const char* hold = std::getenv("DESKTOP_TEST_SAVER_HOLD")) {
        // At most a minute, so that a test that forgets to let it go leaves nothing behind.
        for (int i = 0; i < 6000 && !std::filesystem::exists(hold); ++i) usleep(10000);
    }
    return 0;
}
