// A stand-in screen saver for the idle service's tests: it adds one line to the file named
// by IDLE_SAVER_LOG (its process id and its arguments, argv[0] first, separated by blanks)
// and then runs until SIGTERM, as a saver does until input or its daemon ends it.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* log = std::getenv("IDLE_SAVER_LOG");
    if (log == nullptr) return 2;
    {
        std::ofstream out(log, std::ios::app);
        out << getpid();
        for (int i = 0; i < argc; ++i) out << ' ' << argv[i];
        out << '\n';
    }
    for (;;) pause();
}
