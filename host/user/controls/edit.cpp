// EDIT, single line: typing with a character limit, the caret, selection with Shift, the
// editing keys, masking for passwords and horizontal scrolling. The host has no clipboard,
// and a password field gives nothing to copy or cut in any case.
#include <algorithm>
#include <string>

#include "host/kernel/strings.h"
#include "host/runtime.h"
#include "host/text/draw_text.h"
#include "host/user/controls/controls.h"
#include "host/user/look.h"
#include "host/user/metrics.h"

namespace host {

namespace {

// Places in the text are ints, as the edit messages carry them; the string calls take size_t.
size_t at(int i) { return static_cast<size_t>(i); }
std::string_view part_of(std::string_view text, int from, int count) { return text.substr(at(from), at(count)); }

constexpr UINT caret_timer = 0xCA;
constexpr int default_limit = 30000;

struct EditState : control::State {
    std::string text;
    int anchor = 0;  // where the selection started
    int caret = 0;   // the other end of the selection, where the caret is
    int scroll = 0;  // the first character shown
    int limit = default_limit;
    char password_char = 0;
    bool focused = false;
    bool caret_on = false;
    bool tracking = false;  // selecting with the mouse
    int sel_start() const { return std::min(anchor, caret); }
    int sel_end() const { return std::max(anchor, caret); }
};

EditState* state(Runtime& rt, HWND hwnd) { return rt.windows().state_of<EditState>(hwnd); }

// What the field shows: the text, or one mask character per character of it.
std::string shown(const EditState& s) {
    return s.password_char ? std::string(s.text.size(), s.password_char) : s.text;
}

// The text area: the client area (inside the border, which lies on the control's own
// rectangle) with a pixel of margin each side.
Rect text_area(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int margin = metric::scale();
    return {rc.left + margin, rc.top, rc.right - margin, rc.bottom};
}

// A masked character is the mask character of the field's font, with an advance of its own
// that leaves at least a column between one and the next, so that the hidden characters
// can be counted; the font's advance is kept where it already does.
int mask_advance(const text::Font& font, char mask) {
    const auto ansi = static_cast<uint8_t>(mask);
    const text::GlyphImage g = font.glyph(ansi);
    return std::max(font.char_width(ansi), g.mask.width + 1);
}

// The width of part of what the field shows.
int width_of(const text::Font* font, const EditState& s, std::string_view view) {
    if (!font) return 6 * static_cast<int>(view.size());
    if (s.password_char) return mask_advance(*font, s.password_char) * static_cast<int>(view.size());
    return font->text_width(view);
}

// Draws part of what the field shows, from the left of `box`.
void draw_shown(Canvas& c, const text::Font* font, const EditState& s, const Rect& box, const std::string& view,
                unsigned flags, uint32_t pixel) {
    if (!font || !s.password_char) {
        c.text(font, box, view, flags, pixel);
        return;
    }
    const int advance = mask_advance(*font, s.password_char);
    const std::string mask(1, s.password_char);
    for (size_t i = 0; i < view.size(); ++i) {
        const int x = box.left + static_cast<int>(i) * advance;
        if (x >= box.right) break;
        c.text(font, {x, box.top, box.right, box.bottom}, mask, flags, pixel);
    }
}

void sync_text(Runtime& rt, HWND hwnd, const EditState& s) { rt.windows().set_text(hwnd, s.text.c_str()); }

// Scrolls so the caret is in view, by a third of the width at a time, as 3.1 does.
void scroll_to_caret(Runtime& rt, HWND hwnd, EditState& s) {
    Window* w = rt.windows().get(hwnd);
    if (!w || !(w->style & ES_AUTOHSCROLL)) {
        s.scroll = 0;
        return;
    }
    const text::Font* font = control::font_of(rt, hwnd);
    std::string view = shown(s);
    int width = std::max(1, text_area(hwnd).width());
    if (s.caret < s.scroll) s.scroll = std::max(0, s.caret - 4);
    while (s.scroll < s.caret &&
           width_of(font, s, part_of(view, s.scroll, s.caret - s.scroll)) >= width) {
        int jump = 1;
        while (s.scroll + jump < s.caret &&
               width_of(font, s, part_of(view, s.scroll, jump)) < width / 3)
            ++jump;
        s.scroll += jump;
    }
}

void changed(Runtime& rt, HWND hwnd, EditState& s) {
    scroll_to_caret(rt, hwnd, s);
    sync_text(rt, hwnd, s);
    control::notify(rt, hwnd, EN_UPDATE);
    control::invalidate(hwnd);
    control::notify(rt, hwnd, EN_CHANGE);
}

void moved(Runtime& rt, HWND hwnd, EditState& s) {
    scroll_to_caret(rt, hwnd, s);
    s.caret_on = s.focused;
    control::invalidate(hwnd);
}

void erase_selection(EditState& s) {
    s.text.erase(at(s.sel_start()), at(s.sel_end() - s.sel_start()));
    s.caret = s.anchor = s.sel_start();
}

// A typed character goes in over the selection, unless the field is full.
void insert_char(Runtime& rt, HWND hwnd, EditState& s, char ch) {
    Window* w = rt.windows().get(hwnd);
    if (w->style & ES_UPPERCASE) ch = ansi_upper_char(ch);
    int after = static_cast<int>(s.text.size()) - (s.sel_end() - s.sel_start()) + 1;
    bool fits = after <= s.limit;
    if (fits && !(w->style & ES_AUTOHSCROLL)) {
        // Without scrolling, typing stops where the text fills the field.
        std::string next = s.text;
        next.replace(at(s.sel_start()), at(s.sel_end() - s.sel_start()), 1, ch);
        if (s.password_char) next.assign(next.size(), s.password_char);
        fits = width_of(control::font_of(rt, hwnd), s, next) <= text_area(hwnd).width();
    }
    if (!fits) {
        MessageBeep(0);
        control::notify(rt, hwnd, EN_MAXTEXT);
        return;
    }
    erase_selection(s);
    s.text.insert(s.text.begin() + s.caret, ch);
    s.caret = s.anchor = s.caret + 1;
    changed(rt, hwnd, s);
}

bool is_word_char(char c) { return c != ' ' && c != '\t'; }

int word_left(const EditState& s) {
    int i = s.caret;
    while (i > 0 && !is_word_char(s.text[at(i - 1)])) --i;
    while (i > 0 && is_word_char(s.text[at(i - 1)])) --i;
    return i;
}

int word_right(const EditState& s) {
    int n = static_cast<int>(s.text.size());
    int i = s.caret;
    while (i < n && is_word_char(s.text[at(i)])) ++i;
    while (i < n && !is_word_char(s.text[at(i)])) ++i;
    return i;
}

void key_down(Runtime& rt, HWND hwnd, EditState& s, WPARAM vk) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int n = static_cast<int>(s.text.size());
    int to = s.caret;
    switch (vk) {
    case VK_LEFT:
        // Without Shift a selection collapses to its start.
        to = !shift && s.anchor != s.caret ? s.sel_start() : (ctrl ? word_left(s) : std::max(0, s.caret - 1));
        break;
    case VK_RIGHT:
        to = !shift && s.anchor != s.caret ? s.sel_end() : (ctrl ? word_right(s) : std::min(n, s.caret + 1));
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n;
        break;
    case VK_DELETE:
        // Shift+Delete is Cut, which a password field refuses; with no clipboard here, a
        // plain field deletes.
        if (shift && s.password_char) return;
        if (s.anchor == s.caret) {
            if (s.caret >= n) return;
            s.anchor = s.caret + 1;
        }
        erase_selection(s);
        changed(rt, hwnd, s);
        return;
    default:
        return;
    }
    s.caret = to;
    if (!shift) s.anchor = to;
    moved(rt, hwnd, s);
}

void char_typed(Runtime& rt, HWND hwnd, EditState& s, WPARAM wParam) {
    char ch = static_cast<char>(wParam);
    if (ch == '\b') {
        if (s.anchor == s.caret) {
            if (s.caret == 0) return;
            s.anchor = s.caret - 1;
        }
        erase_selection(s);
        changed(rt, hwnd, s);
        return;
    }
    // Other control characters (Tab, Enter, Esc) belong to the dialog manager.
    if (static_cast<unsigned char>(ch) < 0x20) return;
    insert_char(rt, hwnd, s, ch);
}

int index_at(Runtime& rt, HWND hwnd, const EditState& s, int x) {
    const text::Font* font = control::font_of(rt, hwnd);
    std::string view = shown(s);
    int left = text_area(hwnd).left;
    int n = static_cast<int>(view.size());
    for (int i = s.scroll; i < n; ++i) {
        int before = width_of(font, s, part_of(view, s.scroll, i - s.scroll));
        int after = width_of(font, s, part_of(view, s.scroll, i + 1 - s.scroll));
        if (x < left + (before + after) / 2) return i;
    }
    return n;
}

void mouse(Runtime& rt, HWND hwnd, UINT msg, LPARAM lParam) {
    int x = static_cast<int16_t>(LOWORD(lParam));
    EditState* s = state(rt, hwnd);
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (!(s = state(rt, hwnd))) return;
        s->caret = index_at(rt, hwnd, *s, x);
        if (GetKeyState(VK_SHIFT) >= 0) s->anchor = s->caret;
        s->tracking = true;
        SetCapture(hwnd);
        moved(rt, hwnd, *s);
        break;
    case WM_MOUSEMOVE:
        if (!s->tracking) return;
        if (int at = index_at(rt, hwnd, *s, x); at != s->caret) {
            s->caret = at;
            moved(rt, hwnd, *s);
        }
        break;
    case WM_LBUTTONUP:
        if (!s->tracking) return;
        s->tracking = false;
        ReleaseCapture();
        break;
    }
}

