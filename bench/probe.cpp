// The whole-process stopwatch of scripts/bench: starts a program on the X server named by
// DISPLAY and times what a person sees, reading pixels back from the server and injecting
// input through XTEST.
//
//   vorn_bench_probe black PROGRAM [ARG...]
//       paints the screen white, starts PROGRAM and prints the milliseconds from just before
//       its exec until the whole screen is black; then ends it with SIGTERM.
//   vorn_bench_probe wake key|move PROGRAM [ARG...]
//       starts PROGRAM, waits until its first frame is up (the bottom row is no longer black),
//       then presses a key or moves the pointer 60 pixels to the right and prints the
//       milliseconds from the moment the X server has the input until the process has ended.
//   vorn_bench_probe dialog PROGRAM [ARG...]
//       starts PROGRAM, waits for its first frame, presses a key and waits up to 2 s for a
//       dialog (a row that is no longer one colour from edge to edge, as every row of a
//       saver's frame is); prints the peak resident memory in KiB
//       (VmHWM) and 1 when a dialog appeared, 0 when none did; then ends it with SIGTERM.
//   vorn_bench_probe setup PROGRAM [ARG...]
//       paints the screen white, starts PROGRAM (setup mode, a desktop in a window) and
//       prints the milliseconds from just before its exec until the configuration dialog's
//       caption is drawn in the active colour; then ends it with SIGTERM.
//   vorn_bench_probe setup-peak PROGRAM [ARG...]
//       starts PROGRAM in setup mode with the lock on, opens the change-password dialog
//       (Alt+S) and its help (Alt+H), and prints the peak resident memory in KiB and 1 when
//       a help window appeared (a tenth of the desktop changed), 0 when none did; then ends
//       it with SIGTERM.
//   vorn_bench_probe hold-grab
//       grabs the keyboard and the pointer on the root window, as another program may, prints
//       1 once it holds both, and keeps them until SIGTERM or SIGINT ends it.
//
// The program's standard error goes to this one's; the exit code is 0 when the figure was
// taken, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kStartLimit = 10s;
constexpr auto kExitLimit = 10s;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

class Server {
public:
    bool connect() {
        m_display = XOpenDisplay(nullptr);
        if (!m_display) return false;
        m_root = DefaultRootWindow(m_display);
        m_width = DisplayWidth(m_display, DefaultScreen(m_display));
        m_height = DisplayHeight(m_display, DefaultScreen(m_display));
        return true;
    }
    ~Server() {
        if (m_display) XCloseDisplay(m_display);
    }

    void paint_root_white() {
        XSetWindowBackground(m_display, m_root, WhitePixel(m_display, DefaultScreen(m_display)));
        XClearWindow(m_display, m_root);
        XSync(m_display, False);
    }

    // True when every pixel of row y is black. One row is a few kilobytes from the server,
    // cheap enough to ask for every half millisecond.
    bool row_black(int y) {
        XImage* image = XGetImage(m_display, m_root, 0, y, static_cast<unsigned>(m_width), 1, AllPlanes, ZPixmap);
        if (!image) return false;
        bool black = true;
        for (int x = 0; x < m_width && black; ++x) black = (XGetPixel(image, x, 0) & 0xFFFFFF) == 0;
        XDestroyImage(image);
        return black;
    }

