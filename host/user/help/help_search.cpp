// The Search dialog: an edit field over the file's keywords, sorted; typing selects the
// first keyword that starts with the text, and choosing one in the list writes it into the
// field. Show Topics lists the topics that have the keyword selected, and Go To shows the
// topic selected there. A double click in either list is its button.
#include <iterator>
#include <string>

#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/help/help_session.h"
#include "host/user/metrics.h"

namespace host::help {

namespace {

constexpr int id_word = 100;
constexpr int id_keywords = 101;
constexpr int id_show_topics = 102;
constexpr int id_line = 103;
constexpr int id_topics = 104;
constexpr int id_go_to = 105;

const DWORD list_style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE;
const DWORD label_style = SS_LEFT | WS_CHILD | WS_VISIBLE;
const DWORD button_style = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE;

const DLGITEMTEMPLATE16 search_items[] = {
    {-1, "STATIC", "Type a word, or select one from the list.\nThen choose Show Topics.", 6, 6, 164, 18, label_style},
    {id_word, "EDIT", "", 6, 26, 164, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {id_keywords, "LISTBOX", "", 6, 40, 164, 62, list_style},
    {IDCANCEL, "BUTTON", "Cancel", 178, 6, 56, 14, button_style},
    {id_show_topics, "BUTTON", "&Show Topics", 178, 24, 56, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
    {id_line, "STATIC", "", 0, 108, 240, 1, SS_BLACKRECT | WS_CHILD | WS_VISIBLE},
    {-1, "STATIC", "Select a topic, then choose Go To.", 6, 114, 164, 10, label_style},
    {id_go_to, "BUTTON", "&Go To", 178, 112, 56, 14, button_style | WS_DISABLED},
    {id_topics, "LISTBOX", "", 6, 126, 164, 46, list_style},
};
const DLGTEMPLATE16 search_template = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                       12,
                                       12,
                                       240,
                                       178,
                                       "Search",
                                       8,
                                       "MS Sans Serif",
                                       search_items,
                                       static_cast<int>(std::size(search_items))};

LRESULT item_message(HWND dlg, int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendDlgItemMessage(dlg, id, msg, wParam, lParam);
}

void fill_keywords(Runtime& rt, HWND dlg) {
    Session& sess = session(rt);
    sess.keywords = sess.file ? keyword_index(*sess.file) : std::vector<KeywordEntry>{};
    for (const KeywordEntry& e : sess.keywords) item_message(dlg, id_keywords, LB_ADDSTRING, 0, FARPTR(e.word.c_str()));
    if (!sess.keywords.empty()) item_message(dlg, id_keywords, LB_SETCURSEL, 0);
}

// Typing moves the list's selection to the first keyword the text starts.
void typed(Runtime& rt, HWND dlg) {
    char text[256] = {};
    GetDlgItemText(dlg, id_word, text, sizeof text);
    int at = keyword_for_typed(session(rt).keywords, text);
    if (at >= 0) item_message(dlg, id_keywords, LB_SETCURSEL, static_cast<WPARAM>(at));
}

// A keyword chosen in the list is written into the field, all of it selected.
void chosen(Runtime& rt, HWND dlg) {
    const Session& sess = session(rt);
    LRESULT at = item_message(dlg, id_keywords, LB_GETCURSEL);
    if (at < 0 || static_cast<size_t>(at) >= sess.keywords.size()) return;
    SetDlgItemText(dlg, id_word, sess.keywords[static_cast<size_t>(at)].word.c_str());
    item_message(dlg, id_word, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
}

void show_topics(Runtime& rt, HWND dlg) {
    const Session& sess = session(rt);
    LRESULT at = item_message(dlg, id_keywords, LB_GETCURSEL);
    if (at < 0 || static_cast<size_t>(at) >= sess.keywords.size()) {
        MessageBeep(0);
        return;
    }
    item_message(dlg, id_topics, LB_RESETCONTENT);
    for (uint32_t topic : sess.keywords[static_cast<size_t>(at)].topics) {
        std::string title = topic_title(sess, topic);
        LRESULT row = item_message(dlg, id_topics, LB_ADDSTRING, 0, FARPTR(title.c_str()));
        if (row >= 0) item_message(dlg, id_topics, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(topic));
    }
    item_message(dlg, id_topics, LB_SETCURSEL, 0);
    // Go To is the button Enter presses from now on.
    EnableWindow(GetDlgItem(dlg, id_go_to), TRUE);
    item_message(dlg, id_show_topics, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    item_message(dlg, id_go_to, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SendMessage(dlg, DM_SETDEFID, id_go_to, 0);
    SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, id_topics), TRUE);
}

void go_to_selected(Runtime& rt, HWND dlg) {
    LRESULT at = item_message(dlg, id_topics, LB_GETCURSEL);
    if (at < 0) {
        MessageBeep(0);
        return;
    }
    auto topic = static_cast<uint32_t>(item_message(dlg, id_topics, LB_GETITEMDATA, static_cast<WPARAM>(at)));
    close_help_dialog(rt, dlg);
    go_to(rt, topic);
}

BOOL CALLBACK search_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        fill_keywords(*rt, dlg);
        // A keyword asked for by the program (HELP_KEY) comes typed in, its topics listed.
        const std::string wanted = session(*rt).search_for;
        if (wanted.empty()) return TRUE;
        SetDlgItemText(dlg, id_word, wanted.c_str());
        typed(*rt, dlg);
        LRESULT at = item_message(dlg, id_keywords, LB_GETCURSEL);
        const auto& index = session(*rt).keywords;
        if (at < 0 || static_cast<size_t>(at) >= index.size() || !ansi_equal_nocase(index[static_cast<size_t>(at)].word, wanted))
            return TRUE;
        show_topics(*rt, dlg);
        return FALSE;
    }
    case WM_COMMAND: {
        const WORD code = HIWORD(lParam);
        switch (wParam) {
        case id_word:
            if (code == EN_CHANGE) typed(*rt, dlg);
            return TRUE;
        case id_keywords:
            if (code == LBN_SELCHANGE) chosen(*rt, dlg);
            if (code == LBN_DBLCLK) show_topics(*rt, dlg);
            return TRUE;
        case id_show_topics:
            show_topics(*rt, dlg);
            return TRUE;
        case id_topics:
            if (code == LBN_DBLCLK) go_to_selected(*rt, dlg);
            return TRUE;
        case id_go_to:
            go_to_selected(*rt, dlg);
            return TRUE;
        case IDOK:
            // Enter with no default button: the one that is in force.
            if (IsWindowEnabled(GetDlgItem(dlg, id_go_to))) go_to_selected(*rt, dlg);
            else show_topics(*rt, dlg);
            return TRUE;
        case IDCANCEL:
            close_help_dialog(*rt, dlg);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        session(*rt).keywords.clear();
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void open_search(Runtime& rt) {
    DialogLayout layout = layout_from_template(search_template);
    // The line that parts the two halves is one pixel high, as thin as dialog units cannot say.
    for (DialogItem& item : layout.items)
        if (item.id == id_line) item.rect.bottom = item.rect.top + metric::scale();
    open_help_dialog(rt, layout, search_proc);
}

}  // namespace host::help
