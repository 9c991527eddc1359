// The dialog manager's keyboard interface: Tab and the arrows between controls, Enter and
// Esc, mnemonics, and the default button's border following the focus.
#include <vector>

#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/user/controls/controls.h"
#include "host/user/dialog.h"
#include "host/user/queue.h"

namespace host {

namespace {

LRESULT dlg_code(HWND control, const MSG* msg) {
    return SendMessage(control, WM_GETDLGCODE, 0, msg ? FARPTR(const_cast<MSG*>(msg)) : 0);
}

bool usable(const Window* w) { return w && w->visible() && w->enabled(); }

// The control at a place among the dialog's controls, counted as the tab order counts.
HWND nth(const std::vector<HWND>& all, int i) { return all[static_cast<size_t>(i)]; }

std::vector<HWND> controls_of(Runtime& rt, HWND dlg) {
    Window* d = rt.windows().get(dlg);
    return d ? d->children : std::vector<HWND>{};
}

// Where `control` is among the dialog's controls, -1 when it is not one of them.
int index_of(const std::vector<HWND>& all, HWND control) {
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == control) return static_cast<int>(i);
    return -1;
}

// The next control of the same group, wrapping inside it: a group runs from a control with
// WS_GROUP up to the next one.
HWND group_neighbour(Runtime& rt, HWND dlg, HWND from, bool previous) {
    WindowManager& wm = rt.windows();
    std::vector<HWND> all = controls_of(rt, dlg);
    int n = static_cast<int>(all.size());
    int at = index_of(all, from);
    if (at < 0) return from;
    int start = at;
    while (start > 0 && !(wm.get(nth(all, start))->style & WS_GROUP)) --start;
    int end = at + 1;
    while (end < n && !(wm.get(nth(all, end))->style & WS_GROUP)) ++end;
    int size = end - start;
    for (int step = 1; step < size; ++step) {
        int i = start + ((at - start + (previous ? size - step : step)) % size);
        Window* w = wm.get(nth(all, i));
        if (usable(w) && !(dlg_code(nth(all, i), nullptr) & DLGC_STATIC)) return nth(all, i);
    }
    return from;
}

void send_command(HWND dlg, int id, HWND control) {
    SendMessage(dlg, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), MAKELPARAM(control, BN_CLICKED));
}

// Enter: the focused default button, else the dialog's default identifier, else IDOK.
void press_default(Runtime& rt, HWND dlg, HWND focus) {
    int id = IDOK;
    HWND control = 0;
    if (focus && focus != dlg && (dlg_code(focus, nullptr) & DLGC_DEFPUSHBUTTON)) {
        control = focus;
        id = GetDlgCtrlID(focus);
    } else {
        LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
        control = GetDlgItem(dlg, id);
    }
    // A disabled default button cannot be pressed from the keyboard either.
    Window* c = control ? rt.windows().get(control) : nullptr;
    if (c && !c->enabled()) {
        MessageBeep(0);
        return;
    }
    send_command(dlg, id, control);
}

void press_cancel(Runtime& rt, HWND dlg) {
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    Window* c = cancel ? rt.windows().get(cancel) : nullptr;
    if (c && !c->enabled()) {
        MessageBeep(0);
        return;
    }
    send_command(dlg, IDCANCEL, cancel);
}

bool has_mnemonic(const std::string& text, char ch) {
    char want = ansi_upper_char(ch);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return ansi_upper_char(text[i + 1]) == want;
    }
    return false;
}

// A mnemonic: the next control after the focus whose label has "&" and the character.
bool activate_mnemonic(Runtime& rt, HWND dlg, HWND focus, char ch) {
    WindowManager& wm = rt.windows();
    std::vector<HWND> all = controls_of(rt, dlg);
    int n = static_cast<int>(all.size());
    int at = index_of(all, focus);
    for (int step = 1; step <= n; ++step) {
        int i = (at + step + n) % n;
        HWND c = nth(all, i);
        Window* w = wm.get(c);
        if (!usable(w)) continue;
        LRESULT code = dlg_code(c, nullptr);
        if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
        if ((code & DLGC_STATIC) && (w->style & SS_NOPREFIX)) continue;
        if (!has_mnemonic(w->text, ch)) continue;
        if (code & DLGC_STATIC) {
            // A label hands the focus to the control it labels: the next one that takes it.
            for (int k = 1; k < n; ++k) {
                HWND next = nth(all, (i + k) % n);
                if (usable(wm.get(next)) && !(dlg_code(next, nullptr) & DLGC_STATIC)) {
                    focus_control(next, true);
                    break;
                }
            }
        } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            send_command(dlg, w->id, c);
        } else {
            focus_control(c, false);
            SendMessage(c, button_click_message, 0, 0);
        }
        return true;
    }
    return false;
}

