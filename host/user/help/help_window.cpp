// The help window is a dialog of the host's own, made by the dialog manager without a
// template and shown without a modal loop, so that the host's dispatch gives it the dialog
// keys (Tab, the buttons' letters); unlike a dialog it is an overlapped window with a menu.
// Its topic text is a control of its own beside a SCROLLBAR control (help_text.cpp); both
// are laid out again whenever the window's size changes.
#include "host/user/help/help_window.h"

#include <algorithm>
#include <vector>

#include "host/gdi/canvas.h"
#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/help/help_session.h"
#include "host/user/help/help_text.h"
#include "host/user/look.h"
#include "host/user/metrics.h"

namespace host::help {

namespace {

// At 96 dpi; the window is drawn as much larger as the display's scale.
constexpr int client_width = 400;
constexpr int client_height = 360;
constexpr int button_bar = 30;  // the grey strip of buttons under the menu bar, its black line included
constexpr int button_width = 64;
constexpr int button_height = 23;
constexpr int button_gap = 4;
constexpr int bar_width = 17;   // SM_CXVSCROLL
constexpr size_t bookmarks_listed = 9;
constexpr char how_to_use_title[] = "How to Use Help";

bool has_keywords(const HelpFile& file) {
    return std::any_of(file.topics.begin(), file.topics.end(), [](const Topic& t) { return !t.keywords.empty(); });
}

// The topic the Help menu's "How to Use Help" shows: the file's own of that title, if any.
const Topic* how_to_use_topic(const HelpFile& file) {
    for (const Topic& t : file.topics)
        if (ansi_equal_nocase(t.title, how_to_use_title)) return &t;
    return nullptr;
}

void end_session(Session& sess) {
    sess.window = 0;
    sess.file.reset();
    sess.path.clear();
    sess.navigation.clear();
    sess.bookmarks.clear();
    sess.history = 0;
    sess.dialog = 0;
}

// The buttons in a row at the bar's left, the text under the bar, its scroll bar at the
// right edge from the bar's black line down.
void lay_out(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int s = metric::scale();
    const int bar = button_bar * s;
    const int buttons[] = {id::contents, id::search, id::back, id::history};
    int x = button_gap * s;
    for (int b : buttons) {
        MoveWindow(GetDlgItem(hwnd, b), x, 3 * s, button_width * s, button_height * s, TRUE);
        x += (button_width + button_gap) * s;
    }
    const int right = std::max(0, static_cast<int>(rc.right) - bar_width * s);
    MoveWindow(GetDlgItem(hwnd, id::text), 0, bar, right, std::max(0, rc.bottom - bar), TRUE);
    MoveWindow(GetDlgItem(hwnd, id::bar), right, bar - s, bar_width * s, std::max(0, rc.bottom - bar + s), TRUE);
}

// The Bookmark menu: Define..., then the bookmarks of this file, numbered, that jump.
void list_bookmarks(Runtime& rt, HMENU popup) {
    Session& sess = session(rt);
    while (GetMenuItemCount(popup) > 1) DeleteMenu(popup, 1, MF_BYPOSITION);
    sess.bookmarks.clear();
    for (Bookmark& b : read_bookmarks(sess.path)) {
        if (sess.bookmarks.size() == bookmarks_listed) break;
        if (sess.file && sess.file->find(b.topic)) sess.bookmarks.push_back(std::move(b));
    }
    if (!sess.bookmarks.empty()) AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < sess.bookmarks.size(); ++i) {
        std::string item(1, '&');
        item.append(std::to_string(i + 1)).append(1, ' ').append(sess.bookmarks[i].name);
        AppendMenu(popup, MF_STRING, id::first_bookmark + static_cast<UINT>(i), item.c_str());
    }
}

constexpr int bookmark_menu_position = 1;

HMENU make_menu(const HelpFile& file) {
    HMENU bar = CreateMenu();
    HMENU file_menu = CreatePopupMenu();
    AppendMenu(file_menu, MF_STRING, id::exit, "E&xit");
    // FIXME: the host has no clipboard, so there is no Edit menu with Copy...; Open...,
    // Print Topic, Annotate... and Always on Top are not offered either.
    HMENU bookmark = CreatePopupMenu();
    AppendMenu(bookmark, MF_STRING, id::define_bookmark, "&Define...");
    HMENU help = CreatePopupMenu();
    if (how_to_use_topic(file)) AppendMenu(help, MF_STRING, id::how_to_use_help, "&How to Use Help");
    AppendMenu(help, MF_STRING, id::about_help, "&About Help...");
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(file_menu), "&File");
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(bookmark), "Book&mark");
    AppendMenu(bar, MF_POPUP, static_cast<UINT>(help), "&Help");
    return bar;
}

