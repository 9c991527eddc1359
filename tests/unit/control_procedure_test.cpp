// The procedure every control starts from (control::procedure): WM_NCCREATE makes the
// control's typed state and lets the control fill it from the window, the control's handler
// gets every later message with that state, and a window without it, or of no runtime, is
// answered as the default procedure would (or with 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/user/controls/controls.h"
#include "host/user/window_manager.h"

namespace {

constexpr UINT probe_message = WM_USER + 5;
constexpr LRESULT probe_answer = 42;

struct ProbeState : host::control::State {
    int made = 0;
    std::string text_when_made;
    std::vector<UINT> handled;
};

void make_probe(host::Window& w, ProbeState& s) {
    ++s.made;
    s.text_when_made = w.text;
}

LRESULT handle_probe(host::Runtime&, host::Window&, ProbeState& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    s.handled.push_back(msg);
    return msg == probe_message ? probe_answer : DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr WNDPROC probe_proc = host::control::procedure<ProbeState, handle_probe, make_probe>;

TEST(ControlProcedure, MakesTheStateOnceAndHandsItEveryLaterMessage) {
    host::InputScript script;
    host::MemoryDisplay display({200, 100}, script);
    host::Runtime runtime(display, host::Presentation::Windowed);
    WNDCLASS wc{};
    wc.lpfnWndProc = probe_proc;
    wc.lpszClassName = "Probe";
    ASSERT_TRUE(runtime.windows().register_class(wc));

    const HWND probe = CreateWindow("Probe", "Title", WS_POPUP, 0, 0, 50, 20, 0, 0, 0, 0);
    ASSERT_NE(probe, 0);
    ProbeState* s = runtime.windows().state_of<ProbeState>(probe);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->made, 1);
    EXPECT_EQ(s->text_when_made, "Title") << "the state is made from the window as it is created";
    for (UINT m : s->handled) EXPECT_NE(m, static_cast<UINT>(WM_NCCREATE)) << "WM_NCCREATE is the helper's";
    EXPECT_EQ(SendMessage(probe, probe_message, 0, 0), probe_answer);
    EXPECT_EQ(s->handled.back(), probe_message);
    EXPECT_EQ(s->made, 1);

    // The procedure called on a window whose state is another control's, or on a handle no
    // window has, never reaches the handler.
    const HWND label = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 50, 20, 0, 0, 0, 0);
    ASSERT_NE(label, 0);
    const size_t handled = s->handled.size();
    EXPECT_EQ(probe_proc(label, probe_message, 0, 0), 0);
    EXPECT_EQ(probe_proc(0x7777, probe_message, 0, 0), 0);
    EXPECT_EQ(s->handled.size(), handled);
}

}  // namespace
