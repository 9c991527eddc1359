// The host's message loop on the memory display: how many posted messages it takes in and
// dispatches per second, and how many timer messages. The memory display's clock is virtual
// and jumps to the next timer deadline when the loop waits, so the timer figure is the
// host's own cost per WM_TIMER, with no sleeping in it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "host/display/memory/input_script.h"
#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/win16.h"
#include "tests/support/test_module.h"

namespace {

long g_delivered = 0;

LRESULT FAR PASCAL CountingWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER || message == WM_TIMER) {
        ++g_delivered;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A visible window on a small memory display, and a script whose only step lies far in the
// future, so that waiting for a timer moves the virtual clock on instead of ending the run.
const test::TestModule desk_module({TEST_EXPORT(CountingWndProc)});

class Desk {
public:
    Desk() : m_display({640, 480}, m_script), m_runtime(m_display, host::Presentation::FullScreen) {
        m_runtime.set_module(desk_module.definition());
        m_script.at(uint64_t{1} << 50).quit();
        WNDCLASS wc{};
        wc.lpfnWndProc = CountingWndProc;
        wc.lpszClassName = "BenchCounter";
        RegisterClass(&wc);
        m_hwnd = CreateWindow("BenchCounter", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, 0);
        // What showing the window queued (activation, the first paint, a mouse move) goes
        // first, so that the loop below sees only its own messages.
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

    HWND hwnd() const { return m_hwnd; }

private:
    host::InputScript m_script;
    host::MemoryDisplay m_display;
    host::Runtime m_runtime;
    HWND m_hwnd = 0;
};

void BM_PostAndDispatch(benchmark::State& state) {
    Desk desk;
    if (!desk.hwnd()) {
        state.SkipWithError("the window could not be made");
        return;
    }
    g_delivered = 0;
    MSG msg;
    for (auto _ : state) {
        PostMessage(desk.hwnd(), WM_USER, 1, 2);
        GetMessage(&msg, 0, 0, 0);
        DispatchMessage(&msg);
    }
    if (g_delivered != static_cast<long>(state.iterations())) state.SkipWithError("a posted message went astray");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PostAndDispatch);

void BM_TimerDispatch(benchmark::State& state) {
    Desk desk;
    if (!desk.hwnd() || !SetTimer(desk.hwnd(), 1, 10, nullptr)) {
        state.SkipWithError("the timer could not be made");
        return;
    }
    g_delivered = 0;
    MSG msg;
    for (auto _ : state) {
        GetMessage(&msg, 0, 0, 0);
        DispatchMessage(&msg);
    }
    KillTimer(desk.hwnd(), 1);
    if (g_delivered != static_cast<long>(state.iterations())) state.SkipWithError("a message other than WM_TIMER came");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_TimerDispatch);

}  // namespace
