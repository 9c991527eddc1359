// The built-in control classes: "STATIC", "BUTTON", "EDIT" and "SCROLLBAR", one window procedure and one
// state struct each, in a file of their own.
#pragma once

#include "host/gdi/canvas.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

namespace host {

class Runtime;

void register_control_classes(WindowManager& wm);

// Clicks a button as the space bar would (the dialog manager's mnemonics use it).
constexpr UINT button_click_message = 0x7FF0;

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK scrollbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace control {

// What every control keeps: the font the dialog gave it.
struct State : WindowState {
    HFONT font = 0;
};

// Tells the parent about an event: WM_COMMAND with the control's id, its handle and the code.
void notify(Runtime& rt, HWND hwnd, WORD code);
// The control's font (the system font until WM_SETFONT gives another).
const text::Font* font_of(Runtime& rt, HWND hwnd);
void invalidate(HWND hwnd);

// The caret's blink: a focused edit or scroll bar turns its caret on and off on a timer of
// this interval. It is the host's own timer, taken up to a fifth of the interval early when
// the loop is awake for another (a saver's tick behind a dialog), so the blink costs no
// wake-up of its own there; alone it keeps its time.
constexpr UINT caret_blink_ms = 530;
void start_caret_blink(Runtime& rt, HWND hwnd, UINT timer_id);

// A paint pass: BeginPaint, a canvas on the control's client area, EndPaint.
class Paint {
public:
    Paint(Runtime& rt, HWND hwnd);
    ~Paint();
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;
    Canvas& canvas() { return m_canvas; }
    Rect client() const { return m_client; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps;
    Canvas m_canvas;
    Rect m_client;
};

}  // namespace control

}  // namespace host