    // The top, middle and bottom rows: the window covers the screen, so when these are black
    // the rest is too (the full check follows once).
    bool looks_black() { return row_black(0) && row_black(m_height / 2) && row_black(m_height - 1); }
    // True when row y is not one colour from edge to edge.
    bool row_mixed(int y) {
        XImage* image = XGetImage(m_display, m_root, 0, y, static_cast<unsigned>(m_width), 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long first = XGetPixel(image, 0, 0) & 0xFFFFFF;
        bool mixed = false;
        for (int x = 1; x < m_width && !mixed; ++x) mixed = (XGetPixel(image, x, 0) & 0xFFFFFF) != first;
        XDestroyImage(image);
        return mixed;
    }

    bool all_black() {
        for (int y = 0; y < m_height; ++y)
            if (!row_black(y)) return false;
        return true;
    }

    unsigned long pixel(int x, int y) {
        XImage* image = XGetImage(m_display, m_root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    // The first pixel of row y that is not white, or -1, from one image of the row.
    int first_not_white(int y) {
        XImage* image = XGetImage(m_display, m_root, 0, y, static_cast<unsigned>(m_width), 1, AllPlanes, ZPixmap);
        if (!image) return -1;
        int found = -1;
        for (int x = 0; x < m_width && found < 0; ++x)
            if ((XGetPixel(image, x, 0) & 0xFFFFFF) != 0xFFFFFF) found = x;
        XDestroyImage(image);
        return found;
    }
    // The whole screen, one pixel a value.
    std::vector<unsigned long> screen() {
        std::vector<unsigned long> out;
        XImage* image = XGetImage(m_display, m_root, 0, 0, static_cast<unsigned>(m_width),
                                  static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
        if (!image) return out;
        out.reserve(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) out.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return out;
    }

    void move_pointer(int x, int y) {
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
        XSync(m_display, False);
    }
    void key(const char* keysym, bool down) {
        const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
        XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
        XSync(m_display, False);
    }

    bool grab() {
        const bool keyboard =
            XGrabKeyboard(m_display, m_root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        const bool pointer = XGrabPointer(m_display, m_root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                          None, CurrentTime) == GrabSuccess;
        XSync(m_display, False);
        return keyboard && pointer;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    Display* m_display = nullptr;
    Window m_root = 0;
    int m_width = 0;
    int m_height = 0;
};

class Child {
public:
    bool spawn(char** argv) {
        m_pid = fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            execv(argv[0], argv);
            std::fprintf(stderr, "vorn_bench_probe: cannot run %s: %s\n", argv[0], std::strerror(errno));
            _exit(127);
        }
        m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
        return m_pidfd >= 0;
    }
    ~Child() {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_pidfd >= 0) close(m_pidfd);
    }

    pid_t pid() const { return m_pid; }
    bool running() const {
        pollfd p{m_pidfd, POLLIN, 0};
        return poll(&p, 1, 0) == 0;
    }
    // Blocks until the process has ended, without a polling interval of its own; the time
    // is taken the moment the kernel says so.
    bool wait_exit(Clock::time_point& ended, std::chrono::milliseconds limit) {
        pollfd p{m_pidfd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(limit.count())) != 1) return false;
        ended = Clock::now();
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_reaped = true;
        m_status = status;
        return true;
    }
    void stop() {
        if (m_pid <= 0 || m_reaped) return;
        kill(m_pid, SIGTERM);
        Clock::time_point ignored;
        if (!wait_exit(ignored, kExitLimit)) std::fprintf(stderr, "vorn_bench_probe: the program ignored SIGTERM\n");
    }

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    bool m_reaped = false;
    int m_status = 0;
};

bool wait_for(Server& x, Child& child, bool (*done)(Server&)) {
    const auto give_up = Clock::now() + kStartLimit;
    while (Clock::now() < give_up) {
        if (done(x)) return true;
        if (!child.running()) {
            std::fprintf(stderr, "vorn_bench_probe: the program ended before it showed anything\n");
            return false;
        }
        std::this_thread::sleep_for(500us);
    }
    std::fprintf(stderr, "vorn_bench_probe: nothing showed within %lld s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kStartLimit).count()));
    return false;
}

int time_to_black(Server& x, char** argv) {
    x.paint_root_white();
    Child child;
    const auto started = Clock::now();
    if (!child.spawn(argv)) return 1;
    if (!wait_for(x, child, [](Server& s) { return s.looks_black(); })) return 1;
    const auto black = Clock::now();
    const bool whole = x.all_black();
    child.stop();
    if (!whole) {
        std::fprintf(stderr, "vorn_bench_probe: three rows went black but not the whole screen\n");
        return 1;
    }
    std::printf("%.2f\n", ms_between(started, black));
    return 0;
}

int time_to_exit(Server& x, const std::string& how, char** argv) {
    const int cx = x.width() / 2, cy = x.height() / 2;
    x.move_pointer(cx, cy);
    x.paint_root_white();
    Child child;
    if (!child.spawn(argv)) return 1;
    // Black first, then the first frame: it shows the program is in its message loop and has
    // taken the pointer's starting place; a little more makes sure it is waiting again.
    if (!wait_for(x, child, [](Server& s) { return s.looks_black(); })) return 1;
    if (!wait_for(x, child, [](Server& s) { return !s.row_black(s.height() - 1); })) return 1;
    std::this_thread::sleep_for(200ms);
    Clock::time_point sent;
    if (how == "key") {
        x.key("space", true);
        sent = Clock::now();
    } else {
        x.move_pointer(cx + 60, cy);
        sent = Clock::now();
    }
    Clock::time_point ended;
    const bool exited = child.wait_exit(ended, kExitLimit);
    if (how == "key") x.key("space", false);
    if (!exited) {
        std::fprintf(stderr, "vorn_bench_probe: still running %lld s after the input\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kExitLimit).count()));
        return 1;
    }
    std::printf("%.2f\n", ms_between(sent, ended));
    return 0;
}

// The peak resident set of a running process, in KiB, as the kernel keeps it.
long peak_resident_kib(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

int dialog_peak(Server& x, char** argv) {
    x.move_pointer(x.width() / 2, x.height() / 2);
    x.paint_root_white();
    Child child;
    if (!child.spawn(argv)) return 1;
    if (!wait_for(x, child, [](Server& s) { return s.looks_black(); })) return 1;
    if (!wait_for(x, child, [](Server& s) { return !s.row_black(s.height() - 1); })) return 1;
    x.key("space", true);
    x.key("space", false);
    bool dialog = false;
    const auto give_up = Clock::now() + 2s;
    while (!dialog && Clock::now() < give_up && child.running()) {
        // One row in the middle of each 8-pixel band.
        for (int y = 4; y < x.height() && !dialog; y += 8) dialog = x.row_mixed(y);
        std::this_thread::sleep_for(20ms);
    }
    // A little longer, so that the dialog has drawn itself and its font is loaded.
    if (dialog) std::this_thread::sleep_for(300ms);
    if (!child.running()) {
        std::fprintf(stderr, "vorn_bench_probe: the program ended on the key\n");
        return 1;
    }
    const long kib = peak_resident_kib(child.pid());
    child.stop();
    std::printf("%ld %d\n", kib, dialog ? 1 : 0);
    return kib > 0 ? 0 : 1;
}

int usage();

// Makes and shows a window of WIDTHxHEIGHT, as a saver framework does for its savers, prints
// its id and keeps it until a signal ends the process.
int own_window(const std::string& size) {
    int width = 0, height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return usage();
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(display, w);
    XSync(display, False);
    std::printf("%lu\n", w);
    std::fflush(stdout);
    for (;;) pause();
}

// Holds the grabs until a signal ends the process; the server lets them go with the connection.
int hold_grab(Server& x) {
    if (!x.grab()) {
        std::fprintf(stderr, "vorn_bench_probe: another client already holds a grab\n");
        return 1;
    }
    std::printf("1\n");
    std::fflush(stdout);
    for (;;) pause();
}

// Setup's desktop, a window somewhere on the white screen: its top-left corner, found from
// the middle row once something covers it.
struct Desktop {
    int left = -1;
    int top = -1;
};

bool find_desktop(Server& x, Desktop& d) {
    const int y = x.height() / 2;
    const int left = x.first_not_white(y);
    if (left < 0) return false;
    int top = y;
    while (top > 0 && x.pixel(left + 8, top - 1) != 0xFFFFFF) --top;
    d = {left, top};
    return true;
}

// The configuration dialog's caption, right of its system-menu box, in the active colour:
// the dialog is at 8, 28 dialog units of 8 x 16 pixels from the desktop's corner.
constexpr int kSetupCaptionX = 120, kSetupCaptionY = 42;
// The change-password dialog's, 14, 27 units of 6 x 13 from the configuration dialog's client area.
constexpr int kChangeCaptionX = 140, kChangeCaptionY = 86;
constexpr unsigned long kActiveCaption = 0x000080;

bool caption_up(Server& x, Child& child, Desktop& d, int cx, int cy) {
    const auto give_up = Clock::now() + kStartLimit;
    while (Clock::now() < give_up && child.running()) {
        // The middle row is only sampled until the window is found.
        if (d.left >= 0 || find_desktop(x, d)) {
            if (x.pixel(d.left + cx, d.top + cy) == kActiveCaption) return true;
        }
        std::this_thread::sleep_for(500us);
    }
    std::fprintf(stderr, "vorn_bench_probe: no dialog caption at %d, %d of the desktop\n", cx, cy);
    return false;
}

int time_to_setup(Server& x, char** argv) {
    x.move_pointer(0, 0);
    x.paint_root_white();
    Child child;
    Desktop d;
    const auto started = Clock::now();
    if (!child.spawn(argv)) return 1;
    if (!caption_up(x, child, d, kSetupCaptionX, kSetupCaptionY)) return 1;
    const auto shown = Clock::now();
    child.stop();
    std::printf("%.2f\n", ms_between(started, shown));
    return 0;
}

void alt_key(Server& x, const char* letter) {
    x.key("Alt_L", true);
    x.key(letter, true);
    x.key(letter, false);
    x.key("Alt_L", false);
}

int setup_peak(Server& x, char** argv) {
    x.move_pointer(0, 0);
    x.paint_root_white();
    Child child;
    Desktop d;
    if (!child.spawn(argv)) return 1;
    if (!caption_up(x, child, d, kSetupCaptionX, kSetupCaptionY)) return 1;
    alt_key(x, "s");
    if (!caption_up(x, child, d, kChangeCaptionX, kChangeCaptionY)) return 1;
    // A help window is a large new window: a tenth of setup's desktop changing is taken as
    // one (the focus moving to the Help button changes far less).
    const std::vector<unsigned long> before = x.screen();
    alt_key(x, "h");
    bool changed = false;
    const auto give_up = Clock::now() + 2s;
    while (!changed && Clock::now() < give_up && child.running()) {
        std::this_thread::sleep_for(50ms);
        const std::vector<unsigned long> now = x.screen();
        size_t differ = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) differ += now[i] != before[i];
        changed = differ > 640 * 480 / 10;
    }
    // A little longer, so that the help window has drawn itself whole.
    std::this_thread::sleep_for(300ms);
    if (!child.running()) {
        std::fprintf(stderr, "vorn_bench_probe: setup ended on Help\n");
        return 1;
    }
    const long kib = peak_resident_kib(child.pid());
    child.stop();
    std::printf("%ld %d\n", kib, changed ? 1 : 0);
    return kib > 0 ? 0 : 1;
}

int usage() {
    std::fprintf(stderr, "usage: vorn_bench_probe black PROGRAM [ARG...]\n"
                         "       vorn_bench_probe wake key|move PROGRAM [ARG...]\n"
                         "       vorn_bench_probe dialog PROGRAM [ARG...]\n"
                         "       vorn_bench_probe setup PROGRAM [ARG...]\n"
                         "       vorn_bench_probe setup-peak PROGRAM [ARG...]\n"
                         "       vorn_bench_probe hold-grab\n"
                         "       vorn_bench_probe window WIDTHxHEIGHT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "hold-grab") {
        Server x;
        if (!x.connect()) return 1;
        return hold_grab(x);
    }
    if (argc == 3 && std::string(argv[1]) == "window") return own_window(argv[2]);
    if (argc < 3) return usage();
    const std::string command = argv[1];
    Server x;
    if (!x.connect()) {
        std::fprintf(stderr, "vorn_bench_probe: cannot open the X display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    if (command == "black") return time_to_black(x, argv + 2);
    if (command == "dialog") return dialog_peak(x, argv + 2);
    if (command == "setup") return time_to_setup(x, argv + 2);
    if (command == "setup-peak") return setup_peak(x, argv + 2);
    if (command == "wake" && argc >= 4 && (std::string(argv[2]) == "key" || std::string(argv[2]) == "move"))
        return time_to_exit(x, argv[2], argv + 3);
    return usage();
}
