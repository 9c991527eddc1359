// The painter: one frame of the program's own PaintBands, drawn through the host's GDI into
// the memory display's framebuffer, next to the fastest plain fills of the same framebuffer
// (memset, and 32-bit pattern fills: std::fill_n as GCC vectorises it at -O3, and the C
// library's wmemset). Each iteration times the frame and then each fill, so the ratios come
// from the same moments of the same run.
//
// Counters: frame_ms, fill_n_ms, wmemset_ms, memset_ms (medians per frame), and
// x_pattern = frame / the faster pattern fill, x_memset = frame / memset.
#include <benchmark/benchmark.h>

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

namespace {

static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wmemset fills 32-bit values only where wchar_t is 32 bits");

LRESULT FAR PASCAL BenchWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The program's saver window on a memory display of the given size: a full-screen popup,
// as RunSaver makes it.
class SaverScreen {
public:
    explicit SaverScreen(host::Size size)
        : m_display(size, m_script), m_runtime(m_display, host::Presentation::FullScreen) {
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

// Kept out of line, so each fill is a call the compiler cannot fold into the loop around it.
__attribute__((noinline)) void pattern_fill_n(const host::Surface& s, uint32_t pixel) {
    std::fill_n(s.pixels, static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height), pixel);
}

__attribute__((noinline)) void pattern_wmemset(const host::Surface& s, uint32_t pixel) {
    std::wmemset(reinterpret_cast<wchar_t*>(s.pixels), static_cast<wchar_t>(pixel),
                 static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height));
}

__attribute__((noinline)) void plain_memset(const host::Surface& s, uint8_t byte) {
    std::memset(s.pixels, byte, static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height) * sizeof(uint32_t));
}

void BM_PaintBands(benchmark::State& state) {
    const host::Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    SaverScreen screen(size);
    if (!screen.hwnd()) {
        state.SkipWithError("the saver window could not be made");
        return;
    }
    const host::Surface surface = screen.surface();
    std::vector<double> frame, fill_n, wmemset, memset;
    uint32_t pixel = 0x102030;
    for (auto _ : state) {
        const double f = bench::time_ms([&] { PaintBands(screen.hwnd()); });
        state.SetIterationTime(f / 1000.0);
        frame.push_back(f);
        fill_n.push_back(bench::time_ms([&] { pattern_fill_n(surface, pixel); }));
        wmemset.push_back(bench::time_ms([&] { pattern_wmemset(surface, pixel); }));
        memset.push_back(bench::time_ms([&] { plain_memset(surface, static_cast<uint8_t>(pixel)); }));
        benchmark::ClobberMemory();
        ++pixel;
    }
    const double frame_ms = bench::median(frame);
    const double fill_n_ms = bench::median(fill_n);
    const double wmemset_ms = bench::median(wmemset);
    const double memset_ms = bench::median(memset);
    state.counters["frame_ms"] = frame_ms;
    state.counters["fill_n_ms"] = fill_n_ms;
    state.counters["wmemset_ms"] = wmemset_ms;
    state.counters["memset_ms"] = memset_ms;
    state.counters["x_pattern"] = frame_ms / std::min(fill_n_ms, wmemset_ms);
    state.counters["x_memset"] = frame_ms / memset_ms;
}

BENCHMARK(BM_PaintBands)
    ->ArgNames({"w", "h"})
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
