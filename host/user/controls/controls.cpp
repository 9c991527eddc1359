/*
 * Registers the built-in control classes and gives their procedures shared help with parent
 * messages, fonts, repainting and caret timing. The free helpers find what they need from the
 * window handle at each call. A Paint object must outlive the drawing, since its destructor ends
 * the pass.
 */
#include "host/user/controls/controls.h"

#include "host/runtime.h"
#include "host/user/timers.h"

namespace host {

void register_control_classes(WindowManager& wm) {
    // List boxes take double clicks; a combo box's dropped list gets its presses under the
    // capture it holds.
    static constexpr struct {
        const char* name;
        WNDPROC proc;
        UINT style;
    } classes[] = {{"STATIC", static_proc, 0},          {"BUTTON", button_proc, 0},
                   {"EDIT", edit_proc, 0},              {"SCROLLBAR", scrollbar_proc, 0},
                   {"LISTBOX", listbox_proc, CS_DBLCLKS}, {"COMBOBOX", combobox_proc, CS_DBLCLKS},
                   {combo_list_class, listbox_proc, 0}};
    for (const auto& c : classes) {
        WNDCLASS wc{};
        wc.style = c.style;
        wc.lpfnWndProc = c.proc;
        wc.lpszClassName = c.name;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wm.register_class(wc);
    }
}

namespace control {

void notify(Runtime& rt, HWND hwnd, WORD code) {
    Window* w = rt.windows().get(hwnd);
    if (!w || !w->parent) return;
    // The parent handles this before the call returns and may destroy the control, so look its
    // state up again before using it afterwards.
    SendMessage(w->parent, WM_COMMAND, w->id, MAKELPARAM(hwnd, code));
}

const text::Font* font_of(Runtime& rt, HWND hwnd) {
    State* s = rt.windows().state_of<State>(hwnd);
    HFONT f = s && s->font ? s->font : rt.gdi().stock_object(SYSTEM_FONT);
    return rt.gdi().font_of(f);
}

void invalidate(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void start_caret_blink(Runtime& rt, HWND hwnd, UINT timer_id) {
    // The last argument lets a blink come up to 530 / 5 = 106 ms early.
    rt.timers().set(hwnd, timer_id, caret_blink_ms, nullptr, rt.clock().now_ms(), caret_blink_ms / 5);
}

// m_ps must stay declared before m_canvas, because BeginPaint fills it while the canvas is being
// made.
Paint::Paint(Runtime& rt, HWND hwnd) : m_hwnd(hwnd), m_ps(), m_canvas(rt.gdi(), BeginPaint(hwnd, &m_ps)) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    m_client = {rc.left, rc.top, rc.right, rc.bottom};
}

Paint::~Paint() { EndPaint(m_hwnd, &m_ps); }

}  // namespace control

}  // namespace host
