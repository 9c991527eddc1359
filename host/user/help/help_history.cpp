// The History window: a small window of its own, "Windows Help History", that lists the
// topics shown, newest first, and follows the help window as it shows more. A double click
// (or Enter) on one shows it again. It stays up beside the help window until it is closed,
// and goes with it.
#include <algorithm>
#include <string>

#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/help/help_session.h"
#include "host/user/help/help_window.h"
#include "host/user/metrics.h"

namespace host::help {

namespace {

constexpr int id_list = 100;
constexpr int client_width = 220;  // at 96 dpi
constexpr int client_height = 160;

void fit_list(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    MoveWindow(GetDlgItem(hwnd, id_list), 0, 0, rc.right, rc.bottom, TRUE);
}

void fill(Runtime& rt, HWND hwnd) {
    const Session& sess = session(rt);
    HWND list = GetDlgItem(hwnd, id_list);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (uint32_t topic : sess.navigation.history()) {
        std::string title = topic_title(sess, topic);
        LRESULT row = SendMessage(list, LB_ADDSTRING, 0, FARPTR(title.c_str()));
        if (row >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(topic));
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
}

void go_to_selected(Runtime& rt, HWND hwnd) {
    HWND list = GetDlgItem(hwnd, id_list);
    LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    go_to(rt, static_cast<uint32_t>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
}

BOOL CALLBACK history_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        fit_list(hwnd);
        return TRUE;
    case WM_SIZE:
        fit_list(hwnd);
        return TRUE;
    case WM_COMMAND:
        if ((wParam == id_list && HIWORD(lParam) == LBN_DBLCLK) || wParam == IDOK) {
            go_to_selected(*rt, hwnd);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            DestroyWindow(hwnd);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (session(*rt).history == hwnd) session(*rt).history = 0;
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void open_history(Runtime& rt) {
    Session& sess = session(rt);
    if (!open_in(rt)) return;
    if (sess.history && rt.windows().get(sess.history)) {
        SetActiveWindow(sess.history);
        return;
    }
    const int s = metric::scale();
    DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    layout.caption = "Windows Help History";
    // Beside the help window at its left when the screen has room there, else over the right
    // of its text, clear of the menu, the buttons and the scroll bar.
    RECT help, text;
    GetWindowRect(sess.window, &help);
    GetWindowRect(GetDlgItem(sess.window, id::text), &text);
    const int width = client_width * s;
    const int frame = metric::sizing_frame * s;
    int x = help.left - width - 2 * frame - 4 * s;
    int y = help.top + 60 * s;
    if (x < 0) {
        x = std::max(0, text.right - width - frame - 16 * s);
        y = text.top + frame + metric::caption * s + 16 * s;
    }
    layout.client = Rect::from_size(x, y, width, client_height * s);
    layout.items = {{id_list, "LISTBOX", "", Rect::from_size(0, 0, width, client_height * s),
                     LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE}};
    HWND hwnd = create_dialog(rt, layout, 0, history_proc, 0);
    if (!hwnd) return;
    rt.windows().adopt_host_window(hwnd, sess.window);
    sess.history = hwnd;
    fill(rt, hwnd);
    rt.windows().show(hwnd, true);
}

void refresh_history(Runtime& rt) {
    Session& sess = session(rt);
    if (sess.history && rt.windows().get(sess.history)) fill(rt, sess.history);
}

}  // namespace host::help
