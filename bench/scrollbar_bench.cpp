// A thumb drag on the scroll-bar control, step by step, on the memory display: one step is
// the mouse move dispatched to the bar, its SB_THUMBTRACK to the parent (which leaves the
// position alone, as a program does while tracking) and the bar painted again with the
// thumb at its new place. The reference is the bar's rectangle repainted alone
// (InvalidateRect and UpdateWindow), timed sample by sample beside it.
//
// Counters: step_us and repaint_us (medians of samples of 64), x_repaint = step / repaint.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/timing.h"
#include "host/display/memory/input_script.h"
#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/win16.h"
#include "tests/support/test_module.h"

namespace {

long g_tracks = 0;

LRESULT FAR PASCAL TrackingParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL) {
        if (wParam == SB_THUMBTRACK) ++g_tracks;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

const test::TestModule bench_module({TEST_EXPORT(TrackingParentProc)});

constexpr int samples_per_step = 64;

void BM_ThumbDragStep(benchmark::State& state) {
    host::InputScript script;
    script.at(uint64_t{1} << 50).quit();
    host::MemoryDisplay display({640, 480}, script);
    host::Runtime runtime(display, host::Presentation::Windowed);
    runtime.set_module(bench_module.definition());
    WNDCLASS wc{};
    wc.lpfnWndProc = TrackingParentProc;
    wc.lpszClassName = "BenchParent";
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    // The setup dialog's speed bar: 170 x 18 pixels, range 10..200.
    HWND parent = CreateWindow("BenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, 0, 0);
    HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 20, 60, 170, 18, parent, 0, 0, 0);
    if (!bar) {
        state.SkipWithError("the scroll bar could not be made");
        return;
    }
    SetScrollRange(bar, SB_CTL, 10, 200, FALSE);
    SetScrollPos(bar, SB_CTL, 100, TRUE);
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // The thumb of position 100 starts 73 pixels along the bar: the drag takes it there.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 9));
    UpdateWindow(bar);

    MSG move{};
    move.hwnd = bar;
    move.message = WM_MOUSEMOVE;
    move.wParam = MK_LBUTTON;
    int step = 0;
    std::vector<double> steps;
    std::vector<double> repaints;
    g_tracks = 0;
    for (auto _ : state) {
        double drag_ms = bench::time_ms([&] {
            for (int i = 0; i < samples_per_step; ++i) {
                // Back and forth over 40 pixels, so that every step moves the thumb.
                int x = 60 + (step++ % 40);
                move.lParam = MAKELPARAM(x, 9);
                DispatchMessage(&move);
                UpdateWindow(bar);
            }
        });
        double repaint_ms = bench::time_ms([&] {
            for (int i = 0; i < samples_per_step; ++i) {
                InvalidateRect(bar, nullptr, FALSE);
                UpdateWindow(bar);
            }
        });
        steps.push_back(drag_ms * 1000 / samples_per_step);
        repaints.push_back(repaint_ms * 1000 / samples_per_step);
        state.SetIterationTime(drag_ms / 1000.0);
    }
    SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(60, 9));
    if (g_tracks != static_cast<long>(steps.size()) * samples_per_step) {
        state.SkipWithError("a move did not track the thumb");
        return;
    }
    double step_us = bench::median(steps);
    double repaint_us = bench::median(repaints);
    state.counters["step_us"] = step_us;
    state.counters["repaint_us"] = repaint_us;
    state.counters["x_repaint"] = step_us / repaint_us;
}
BENCHMARK(BM_ThumbDragStep)->UseManualTime()->MinTime(0.2);

}  // namespace