void show_current(Runtime& rt) {
    Session& sess = session(rt);
    auto topic = sess.navigation.current();
    if (!topic || !sess.file) return;
    show_text(GetDlgItem(sess.window, id::text), GetDlgItem(sess.window, id::bar), sess.file, *topic);
    EnableWindow(GetDlgItem(sess.window, id::back), sess.navigation.can_go_back());
    EnableWindow(GetDlgItem(sess.window, id::search), has_keywords(*sess.file));
    refresh_history(rt);
}

void erase(HWND hwnd, HDC hdc) {
    // The button face's grey under the buttons, a black line under it, white below.
    RECT rc;
    GetClientRect(hwnd, &rc);
    Canvas c(current_runtime()->gdi(), hdc);
    const int s = metric::scale();
    const int bar = button_bar * s;
    c.fill({0, 0, rc.right, bar - s}, look::sys(COLOR_BTNFACE));
    c.fill({0, bar - s, rc.right, bar}, look::sys(COLOR_WINDOWFRAME));
    c.fill({0, bar, rc.right, rc.bottom}, look::sys(COLOR_WINDOW));
}

// Sized by its frame, the window keeps the whole row of buttons and a few lines of text.
void limit_size(HWND hwnd, LPARAM lParam) {
    auto* info = static_cast<MINMAXINFO*>(MAPFARPTR(lParam));
    if (!info) return;
    RECT whole, client;
    GetWindowRect(hwnd, &whole);
    GetClientRect(hwnd, &client);
    const int s = metric::scale();
    const int frame_width = (whole.right - whole.left) - client.right;
    const int frame_height = (whole.bottom - whole.top) - client.bottom;
    const int buttons = 4 * (button_width + button_gap) + button_gap;
    info->ptMinTrackSize.x = static_cast<int16_t>(std::max<int>(info->ptMinTrackSize.x, frame_width + buttons * s));
    info->ptMinTrackSize.y =
        static_cast<int16_t>(std::max<int>(info->ptMinTrackSize.y, frame_height + (button_bar + 3 * 16) * s));
}

BOOL command(Runtime& rt, HWND hwnd, WPARAM id) {
    Session& sess = session(rt);
    switch (id) {
    case id::contents:
        if (sess.file) go_to(rt, sess.file->contents);
        return TRUE;
    case id::search:
        open_search(rt);
        return TRUE;
    case id::back:
        if (sess.navigation.back()) show_current(rt);
        return TRUE;
    case id::history:
        open_history(rt);
        return TRUE;
    case id::define_bookmark:
        open_define_bookmark(rt);
        return TRUE;
    case id::how_to_use_help:
        if (const Topic* t = sess.file ? how_to_use_topic(*sess.file) : nullptr) go_to(rt, t->context);
        return TRUE;
    case id::about_help:
        open_about(rt);
        return TRUE;
    case id::exit:
    case IDCANCEL:
        // Closing from the system menu or with Alt+F4 reaches here as Cancel.
        DestroyWindow(hwnd);
        return TRUE;
    default:
        if (id >= id::first_bookmark && id < id::first_bookmark + sess.bookmarks.size()) {
            go_to(rt, sess.bookmarks[id - id::first_bookmark].topic);
            return TRUE;
        }
        return FALSE;
    }
}

