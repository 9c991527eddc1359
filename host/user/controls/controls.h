// The built-in control classes: "STATIC", "BUTTON", "EDIT", "SCROLLBAR", "LISTBOX" and
// "COMBOBOX" (with "ComboLBox", its dropped list), one window procedure and one state struct
// each, in a file of their own.
#pragma once

#include <memory>
#include <type_traits>

#include "host/gdi/canvas.h"
#include "host/runtime.h"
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
LRESULT CALLBACK listbox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK combobox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A combo box's dropped list: a list box of the list box's procedure, a top-level popup
// that never takes the activation, hidden while the combo box is closed.
extern const char combo_list_class[];
// Combo box to its list: wParam is the combo box, which the list tells of everything.
constexpr UINT list_attach_message = 0x7FF1;
// Combo box to its list: the left button is down (wParam TRUE) or not, as the list opens.
constexpr UINT list_track_message = 0x7FF2;
// The list to its combo box, wParam saying how the list is to close: an item was picked,
// the combo box was pressed (both keep the list's selection), or a press fell elsewhere.
constexpr UINT combo_list_message = 0x7FF3;
enum : WPARAM { combo_list_pick = 1, combo_list_close = 2, combo_list_cancel = 3 };

namespace control {

// What every control keeps: the font the dialog gave it.
struct State : WindowState {
    HFONT font = 0;
};

// What a control does with a message, given its runtime, its window and its state.
template <class S>
using Handler = LRESULT (*)(Runtime& rt, Window& w, S& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Fills a new control's state from its window (style, text), or sets the window up, as
// WM_NCCREATE arrives.
template <class S>
using Maker = void (*)(Window& w, S& s);

// The window procedure of a control whose state is S: what every control does before its
// own handling. A window not of this runtime gets 0; WM_NCCREATE makes the state (and
// `make` fills it in); until then, or if the state is not an S, messages go to
// DefWindowProc; all others go to `handle`.
template <class S, Handler<S> handle, auto make = nullptr>
LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    if (!w) return 0;
    if (msg == WM_NCCREATE) {
        auto s = std::make_unique<S>();
        if constexpr (!std::is_null_pointer_v<decltype(make)>) make(*w, *s);
        w->state = std::move(s);
        return TRUE;
    }
    S* s = dynamic_cast<S*>(w->state.get());
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    return handle(*rt, *w, *s, hwnd, msg, wParam, lParam);
}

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
