// About Help: a small box that says what shows the help, with an OK button.
#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/help/help_session.h"

namespace host::help {

namespace {

constexpr char about_text[] = "Windows Help\n\nThe host's own help engine: it shows help files written in its "
                              "text format, with keywords to search for, bookmarks and a history.";

BOOL CALLBACK about_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        close_help_dialog(*rt, dlg);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void open_about(Runtime& rt) { open_help_dialog(rt, message_box_layout(rt, about_text, "About Help", MB_OK), about_proc); }

}  // namespace host::help
