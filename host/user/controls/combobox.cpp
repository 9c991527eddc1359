// COMBOBOX, the drop-down list (CBS_DROPDOWNLIST): a field showing the chosen item, with a
// button, over a list that drops below it. The items live in the list, a "ComboLBox" popup
// made with the combo box and hidden while it is closed; the CB_ messages are its LB_ ones.
// Closed, the arrows, Home, End and a typed letter change the choice at once; open, they
// move in the list, and Enter, F4 or a click picks while Esc or a press elsewhere leaves
// the choice as it was. The parent hears CBN_ codes for what the user does only.
// FIXME: CBS_SIMPLE and CBS_DROPDOWN (the forms with an edit field) are refused: creating
// one fails.
#include <algorithm>

#include "host/runtime.h"
#include "host/user/controls/controls.h"
#include "host/user/look.h"
#include "host/user/look_list.h"
#include "host/user/metrics.h"

namespace host {

namespace {

struct ComboState : control::State {
    HWND list = 0;
    bool dropped = false;
    int saved = -1;       // the choice when the list opened, for closing unchanged
    bool focused = false;
    int full_height = 0;  // the height the template gave: the field and the dropped list
};

ComboState* state(Runtime& rt, HWND hwnd) { return rt.windows().state_of<ComboState>(hwnd); }

LRESULT to_list(const ComboState& s, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return s.list ? SendMessage(s.list, msg, wParam, lParam) : CB_ERR;
}

int item_height(Runtime& rt, HWND hwnd) {
    const text::Font* font = control::font_of(rt, hwnd);
    return std::max(1, font ? font->metrics().height : metric::scaled(16));
}

// The field: an item's height inside a pixel of border and two of margin either side.
int field_height(Runtime& rt, HWND hwnd) { return item_height(rt, hwnd) + 6 * metric::scale(); }
int button_width() { return metric::scaled(metric::scroll_arrow); }

int chosen(const ComboState& s) {
    if (s.dropped) return s.saved;
    const LRESULT i = to_list(s, LB_GETCURSEL);
    return i >= 0 ? static_cast<int>(i) : -1;
}

// The window text is the chosen item's, so WM_GETTEXT answers with it.
void sync_text(Runtime& rt, HWND hwnd, const ComboState& s) {
    std::string text;
    const int i = chosen(s);
    if (i >= 0) {
        const LRESULT n = to_list(s, LB_GETTEXTLEN, static_cast<WPARAM>(i));
        if (n > 0) {
            text.assign(static_cast<size_t>(n) + 1, '\0');
            to_list(s, LB_GETTEXT, static_cast<WPARAM>(i), FARPTR(text.data()));
            text.resize(static_cast<size_t>(n));
        }
    }
    rt.windows().set_text(hwnd, text.c_str());
    control::invalidate(hwnd);
}

// The field's and the list's sizes for the font: the field its own height, the list what
// is left of the template's.
void fit(Runtime& rt, HWND hwnd, ComboState& s) {
    Window* w = rt.windows().get(hwnd);
    if (!w) return;
    const int field = field_height(rt, hwnd);
    const int width = w->rect.width();
    const int list = std::max(item_height(rt, hwnd) + 2 * metric::scale(), s.full_height - field);
    if (s.list) rt.windows().resize(s.list, {width, list});
    rt.windows().resize(hwnd, {width, field});
}

LRESULT create(Runtime& rt, HWND hwnd, ComboState& s) {
    Window* w = rt.windows().get(hwnd);
    if (!w || (w->style & 0x3) != CBS_DROPDOWNLIST || !w->parent) return -1;
    s.full_height = w->rect.height();
    DWORD list_style = WS_POPUP | WS_BORDER | WS_VSCROLL;
    if (w->style & CBS_SORT) list_style |= LBS_SORT;
    if (w->style & CBS_NOINTEGRALHEIGHT) list_style |= LBS_NOINTEGRALHEIGHT;
    HWND list = CreateWindow(combo_list_class, "", list_style, w->rect.left, w->rect.bottom, w->rect.width(),
                             std::max(1, s.full_height - field_height(rt, hwnd)), w->parent, 0, w->instance, nullptr);
    ComboState* now = state(rt, hwnd);
    if (!list || !now) return -1;
    now->list = list;
    if (Window* l = rt.windows().get(list)) l->no_activate = true;
    SendMessage(list, list_attach_message, hwnd, 0);
    if ((now = state(rt, hwnd))) fit(rt, hwnd, *now);
    return 0;
}

void notify(Runtime& rt, HWND hwnd, WORD code) { control::notify(rt, hwnd, code); }

// Opens the list below the field (above it when there is no room below), with the choice
// lit and in view; the list takes the capture, and a press that opened it goes on as a
// drag in the list.
void drop(Runtime& rt, HWND hwnd, bool by_mouse) {
    ComboState* s = state(rt, hwnd);
    if (!s || s->dropped || !rt.windows().get(s->list)) return;
    notify(rt, hwnd, CBN_DROPDOWN);
    if (!(s = state(rt, hwnd)) || s->dropped || !rt.windows().get(s->list)) return;
    Window* w = rt.windows().get(hwnd);
    Window* l = rt.windows().get(s->list);
    const Size screen = rt.screen_size();
    int y = w->rect.bottom;
    if (y + l->rect.height() > screen.height && w->rect.top - l->rect.height() >= 0) y = w->rect.top - l->rect.height();
    rt.windows().move(s->list, {w->rect.left, y});
    const LRESULT sel = to_list(*s, LB_GETCURSEL);
    s->saved = sel >= 0 ? static_cast<int>(sel) : -1;
    s->dropped = true;
    to_list(*s, LB_SETCURSEL, static_cast<WPARAM>(s->saved));
    to_list(*s, list_track_message, by_mouse ? TRUE : FALSE);
    rt.windows().show(s->list, true, false);
    SetCapture(s->list);
}

enum class Close { Keep, Cancel, Quietly };

// Closes the list: kept, the list's selection becomes the choice (CBN_SELCHANGE when it
// differs, then CBN_SELENDOK); cancelled, the choice stays (CBN_SELENDCANCEL); then the list
// goes and CBN_CLOSEUP follows. Quietly, nothing is told.
void close_up(Runtime& rt, HWND hwnd, Close how) {
    ComboState* s = state(rt, hwnd);
    if (!s || !s->dropped) return;
    s->dropped = false;
    to_list(*s, list_track_message, FALSE);
    if (rt.windows().capture() == s->list) ReleaseCapture();
    const LRESULT now = to_list(*s, LB_GETCURSEL);
    const int lit = now >= 0 ? static_cast<int>(now) : -1;
    if (how != Close::Keep && lit != s->saved) to_list(*s, LB_SETCURSEL, static_cast<WPARAM>(s->saved));
    sync_text(rt, hwnd, *s);
    if (how == Close::Keep && lit != s->saved) notify(rt, hwnd, CBN_SELCHANGE);
    if (how != Close::Quietly && state(rt, hwnd)) notify(rt, hwnd, how == Close::Keep ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!(s = state(rt, hwnd))) return;
    if (rt.windows().get(s->list)) ShowWindow(s->list, SW_HIDE);
    if (how != Close::Quietly) notify(rt, hwnd, CBN_CLOSEUP);
}

void toggle(Runtime& rt, HWND hwnd) {
    ComboState* s = state(rt, hwnd);
    if (!s) return;
    if (s->dropped)
        close_up(rt, hwnd, Close::Keep);
    else
        drop(rt, hwnd, false);
}

bool moves(WPARAM vk) {
    return vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END ||
           vk == VK_PRIOR || vk == VK_NEXT;
}

void key_down(Runtime& rt, HWND hwnd, ComboState& s, WPARAM vk) {
    if (vk == VK_F4) {
        toggle(rt, hwnd);
        return;
    }
    if (s.dropped && vk == VK_RETURN) {
        close_up(rt, hwnd, Close::Keep);
        return;
    }
    if (s.dropped && vk == VK_ESCAPE) {
        close_up(rt, hwnd, Close::Cancel);
        return;
    }
    // The list moves its selection and says so; closed, that is the new choice at once.
    if (moves(vk)) to_list(s, WM_KEYDOWN, vk);
}

// Enter and Esc belong to the open list, not to the dialog's default and Cancel buttons.
LRESULT dialog_code(const ComboState& s, LPARAM lParam) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const MSG* m = static_cast<const MSG*>(MAPFARPTR(lParam));
    if (s.dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

// What the list says: a change of its selection while closed is the user's new choice.
void from_list(Runtime& rt, HWND hwnd, ComboState& s, LPARAM lParam) {
    if (static_cast<HWND>(LOWORD(lParam)) != s.list || HIWORD(lParam) != LBN_SELCHANGE || s.dropped) return;
    sync_text(rt, hwnd, s);
    notify(rt, hwnd, CBN_SELCHANGE);
}

void focus(Runtime& rt, HWND hwnd, ComboState& s, bool gained) {
    s.focused = gained;
    control::invalidate(hwnd);
    if (!gained) close_up(rt, hwnd, Close::Cancel);
    if (state(rt, hwnd)) notify(rt, hwnd, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

void paint(Runtime& rt, HWND hwnd, const ComboState& s) {
    control::Paint p(rt, hwnd);
    Window* w = rt.windows().get(hwnd);
    look::ComboFace face;
    face.focused = s.focused;
    face.enabled = w && w->enabled();
    look::combo_field(p.canvas(), p.client(), button_width(), w ? w->text : std::string(), control::font_of(rt, hwnd),
                      face);
}

// The list's items change: an open list closes first, without a word, since the choice it
// was to go back to may have moved.
LRESULT change_items(Runtime& rt, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    close_up(rt, hwnd, Close::Quietly);
    ComboState* s = state(rt, hwnd);
    if (!s) return CB_ERR;
    const LRESULT r = to_list(*s, msg, wParam, lParam);
    if ((s = state(rt, hwnd))) sync_text(rt, hwnd, *s);
    return r;
}

LRESULT set_choice(Runtime& rt, HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = to_list(s, msg, wParam, lParam);
    ComboState* now = state(rt, hwnd);
    if (!now) return r;
    if (now->dropped) {
        const LRESULT sel = to_list(*now, LB_GETCURSEL);
        now->saved = sel >= 0 ? static_cast<int>(sel) : -1;
    }
    sync_text(rt, hwnd, *now);
    return r;
}

LRESULT dropped_rect(Runtime& rt, HWND hwnd, const ComboState& s, LPARAM lParam) {
    RECT* out = static_cast<RECT*>(MAPFARPTR(lParam));
    Window* w = rt.windows().get(hwnd);
    if (!out || !w) return CB_ERR;
    Window* l = rt.windows().get(s.list);
    const int bottom = w->rect.bottom + (l ? l->rect.height() : 0);
    *out = RECT{static_cast<int16_t>(w->rect.left), static_cast<int16_t>(w->rect.top),
                static_cast<int16_t>(w->rect.right), static_cast<int16_t>(bottom)};
    return CB_OKAY;
}

LRESULT handle(Runtime& rt, Window& w, ComboState& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return create(rt, hwnd, s);
    case WM_DESTROY:
        if (rt.windows().get(s.list)) {
            HWND list = s.list;
            s.list = 0;
            DestroyWindow(list);
        }
        return 0;
    case WM_SETFONT:
        s.font = static_cast<HFONT>(wParam);
        to_list(s, WM_SETFONT, wParam, lParam);
        if (ComboState* now = state(rt, hwnd)) fit(rt, hwnd, *now);
        return 0;
    case WM_GETFONT:
        return s.font;
    case WM_GETDLGCODE:
        return dialog_code(s, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(rt, hwnd, s);
        return 0;
    case WM_SETTEXT:
        // A drop-down list shows only its items: there is no text of its own to set.
        return CB_ERR;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!w.enabled()) return 0;
        SetFocus(hwnd);
        if (ComboState* now = state(rt, hwnd); now && !now->dropped) drop(rt, hwnd, true);
        return 0;
    case WM_KEYDOWN:
        if (w.enabled()) key_down(rt, hwnd, s, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with Down or Up opens and closes the list.
        if (w.enabled() && (wParam == VK_DOWN || wParam == VK_UP)) {
            toggle(rt, hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        if (w.enabled()) to_list(s, WM_CHAR, wParam, lParam);
        return 0;
    case WM_COMMAND:
        from_list(rt, hwnd, s, lParam);
        return 0;
    case combo_list_message:
        close_up(rt, hwnd, wParam == combo_list_cancel ? Close::Cancel : Close::Keep);
        return 0;
    case WM_SETFOCUS:
        focus(rt, hwnd, s, true);
        return 0;
    case WM_KILLFOCUS:
        focus(rt, hwnd, s, false);
        return 0;
    case WM_CANCELMODE:
        close_up(rt, hwnd, Close::Cancel);
        return 0;
    case WM_ENABLE:
        if (!wParam) close_up(rt, hwnd, Close::Cancel);
        control::invalidate(hwnd);
        if (ComboState* now = state(rt, hwnd)) to_list(*now, WM_ENABLE, wParam, 0);
        return 0;
    case CB_ADDSTRING:
        return change_items(rt, hwnd, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return change_items(rt, hwnd, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return change_items(rt, hwnd, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
        change_items(rt, hwnd, LB_RESETCONTENT, 0, 0);
        return CB_OKAY;
    case CB_GETCOUNT:
        return to_list(s, LB_GETCOUNT);
    case CB_GETCURSEL: {
        const int i = chosen(s);
        return i >= 0 ? i : CB_ERR;
    }
    case CB_SETCURSEL:
        return set_choice(rt, hwnd, s, LB_SETCURSEL, wParam, 0);
    case CB_SELECTSTRING:
        return set_choice(rt, hwnd, s, LB_SELECTSTRING, wParam, lParam);
    case CB_GETLBTEXT:
        return to_list(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return to_list(s, LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING:
        return to_list(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return to_list(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA:
        return to_list(s, LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA:
        return to_list(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMHEIGHT:
        // -1 asks for the field's height, an item's place for the list's items.
        return static_cast<int16_t>(wParam) == -1 ? field_height(rt, hwnd) : to_list(s, LB_GETITEMHEIGHT, wParam);
    case CB_SHOWDROPDOWN:
        if (wParam)
            drop(rt, hwnd, false);
        else
            close_up(rt, hwnd, Close::Cancel);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
        return dropped_rect(rt, hwnd, s, lParam);
    case CB_GETEXTENDEDUI:
        return FALSE;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK combobox_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return control::procedure<ComboState, handle>(hwnd, msg, wParam, lParam);
}

}  // namespace host