void dispatch(const MSG& msg) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

}  // namespace

HWND next_tab_stop(Runtime& rt, HWND dlg, HWND from, bool previous) {
    WindowManager& wm = rt.windows();
    std::vector<HWND> all = controls_of(rt, dlg);
    int n = static_cast<int>(all.size());
    if (n == 0) return 0;
    int at = index_of(all, from);
    if (at < 0) at = previous ? 0 : n - 1;
    for (int step = 1; step <= n; ++step) {
        int i = previous ? (at - step + n * 2) % n : (at + step) % n;
        Window* w = wm.get(nth(all, i));
        if (usable(w) && (w->style & WS_TABSTOP)) return nth(all, i);
    }
    return 0;
}

void focus_control(HWND control, bool select_text) {
    SetFocus(control);
    if (select_text && (dlg_code(control, nullptr) & DLGC_HASSETSEL)) SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

void on_focus_changed(Runtime& rt, HWND focus) {
    WindowManager& wm = rt.windows();
    Window* f = wm.get(focus);
    if (!f || !f->is_child()) return;
    HWND dlg = f->parent;
    DialogState* s = wm.state_of<DialogState>(dlg);
    if (!s) return;
    LRESULT code = dlg_code(focus, nullptr);
    bool to_button = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
    // A push button with the focus has the heavy border; otherwise the dialog's default one.
    HWND wanted = to_button ? focus : GetDlgItem(dlg, s->default_id);
    for (HWND c : controls_of(rt, dlg)) {
        LRESULT cc = dlg_code(c, nullptr);
        if (c != wanted && (cc & DLGC_DEFPUSHBUTTON)) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    if (wanted && (dlg_code(wanted, nullptr) & DLGC_UNDEFPUSHBUTTON)) SendMessage(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

namespace {

// The keys the dialog manager takes for itself; true when it took this one.
bool dialog_key(Runtime& rt, HWND dlg, const MSG& msg) {
    HWND focus = msg.hwnd;
    switch (msg.message) {
    case WM_KEYDOWN: {
        LRESULT code = dlg_code(focus, &msg);
        if (code & DLGC_WANTMESSAGE) return false;
        switch (msg.wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            if (HWND next = next_tab_stop(rt, dlg, focus, GetKeyState(VK_SHIFT) < 0)) focus_control(next, true);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) return false;
            if (focus != dlg) {
                HWND next = group_neighbour(rt, dlg, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
                if (next != focus) focus_control(next, false);
            }
            return true;
        case VK_RETURN:
            press_default(rt, dlg, focus);
            return true;
        case VK_ESCAPE:
            press_cancel(rt, dlg);
            return true;
        default:
            return false;
        }
    }
    case WM_CHAR: {
        LRESULT code = dlg_code(focus, &msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) return false;
        return msg.wParam > ' ' && activate_mnemonic(rt, dlg, focus, static_cast<char>(msg.wParam));
    }
    case WM_SYSCHAR:
        return activate_mnemonic(rt, dlg, focus, static_cast<char>(msg.wParam));
    default:
        return false;
    }
}

}  // namespace

bool is_dialog_message(Runtime& rt, HWND dlg, const MSG& msg) {
    WindowManager& wm = rt.windows();
    if (!wm.get(dlg) || !msg.hwnd || (msg.hwnd != dlg && !wm.is_descendant(dlg, msg.hwnd))) return false;
    if (!dialog_key(rt, dlg, msg)) dispatch(msg);
    return true;
}

bool host_dialog_key(Runtime& rt, const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    WindowManager& wm = rt.windows();
    HWND top = wm.top_level_of(msg.hwnd);
    if (!top || !wm.is_host_window(top) || !wm.state_of<DialogState>(top)) return false;
    return dialog_key(rt, top, msg);
}

}  // namespace host
