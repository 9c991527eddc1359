// Bookmark Define: names the topic shown (its title unless the user types another) and keeps
// it among the help file's bookmarks (bookmarks.h), which the Bookmark menu then lists. The
// bookmarks already there are listed too; one chosen there is given the new topic, or
// removed with Delete.
#include <iterator>
#include <string>

#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/help/help_session.h"

namespace host::help {

namespace {

constexpr int id_name = 100;
constexpr int id_list = 101;
constexpr int id_delete = 102;

// WS_GROUP on each button makes it a group of its own, so the arrow keys, which move only within a
// group, do not go from one button to another.
const DWORD button_style = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE;
// The order counts: the label's mnemonic hands the focus to the next control that takes it, so the
// label must stay directly before the edit box.
const DLGITEMTEMPLATE16 define_items[] = {
    {-1, "STATIC", "&Bookmark Name:", 6, 6, 130, 10, SS_LEFT | WS_CHILD | WS_VISIBLE},
    {id_name, "EDIT", "", 6, 17, 130, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {id_list, "LISTBOX", "", 6, 31, 130, 60, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {IDOK, "BUTTON", "OK", 144, 6, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {IDCANCEL, "BUTTON", "Cancel", 144, 24, 50, 14, button_style},
    {id_delete, "BUTTON", "&Delete", 144, 42, 50, 14, button_style},
};
// The item count is taken from the array, so a control added there needs no second change here.
const DLGTEMPLATE16 define_template = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                       20,
                                       20,
                                       200,
                                       96,
                                       "Bookmark Define",
                                       8,
                                       "MS Sans Serif",
                                       define_items,
                                       static_cast<int>(std::size(define_items))};

std::string name_typed(HWND dlg) {
    // This leaves room for the 200 characters to which typing is limited when the dialog opens.
    char name[256] = {};
    GetDlgItemText(dlg, id_name, name, sizeof name);
    return name;
}

// Runs when the dialog opens and again after a removal, so the list is emptied first; otherwise
// the names would be there twice.
void list_names(Runtime& rt, HWND dlg) {
    SendDlgItemMessage(dlg, id_list, LB_RESETCONTENT, 0, 0);
    // The list box has no LBS_SORT style, so the names stay in the order read_bookmarks gives
    // them.
    for (const Bookmark& b : read_bookmarks(session(rt).path))
        SendDlgItemMessage(dlg, id_list, LB_ADDSTRING, 0, FARPTR(b.name.c_str()));
    EnableWindow(GetDlgItem(dlg, id_delete), SendDlgItemMessage(dlg, id_list, LB_GETCOUNT, 0, 0) > 0);
}

void chosen(HWND dlg) {
    LRESULT at = SendDlgItemMessage(dlg, id_list, LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    char name[256] = {};
    // LB_GETTEXT is not told the size of the buffer, so the length is asked for first. It does not
    // count the ending NUL: 255 characters still fit, 256 do not.
    if (SendDlgItemMessage(dlg, id_list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof name))
        return;
    SendDlgItemMessage(dlg, id_list, LB_GETTEXT, static_cast<WPARAM>(at), FARPTR(name));
    // With the name in the edit box, OK gives this bookmark the topic now shown, because
    // define_bookmark replaces an entry of the same name.
    SetDlgItemText(dlg, id_name, name);
}

// A profile that cannot be written is said in a box of the host's own; the dialog stays.
bool saved(Runtime& rt, bool done) {
    if (done) return true;
    char why[256] = {};
    GetProfileErrorText(why, sizeof why);
    std::string text = "The bookmark could not be saved.";
    if (*why) text += std::string(" ") + why;
    host_message_box(rt, text, "Help");
    return false;
}

void define(Runtime& rt, HWND dlg) {
    const Session& sess = session(rt);
    std::string name = name_typed(dlg);
    // A blank name is refused here, so a false from define_bookmark below means a failed write,
    // which is what saved reports. The test for a current topic must also come before it is
    // dereferenced.
    if (name.find_first_not_of(" \t") == std::string::npos || !sess.navigation.current()) {
        MessageBeep(0);
        return;
    }
    if (saved(rt, define_bookmark(sess.path, {name, *sess.navigation.current()}))) close_help_dialog(rt, dlg);
}

void remove(Runtime& rt, HWND dlg) {
    // The selection in the list decides what is removed, not the name in the edit box, which the
    // user may have changed since.
    LRESULT at = SendDlgItemMessage(dlg, id_list, LB_GETCURSEL, 0, 0);
    if (at < 0) {
        MessageBeep(0);
        return;
    }
    char name[256] = {};
    if (SendDlgItemMessage(dlg, id_list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof name))
        return;
    SendDlgItemMessage(dlg, id_list, LB_GETTEXT, static_cast<WPARAM>(at), FARPTR(name));
    // The list is read again only after a successful removal; on failure it stays as it was.
    if (saved(rt, delete_bookmark(session(rt).path, name))) list_names(rt, dlg);
}

BOOL CALLBACK define_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        const Session& sess = session(*rt);
        SendDlgItemMessage(dlg, id_name, EM_LIMITTEXT, 200, 0);
        // With no current topic, 0 stands in for the title lookup only; define still refuses to
        // store a bookmark then.
        SetDlgItemText(dlg, id_name, topic_title(sess, sess.navigation.current().value_or(0)).c_str());
        list_names(*rt, dlg);
        return TRUE;
    }
    case WM_COMMAND:
        // wParam is the control's identifier and the high word of lParam its notification code.
        // Enter and Esc arrive here too, since the dialog's keyboard handling sends them as
        // commands.
        switch (wParam) {
        case id_list:
            if (HIWORD(lParam) == LBN_SELCHANGE) chosen(dlg);
            // define takes the name from the edit box, so a double click relies on chosen having
            // copied it there at the selection change before.
            if (HIWORD(lParam) == LBN_DBLCLK) define(*rt, dlg);
            return TRUE;
        case IDOK:
            define(*rt, dlg);
            return TRUE;
        case id_delete:
            remove(*rt, dlg);
            return TRUE;
        case IDCANCEL:
            close_help_dialog(*rt, dlg);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}  // namespace

void open_define_bookmark(Runtime& rt) { open_help_dialog(rt, layout_from_template(define_template), define_proc); }

}  // namespace host::help