BOOL CALLBACK help_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    Session& sess = session(*rt);
    switch (msg) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_ERASEBKGND:
        erase(hwnd, static_cast<HDC>(wParam));
        return TRUE;
    case WM_SIZE:
        lay_out(hwnd);
        return TRUE;
    case WM_GETMINMAXINFO:
        limit_size(hwnd, lParam);
        return TRUE;
    case WM_VSCROLL:
        scroll_text(GetDlgItem(hwnd, id::text), static_cast<WORD>(wParam), static_cast<int16_t>(LOWORD(lParam)));
        return TRUE;
    case WM_INITMENUPOPUP:
        if (static_cast<HMENU>(wParam) == GetSubMenu(GetMenu(hwnd), bookmark_menu_position))
            list_bookmarks(*rt, static_cast<HMENU>(wParam));
        return FALSE;
    case WM_COMMAND:
        return command(*rt, hwnd, wParam);
    case WM_DESTROY:
        if (sess.window == hwnd) end_session(sess);
        return FALSE;
    default:
        if (msg == jump_message) {
            go_to(*rt, static_cast<uint32_t>(lParam));
            return TRUE;
        }
        return FALSE;
    }
}

HWND make_window(Runtime& rt) {
    const Session& sess = session(rt);
    register_text_class(rt);
    DialogLayout layout;
    layout.overlapped = true;
    layout.style = WS_OVERLAPPEDWINDOW;
    layout.caption = sess.file->title;
    // At the screen's right, where it leaves a setup dialog at the left in view.
    Size screen = rt.screen_size();
    const int s = metric::scale();
    const int frame = metric::sizing_frame;
    int x = std::max(0, screen.width / s - client_width - frame - 12);
    layout.client = Rect::from_size(x * s, 40 * s, client_width * s, client_height * s);
    DWORD button = BS_PUSHBUTTON | WS_CHILD | WS_VISIBLE;
    // The buttons take no focus of their own with Tab, as Windows Help's do not; their
    // letters press them. The items' places are set by lay_out().
    layout.items = {
        {id::contents, "BUTTON", "&Contents", {}, button},
        {id::search, "BUTTON", "&Search", {}, button},
        {id::back, "BUTTON", "&Back", {}, button},
        {id::history, "BUTTON", "His&tory", {}, button},
        {id::text, text_class, "", {}, WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
        {id::bar, "SCROLLBAR", "", {}, SBS_VERT | WS_CHILD},
    };
    HWND hwnd = create_dialog(rt, layout, 0, help_proc, 0);
    if (!hwnd) return 0;
    rt.windows().adopt_host_window(hwnd);
    // The menu bar takes its height from the client area: the window grows by as much.
    RECT before;
    GetClientRect(hwnd, &before);
    SetMenu(hwnd, make_menu(*sess.file));
    RECT after, whole;
    GetClientRect(hwnd, &after);
    GetWindowRect(hwnd, &whole);
    MoveWindow(hwnd, whole.left, whole.top, whole.right - whole.left,
               whole.bottom - whole.top + (before.bottom - after.bottom), FALSE);
    lay_out(hwnd);
    return hwnd;
}

}  // namespace

Session& session(Runtime& rt) { return rt.local<Session>(); }

bool open_in(Runtime& rt) { return session(rt).window && rt.windows().get(session(rt).window) && session(rt).file; }

std::string topic_title(const Session& s, uint32_t topic) {
    const Topic* t = s.file ? s.file->find(topic) : nullptr;
    return t ? t->title : std::to_string(topic);
}

void go_to(Runtime& rt, uint32_t topic) {
    Session& sess = session(rt);
    if (!open_in(rt) || !sess.file->find(topic)) return;
    sess.navigation.go(topic);
    show_current(rt);
}

