// Presenting: the host's SDL display showing one full frame on a private Xvfb of the frame's
// size, next to SDL's own SDL_UpdateWindowSurface of a plain window of the same size (the same
// hints, the same borderless window at the screen's bounds), in the same run. SDL runs one
// video subsystem per process, so each iteration is a round: the host's display opens and
// shows kFrames frames, then the plain SDL window does the same; medians are taken over all
// rounds. A present of one 8-pixel band is timed as well, to show that a frame costs what
// changed rather than the whole screen.
//
// Counters: present_ms, sdl_ms (a full frame, medians), band_ms (one band), x_sdl =
// present / sdl.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/timing.h"
#include "host/display/sdl/sdl_display.h"
#include "host/draw/surface_fill.h"

namespace {

constexpr int kFrames = 30;

// Xvfb with one screen of the given size, on a display number it picks itself.
class Xvfb {
public:
    static std::unique_ptr<Xvfb> start(host::Size size) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
        const std::string fd = std::to_string(fds[1]);
        char screen[32];
        std::snprintf(screen, sizeof screen, "%dx%dx24", size.width, size.height);
        const pid_t pid = fork();
        if (pid < 0) return nullptr;
        if (pid == 0) {
            fcntl(fds[1], F_SETFD, 0);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string text;
        pollfd p{fds[0], POLLIN, 0};
        while (text.find('\n') == std::string::npos && poll(&p, 1, 15000) == 1) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        auto server = std::unique_ptr<Xvfb>(new Xvfb(pid));
        if (text.find('\n') == std::string::npos) return nullptr;
        server->m_name = std::string(":").append(std::to_string(std::stoi(text)));
        return server;
    }
    ~Xvfb() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    const std::string& name() const { return m_name; }

private:
    explicit Xvfb(pid_t pid) : m_pid(pid) {}
    pid_t m_pid;
    std::string m_name;
};

// One server per size, kept for the whole run.
Xvfb* server_for(host::Size size) {
    static std::map<std::pair<int, int>, std::unique_ptr<Xvfb>> servers;
    auto& server = servers[{size.width, size.height}];
    if (!server) server = Xvfb::start(size);
    return server.get();
}

struct Round {
    std::vector<double> full;
    std::vector<double> band;
    bool ok = false;
};

// The host's display: each frame is drawn by the host's fill and then presented whole.
void host_round(host::Size size, Round& out) {
    auto display = host::make_sdl_display();
    std::string error;
    if (!display->open(host::Presentation::FullScreen, size, error)) return;
    // What SDL reports as the window appears (its first expose) goes first.
    while (display->wait_event(display->clock().now_ms() + 50)) {
    }
    const host::Rect all{0, 0, size.width, size.height};
    for (int i = 0; i < kFrames; ++i) {
        const host::Surface s = display->surface();
        host::fill_pixels(s, all, 0x010203u * static_cast<uint32_t>(i + 1));
        out.full.push_back(bench::time_ms([&] { display->present(std::span<const host::Rect>(&all, 1)); }));
        const host::Rect band{0, 8 * i, size.width, 8 * i + 8};
        host::fill_pixels(s, band, 0xFFFFFFu);
        out.band.push_back(bench::time_ms([&] { display->present(std::span<const host::Rect>(&band, 1)); }));
    }
    out.ok = display->screen_size() == size;
}

// SDL alone: the least a program showing a full window surface does.
void sdl_round(host::Size size, Round& out) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_Window* window = SDL_CreateWindow("reference", 0, 0, size.width, size.height, SDL_WINDOW_BORDERLESS);
    if (window) {
        SDL_Event e;
        while (SDL_WaitEventTimeout(&e, 50)) {
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        for (int i = 0; surface && i < kFrames; ++i) {
            SDL_FillRect(surface, nullptr, 0x010203u * static_cast<uint32_t>(i + 1));
            out.full.push_back(bench::time_ms([&] { SDL_UpdateWindowSurface(window); }));
        }
        out.ok = surface && surface->w == size.width && surface->h == size.height;
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
}

void BM_PresentFullFrame(benchmark::State& state) {
    const host::Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    Xvfb* server = server_for(size);
    if (!server) {
        state.SkipWithError("Xvfb did not start (is it installed?)");
        return;
    }
    setenv("DISPLAY", server->name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
    std::vector<double> full, band, sdl;
    for (auto _ : state) {
        Round host_frames, sdl_frames;
        host_round(size, host_frames);
        sdl_round(size, sdl_frames);
        if (!host_frames.ok || !sdl_frames.ok) {
            state.SkipWithError("a window could not be opened at the screen's size");
            return;
        }
        state.SetIterationTime(bench::median(host_frames.full) / 1000.0);
        full.insert(full.end(), host_frames.full.begin(), host_frames.full.end());
        band.insert(band.end(), host_frames.band.begin(), host_frames.band.end());
        sdl.insert(sdl.end(), sdl_frames.full.begin(), sdl_frames.full.end());
    }
    const double present_ms = bench::median(full);
    const double sdl_ms = bench::median(sdl);
    state.counters["present_ms"] = present_ms;
    state.counters["sdl_ms"] = sdl_ms;
    state.counters["band_ms"] = bench::median(band);
    state.counters["x_sdl"] = present_ms / sdl_ms;
}

BENCHMARK(BM_PresentFullFrame)
    ->ArgNames({"w", "h"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