// Where the caret stands: a pixel wide (times the display's scale), one line high; empty when
// it falls past the right edge.
Rect caret_box(Runtime& rt, HWND hwnd, const EditState& s) {
    const text::Font* font = control::font_of(rt, hwnd);
    if (!font) return {};
    const Rect area = text_area(hwnd);
    const int line = font->metrics().height;
    const int top = area.top + std::max(0, (area.height() - line) / 2);
    const std::string view = shown(s).substr(std::min(at(s.scroll), s.text.size()));
    const int i = std::clamp(s.caret - s.scroll, 0, static_cast<int>(view.size()));
    const int x = area.left + width_of(font, s, part_of(view, 0, i));
    if (x >= area.right) return {};
    return {x, top, x + metric::scale(), std::min(area.bottom, top + line)};
}

void paint(Runtime& rt, HWND hwnd) {
    Window* w = rt.windows().get(hwnd);
    EditState* s = state(rt, hwnd);
    control::Paint p(rt, hwnd);
    if (!w || !s) return;
    Canvas& c = p.canvas();
    c.fill(p.client(), look::sys(COLOR_WINDOW));
    const text::Font* font = control::font_of(rt, hwnd);
    if (!font) return;
    Rect area = text_area(hwnd);
    int line = font->metrics().height;
    int top = area.top + std::max(0, (area.height() - line) / 2);
    std::string view = shown(*s).substr(std::min(at(s->scroll), s->text.size()));
    unsigned flags = text::DrawLeft | text::DrawSingleLine | text::DrawNoPrefix;
    Rect line_box{area.left, top, area.right, std::min(area.bottom, top + line)};
    uint32_t text_pixel = look::sys(w->enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    draw_shown(c, font, *s, line_box, view, flags, text_pixel);
    auto x_of = [&](int index) {
        int i = std::clamp(index - s->scroll, 0, static_cast<int>(view.size()));
        return area.left + width_of(font, *s, part_of(view, 0, i));
    };
    // The selection shows only while the field has the focus.
    if (s->focused && s->anchor != s->caret) {
        int a = std::max(s->sel_start(), s->scroll);
        int b = s->sel_end();
        if (b > a) {
            Rect sel{x_of(a), line_box.top, x_of(b), line_box.bottom};
            sel = sel.intersect(area);
            c.fill(sel, look::sys(COLOR_HIGHLIGHT));
            std::string part = view.substr(at(a - s->scroll), at(b - a));
            draw_shown(c, font, *s, sel, part, flags, look::sys(COLOR_HIGHLIGHTTEXT));
        }
    }
    if (s->focused && s->caret_on)
        if (const Rect caret = caret_box(rt, hwnd, *s); !caret.empty()) c.fill(caret, look::sys(COLOR_WINDOWTEXT));
}

LRESULT set_text(Runtime& rt, HWND hwnd, EditState& s, LPARAM lParam) {
    const char* text = static_cast<const char*>(MAPFARPTR(lParam));
    // Text set by the program is taken whole, even past the typing limit.
    s.text = text ? text : "";
    s.anchor = s.caret = 0;
    s.scroll = 0;
    changed(rt, hwnd, s);
    return TRUE;
}

void focus(Runtime& rt, HWND hwnd, EditState& s, bool gained) {
    s.focused = gained;
    s.caret_on = gained;
    s.tracking = false;
    if (gained)
        control::start_caret_blink(rt, hwnd, caret_timer);
    else
        KillTimer(hwnd, caret_timer);
    control::invalidate(hwnd);
    control::notify(rt, hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT set_sel(Runtime& rt, HWND hwnd, EditState& s, LPARAM lParam) {
    int n = static_cast<int>(s.text.size());
    int start = static_cast<int16_t>(LOWORD(lParam));
    int end = static_cast<int16_t>(HIWORD(lParam));
    if (start < 0) {
        // A start of -1 takes the selection away, leaving the caret where it is.
        s.anchor = s.caret;
    } else {
        if (end < 0 || end > n) end = n;
        s.anchor = std::min(start, n);
        s.caret = end;
    }
    moved(rt, hwnd, s);
    return TRUE;
}

void made(Window& w, EditState& s) {
    s.text = w.text;
    if (w.style & ES_PASSWORD) s.password_char = '*';
}

LRESULT handle(Runtime& rt, Window&, EditState& edit, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditState* s = &edit;
    switch (msg) {
    case WM_SETFONT:
        s->font = static_cast<HFONT>(wParam);
        if (LOWORD(lParam)) control::invalidate(hwnd);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(rt, hwnd);
        return 0;
    case WM_SETFOCUS:
        focus(rt, hwnd, *s, true);
        return 0;
    case WM_KILLFOCUS:
        focus(rt, hwnd, *s, false);
        return 0;
    case WM_TIMER:
        if (wParam == caret_timer) {
            // Only the caret's place is painted again, and presented: the rest is unchanged.
            s->caret_on = !s->caret_on;
            if (const Rect caret = caret_box(rt, hwnd, *s); !caret.empty()) {
                const RECT r{static_cast<int16_t>(caret.left), static_cast<int16_t>(caret.top),
                             static_cast<int16_t>(caret.right), static_cast<int16_t>(caret.bottom)};
                InvalidateRect(hwnd, &r, FALSE);
            }
        }
        return 0;
    case WM_KEYDOWN:
        // A disabled field takes no keys, whoever gave it the focus.
        if (IsWindowEnabled(hwnd)) key_down(rt, hwnd, *s, wParam);
        return 0;
    case WM_CHAR:
        if (IsWindowEnabled(hwnd)) char_typed(rt, hwnd, *s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        mouse(rt, hwnd, WM_LBUTTONDOWN, lParam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        mouse(rt, hwnd, msg, lParam);
        return 0;
    case WM_SETTEXT:
        return set_text(rt, hwnd, *s, lParam);
    case WM_ENABLE:
        control::invalidate(hwnd);
        return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        // FIXME: the host has no clipboard; a password field would refuse Cut and Copy anyway.
        return 0;
    case WM_CLEAR:
        erase_selection(*s);
        changed(rt, hwnd, *s);
        return 0;
    case EM_LIMITTEXT:
        s->limit = wParam == 0 ? 65535 : static_cast<int>(wParam);
        return 0;
    case EM_SETSEL:
        return set_sel(rt, hwnd, *s, lParam);
    case EM_GETSEL:
        return MAKELONG(s->sel_start(), s->sel_end());
    case EM_SETPASSWORDCHAR:
        s->password_char = static_cast<char>(wParam);
        control::invalidate(hwnd);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(s->password_char);
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return control::procedure<EditState, handle, made>(hwnd, msg, wParam, lParam);
}

}  // namespace host
