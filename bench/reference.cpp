// The reference program for the whole-process figures: the least any full-screen saver on
// SDL must do, and nothing else. It covers the screen with a borderless window at the
// display's bounds, shows it black, then waits in SDL for the next tick of a fixed interval
// and fills and presents the whole window surface every 11 ticks. It ends on a key, a
// button, a mouse move of more than 25 pixels from where the pointer first was, or the
// desktop's quit request (SIGTERM, SIGINT).
//
//   vorn_bench_reference [INTERVAL_MS]     (default 100, the saver's tick at speed 100)
//
// scripts/bench runs it beside build/vorn under the same X server settings and compares
// their start-up time, CPU time, wake-ups, peak memory and time to exit after input.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFrameEveryTicks = 11;
constexpr int kMoveThreshold = 25;

void fill(SDL_Surface* surface, uint32_t pixel) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
    const int interval = argc > 1 ? std::atoi(argv[1]) : 100;
    if (interval <= 0) {
        std::fprintf(stderr, "usage: %s [INTERVAL_MS]\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "vorn_bench_reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect bounds;
    SDL_GetDisplayBounds(0, &bounds);
    SDL_Window* window = SDL_CreateWindow("reference", bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_BORDERLESS);
    if (!window) {
        std::fprintf(stderr, "vorn_bench_reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    fill(surface, 0);
    SDL_UpdateWindowSurface(window);
    SDL_ShowCursor(SDL_DISABLE);

    int anchor_x = -1, anchor_y = -1;
    int ticks = 0;
    uint32_t colour = 0;
    uint64_t next_tick = SDL_GetTicks64() + static_cast<uint64_t>(interval);
    bool running = true;
    while (running) {
        const uint64_t now = SDL_GetTicks64();
        SDL_Event e;
        const int got = now >= next_tick ? SDL_PollEvent(&e)
                                         : SDL_WaitEventTimeout(&e, static_cast<int>(next_tick - now));
        if (!got) {
            if (SDL_GetTicks64() < next_tick) continue;
            next_tick += static_cast<uint64_t>(interval);
            if (++ticks % kFrameEveryTicks == 0) {
                colour = (colour + 0x010203u) & 0xFFFFFFu;
                fill(surface, colour);
                SDL_UpdateWindowSurface(window);
            }
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN: running = false; break;
        case SDL_MOUSEMOTION:
            if (anchor_x < 0) {
                anchor_x = e.motion.x;
                anchor_y = e.motion.y;
            } else if (e.motion.x - anchor_x > kMoveThreshold || e.motion.y - anchor_y > kMoveThreshold) {
                running = false;
            }
            break;
        case SDL_WINDOWEVENT:
            // SDL remakes the window surface when the window reports a size change, and the
            // contents go with the old one.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                surface = SDL_GetWindowSurface(window);
                fill(surface, colour);
                SDL_UpdateWindowSurface(window);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                SDL_UpdateWindowSurface(window);
            }
            break;
        default: break;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
