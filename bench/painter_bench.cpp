// The painter: one frame of the program's own PaintBands, drawn through the host's GDI into
// the memory display's framebuffer, next to the fastest plain fills of the same framebuffer:
// memset, and three 32-bit pattern fills (std::fill_n as GCC vectorises it at -O3, the C
// library's wmemset, and a fill with streaming stores that bypass the caches). Each iteration
// times the frame and then each fill, so the ratios come from the same moments of the run.
//
// "cold" is the real program's case: a frame follows the last one by 1.1 s at speed 100, the
// display has read the framebuffer meanwhile, and the caches hold other things; a scratch
// buffer twice the size of the largest cache is written before each timed fill to get there.
// "hot" fills again at once, with as much of the framebuffer in the cache as fits.
//
// Counters: frame_ms, fill_n_ms, wmemset_ms, stream_ms, memset_ms (medians), x_pattern =
// frame / the fastest pattern fill, x_memset = frame / memset.
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "bench/timing.h"
#include "host/display/memory/input_script.h"
#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/win16.h"
#include "saver/saver.h"
#include "tests/support/test_module.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wmemset fills 32-bit values only where wchar_t is 32 bits");

LRESULT FAR PASCAL BenchWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The program's saver window on a memory display of the given size: a full-screen popup,
// as RunSaver makes it.
const test::TestModule saver_module({TEST_EXPORT(BenchWndProc)});

class SaverScreen {
public:
    explicit SaverScreen(host::Size size)
        : m_display(size, m_script), m_runtime(m_display, host::Presentation::FullScreen) {
        m_runtime.set_module(saver_module.definition());
        WNDCLASS wc{};
        wc.lpfnWndProc = BenchWndProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = "BenchSaver";
        RegisterClass(&wc);
        m_hwnd = CreateWindow("BenchSaver", "", WS_POPUP | WS_VISIBLE, 0, 0, size.width, size.height, 0, 0, 0, 0);
    }

    HWND hwnd() const { return m_hwnd; }
    host::Surface surface() { return m_display.surface(); }

private:
    host::InputScript m_script;
    host::MemoryDisplay m_display;
    host::Runtime m_runtime;
    HWND m_hwnd = 0;
};

size_t pixel_count(const host::Surface& s) { return static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height); }

// Kept out of line, so each fill is a call the compiler cannot fold into the loop around it.
__attribute__((noinline)) void pattern_fill_n(const host::Surface& s, uint32_t pixel) {
    std::fill_n(s.pixels, pixel_count(s), pixel);
}

__attribute__((noinline)) void pattern_wmemset(const host::Surface& s, uint32_t pixel) {
    std::wmemset(reinterpret_cast<wchar_t*>(s.pixels), static_cast<wchar_t>(pixel), pixel_count(s));
}

// 16-byte streaming stores from start to end; the framebuffer's start is 16-byte aligned and
// its size a multiple of 16 bytes at every size benchmarked here.
__attribute__((noinline)) void pattern_stream(const host::Surface& s, uint32_t pixel) {
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    __m128i* v = reinterpret_cast<__m128i*>(s.pixels);
    const size_t quads = pixel_count(s) / 4;
    for (size_t i = 0; i < quads; ++i) _mm_stream_si128(v + i, four);
    _mm_sfence();
}

__attribute__((noinline)) void plain_memset(const host::Surface& s, uint8_t byte) {
    std::memset(s.pixels, byte, pixel_count(s) * sizeof(uint32_t));
}

// Writes more than the last-level cache holds, so that what a fill touches next comes from
// memory, as it does in the running program.
class CacheFlusher {
public:
    CacheFlusher() : m_scratch(64u << 20) {}
    void flush() {
        for (size_t i = 0; i < m_scratch.size(); i += 64) m_scratch[i] = static_cast<uint8_t>(m_scratch[i] + 1);
        benchmark::DoNotOptimize(m_scratch.data());
    }

private:
    std::vector<uint8_t> m_scratch;
};

void BM_PaintBands(benchmark::State& state) {
    const host::Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const bool cold = state.range(2) != 0;
    SaverScreen screen(size);
    if (!screen.hwnd()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    const host::Surface surface = screen.surface();
    if ((reinterpret_cast<uintptr_t>(surface.pixels) & 15) != 0 || pixel_count(surface) % 4 != 0) {
        state.SkipWithError("the framebuffer is not 16-byte aligned");
        return;
    }
    CacheFlusher flusher;
    std::vector<double> frame, fill_n, wmemset, stream, memset;
    uint32_t pixel = 0x102030;
    auto timed = [&](std::vector<double>& samples, auto&& fn) {
        if (cold) flusher.flush();
        const double ms = bench::time_ms(fn);
        samples.push_back(ms);
        return ms;
    };
    for (auto _ : state) {
        state.SetIterationTime(timed(frame, [&] { PaintBands(screen.hwnd()); }) / 1000.0);
        timed(fill_n, [&] { pattern_fill_n(surface, pixel); });
        timed(wmemset, [&] { pattern_wmemset(surface, pixel); });
        timed(stream, [&] { pattern_stream(surface, pixel); });
        timed(memset, [&] { plain_memset(surface, static_cast<uint8_t>(pixel)); });
        benchmark::ClobberMemory();
        ++pixel;
    }
    const double frame_ms = bench::median(frame);
    const double fill_n_ms = bench::median(fill_n);
    const double wmemset_ms = bench::median(wmemset);
    const double stream_ms = bench::median(stream);
    const double memset_ms = bench::median(memset);
    state.counters["frame_ms"] = frame_ms;
    state.counters["fill_n_ms"] = fill_n_ms;
    state.counters["wmemset_ms"] = wmemset_ms;
    state.counters["stream_ms"] = stream_ms;
    state.counters["memset_ms"] = memset_ms;
    state.counters["x_pattern"] = frame_ms / std::min({fill_n_ms, wmemset_ms, stream_ms});
    state.counters["x_memset"] = frame_ms / memset_ms;
}

BENCHMARK(BM_PaintBands)
    ->ArgNames({"w", "h", "cold"})
    ->ArgsProduct({{640}, {480}, {1, 0}})
    ->ArgsProduct({{1920}, {1080}, {1, 0}})
    ->ArgsProduct({{3840}, {2160}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);

}  // namespace