HWND open_help_dialog(Runtime& rt, const DialogLayout& layout, DLGPROC proc) {
    Session& sess = session(rt);
    if (!open_in(rt)) return 0;
    if (sess.dialog && rt.windows().get(sess.dialog)) {
        SetActiveWindow(sess.dialog);
        return 0;
    }
    HWND dlg = create_dialog(rt, layout, sess.window, proc, 0);
    if (!dlg) return 0;
    rt.windows().adopt_host_window(dlg, sess.window);
    sess.dialog = dlg;
    EnableWindow(sess.window, FALSE);
    rt.windows().show(dlg, true);
    return dlg;
}

void close_help_dialog(Runtime& rt, HWND dialog) {
    Session& sess = session(rt);
    // The help window takes input again before the dialog goes, so that it is the one
    // activated next.
    if (sess.dialog == dialog) {
        sess.dialog = 0;
        if (open_in(rt)) EnableWindow(sess.window, TRUE);
    }
    DestroyWindow(dialog);
    if (open_in(rt)) SetActiveWindow(sess.window);
}

HWND show_topic(Runtime& rt, std::shared_ptr<const HelpFile> file, const std::string& path, uint32_t context) {
    Session& sess = session(rt);
    if (!file || !file->find(context)) return 0;
    bool was_open = open_in(rt);
    // Another file starts a history of its own; the same one, read anew for this request,
    // goes on with the one it has.
    if (!was_open || sess.path != path) sess.navigation.clear();
    if (was_open && sess.file && sess.file->title != file->title) SetWindowText(sess.window, file->title.c_str());
    sess.file = std::move(file);
    sess.path = path;
    if (!was_open) {
        sess.window = make_window(rt);
        if (!sess.window) {
            end_session(sess);
            return 0;
        }
    }
    HWND hwnd = sess.window;
    sess.navigation.go(context);
    show_current(rt);
    if (!was_open) {
        rt.windows().show(hwnd, true);
        SetFocus(GetDlgItem(hwnd, id::text));
    } else {
        SetActiveWindow(sess.dialog && rt.windows().get(sess.dialog) ? sess.dialog : hwnd);
    }
    return hwnd;
}

HWND show_keyword(Runtime& rt, std::shared_ptr<const HelpFile> file, const std::string& path, const std::string& keyword) {
    if (!file) return 0;
    for (const KeywordEntry& entry : keyword_index(*file))
        if (ansi_equal_nocase(entry.word, keyword) && entry.topics.size() == 1)
            return show_topic(rt, file, path, entry.topics.front());
    Session& sess = session(rt);
    uint32_t at = open_in(rt) && sess.path == path && sess.navigation.current() ? *sess.navigation.current() : file->contents;
    if (!file->find(at)) at = file->contents;
    HWND hwnd = show_topic(rt, std::move(file), path, at);
    if (!hwnd) return 0;
    sess.search_for = keyword;
    open_search(rt);
    sess.search_for.clear();
    return hwnd;
}

HWND help_window(Runtime& rt) { return open_in(rt) ? session(rt).window : 0; }

std::string shown_path(Runtime& rt) { return open_in(rt) ? session(rt).path : std::string(); }

uint32_t shown_topic(Runtime& rt) { return open_in(rt) ? session(rt).navigation.current().value_or(0) : 0; }

HWND history_window(Runtime& rt) {
    HWND h = open_in(rt) ? session(rt).history : 0;
    return h && rt.windows().get(h) ? h : 0;
}

HWND help_dialog(Runtime& rt) {
    HWND h = open_in(rt) ? session(rt).dialog : 0;
    return h && rt.windows().get(h) ? h : 0;
}

void close_help_window(Runtime& rt) {
    if (session(rt).window && rt.windows().get(session(rt).window)) DestroyWindow(session(rt).window);
    end_session(session(rt));
}

}  // namespace host::help
