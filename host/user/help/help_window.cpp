// The help window is a dialog of the host's own, made by the dialog manager without a
// template and shown without a modal loop; the host's dispatch gives it the dialog keys.
// Its topic text is a control of its own ("MS_WINHELP_TEXT") beside a SCROLLBAR control.
#include "host/user/help/help_window.h"

#include <algorithm>
#include <vector>

#include "host/gdi/canvas.h"
#include "host/runtime.h"
#include "host/text/draw_text.h"
#include "host/text/font.h"
#include "host/user/controls/controls.h"
#include "host/user/dialog.h"
#include "host/user/look.h"
#include "host/user/metrics.h"

namespace host::help {

namespace {

constexpr char text_class[] = "MS_WINHELP_TEXT";
constexpr int id_contents = 10;
constexpr int id_back = 11;
constexpr int id_exit = 12;
constexpr int id_text = 20;
constexpr int id_bar = 21;

constexpr int client_width = 400;
constexpr int client_height = 360;
constexpr int button_bar = 30;  // the grey strip of buttons under the caption
constexpr int bar_width = 17;   // SM_CXVSCROLL
constexpr int margin = 8;
constexpr uint32_t jump_colour = 0x008000;  // jumps are green, as in Windows Help

// The sizes above are at 96 dpi; the window is drawn as much larger as the display's scale.
int text_margin() { return metric::scaled(margin); }

// The help window and what it shows: one per runtime.
struct Session {
    HWND window = 0;
    std::shared_ptr<const HelpFile> file;
    std::string path;
    uint32_t topic = 0;
    std::vector<uint32_t> history;  // the topics before this one, for Back
};
Session& session(Runtime& rt) { return rt.local<Session>(); }
// The help window's own procedures run only while its runtime runs.
Session& session() { return session(*current_runtime()); }

bool open_in(Runtime& rt) { return session(rt).window && rt.windows().get(session(rt).window); }

const text::Font* body_font() {
    const text::Font* f = text::font_for("MS Sans Serif", 10, metric::scale());
    return f ? f : text::system_font(metric::scale());
}

// One laid-out line of the topic, `y` from the top of the whole text.
struct Line {
    std::string text;
    const text::Font* font = nullptr;
    int y = 0;
    int jump = -1;  // the index of the jump among the topic's jumps, -1 for text
    uint32_t target = 0;
};

struct TextState : control::State {
    std::vector<Line> lines;
    int height = 0;       // of the whole text
    int top = 0;          // the first pixel row shown
    int selected = -1;    // the jump chosen with Tab, -1 for none
    int jumps = 0;
    bool focused = false;
};

TextState* text_state(HWND hwnd) { return current_runtime()->windows().state_of<TextState>(hwnd); }

int line_step() { return body_font() ? body_font()->metrics().height : 16; }

void lay_out(HWND hwnd, TextState& s) {
    const Session& sess = session();
    s.lines.clear();
    s.jumps = 0;
    const Topic* topic = sess.file ? sess.file->find(sess.topic) : nullptr;
    RECT rc;
    GetClientRect(hwnd, &rc);
    int width = std::max(40, rc.right - 2 * text_margin());
    int y = text_margin();
    if (!topic) return;
    auto add = [&](const text::Font* font, const std::string& text, int jump, uint32_t target) {
        if (!font) return;
        auto measure = [font](std::string_view t) { return font->text_width(t); };
        for (const text::LineSpan& span : text::wrap_lines(text, width, measure)) {
            s.lines.push_back({text.substr(span.begin, span.end - span.begin), font, y, jump, target});
            y += font->metrics().height;
        }
    };
    // A blank line after the title and after each paragraph, so that every line sits on the
    // grid of whole lines that scrolling moves by.
    add(text::system_font(metric::scale()), topic->title, -1, 0);
    y += line_step();
    for (const Paragraph& p : topic->paragraphs) {
        if (p.jump) {
            add(body_font(), p.text, s.jumps++, *p.jump);
        } else {
            add(body_font(), p.text, -1, 0);
            y += line_step();
        }
    }
    s.height = y + text_margin();
}

void paint_text(Runtime& rt, HWND hwnd) {
    TextState* s = rt.windows().state_of<TextState>(hwnd);
    control::Paint p(rt, hwnd);
    if (!s) return;
    Canvas& c = p.canvas();
    c.fill(p.client(), look::sys(COLOR_WINDOW));
    for (const Line& line : s->lines) {
        int y = line.y - s->top;
        int h = line.font->metrics().height;
        // A line scrolled above the top is not shown in part in the text_margin().
        if (line.y < s->top || y >= p.client().bottom) continue;
        int w = line.font->text_width(line.text);
        Rect box{text_margin(), y, text_margin() + w + 1, y + h};
        unsigned flags = text::DrawLeft | text::DrawSingleLine | text::DrawNoPrefix;
        uint32_t ink = line.jump >= 0 ? jump_colour : look::sys(COLOR_WINDOWTEXT);
        if (line.jump >= 0 && line.jump == s->selected && s->focused) {
            c.fill(box, look::sys(COLOR_HIGHLIGHT));
            ink = look::sys(COLOR_HIGHLIGHTTEXT);
        }
        c.text(line.font, box, line.text, flags, ink);
        if (line.jump >= 0) {
            const int under = y + line.font->metrics().ascent + 1;
            c.fill({text_margin(), under, text_margin() + w, under + metric::scale()}, ink);
        }
    }
}

HWND bar_of(HWND text) { return GetDlgItem(GetParent(text), id_bar); }

// The scroll bar shows whole lines; it is there only when the text is longer than the window.
void update_bar(HWND hwnd, TextState& s) {
    HWND bar = bar_of(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    int step = line_step();
    int lines = std::max(0, (s.height - rc.bottom + step - 1) / step);
    s.top = std::clamp(s.top, 0, lines * step);
    if (!bar) return;
    SetScrollRange(bar, SB_CTL, 0, lines, FALSE);
    SetScrollPos(bar, SB_CTL, s.top / step, TRUE);
    ShowWindow(bar, lines > 0 ? SW_SHOWNORMAL : SW_HIDE);
}

void scroll_to(HWND hwnd, TextState& s, int top) {
    int before = s.top;
    int step = line_step();
    // Always by whole lines, so no line is shown cut at the top.
    s.top = top <= 0 ? 0 : (top + step - 1) / step * step;
    update_bar(hwnd, s);
    if (s.top != before) control::invalidate(hwnd);
}

// A scroll code from the bar, or from the keys while the text has the focus.
void scroll(HWND hwnd, WORD code, int pos) {
    TextState* s = text_state(hwnd);
    if (!s) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    int step = line_step();
    int page = std::max(step, (rc.bottom / step - 1) * step);
    switch (code) {
    case SB_LINEUP: scroll_to(hwnd, *s, s->top - step); break;
    case SB_LINEDOWN: scroll_to(hwnd, *s, s->top + step); break;
    case SB_PAGEUP: scroll_to(hwnd, *s, s->top - page); break;
    case SB_PAGEDOWN: scroll_to(hwnd, *s, s->top + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scroll_to(hwnd, *s, pos * step); break;
    case SB_TOP: scroll_to(hwnd, *s, 0); break;
    case SB_BOTTOM: scroll_to(hwnd, *s, s->height); break;
    default: break;
    }
}

void show_selected(HWND hwnd, TextState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    for (const Line& line : s.lines) {
        if (line.jump != s.selected) continue;
        int h = line.font->metrics().height;
        if (line.y < s.top) scroll_to(hwnd, s, line.y - text_margin());
        else if (line.y + h > s.top + rc.bottom) scroll_to(hwnd, s, line.y + h + text_margin() - rc.bottom);
        break;
    }
    control::invalidate(hwnd);
}

void jump(uint32_t target) {
    Session& sess = session();
    if (sess.file) show_topic(*current_runtime(), sess.file, sess.path, target);
}

uint32_t target_of(const TextState& s, int jump_index) {
    for (const Line& line : s.lines)
        if (line.jump == jump_index) return line.target;
    return 0;
}

LRESULT text_dlg_code(const TextState& s, LPARAM lParam) {
    LRESULT code = DLGC_WANTARROWS;
    const MSG* m = static_cast<const MSG*>(MAPFARPTR(lParam));
    if (!m || m->message != WM_KEYDOWN) return code;
    // Tab goes from jump to jump, and leaves the text after the last one; Enter takes a jump.
    if (m->wParam == VK_TAB) {
        bool back = GetKeyState(VK_SHIFT) < 0;
        int next = back ? s.selected - 1 : s.selected + 1;
        if (s.jumps > 0 && next >= 0 && next < s.jumps && !(back && s.selected < 0)) code |= DLGC_WANTTAB;
    }
    if (m->wParam == VK_RETURN && s.selected >= 0) code |= DLGC_WANTMESSAGE;
    return code;
}

void text_key(HWND hwnd, TextState& s, WPARAM vk) {
    static constexpr struct {
        WPARAM vk;
        WORD code;
    } keys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
    for (const auto& k : keys) {
        if (k.vk == vk) {
            scroll(hwnd, k.code, 0);
            return;
        }
    }
    if (vk == VK_TAB) {
        s.selected += GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        s.selected = std::clamp(s.selected, 0, std::max(0, s.jumps - 1));
        show_selected(hwnd, s);
    } else if (vk == VK_RETURN && s.selected >= 0) {
        jump(target_of(s, s.selected));
    }
}

void text_click(HWND hwnd, TextState& s, LPARAM lParam) {
    SetFocus(hwnd);
    int x = static_cast<int16_t>(LOWORD(lParam));
    int y = static_cast<int16_t>(HIWORD(lParam)) + s.top;
    for (const Line& line : s.lines) {
        if (line.jump < 0) continue;
        int h = line.font->metrics().height;
        if (y >= line.y && y < line.y + h && x >= text_margin() && x < text_margin() + line.font->text_width(line.text)) {
            jump(line.target);
            return;
        }
    }
}

LRESULT text_handle(Runtime& rt, Window&, TextState& shown, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TextState* s = &shown;
    switch (msg) {
    case WM_GETDLGCODE:
        return text_dlg_code(*s, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint_text(rt, hwnd);
        return 0;
    case WM_KEYDOWN:
        text_key(hwnd, *s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        text_click(hwnd, *s, lParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        if (!s->focused) s->selected = -1;
        control::invalidate(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void show_current(Runtime& rt) {
    Session& sess = session(rt);
    HWND text = GetDlgItem(sess.window, id_text);
    TextState* s = rt.windows().state_of<TextState>(text);
    if (!s) return;
    s->top = 0;
    s->selected = -1;
    lay_out(text, *s);
    update_bar(text, *s);
    control::invalidate(text);
    EnableWindow(GetDlgItem(sess.window, id_back), sess.history.empty() ? FALSE : TRUE);
}

void end_session(Session& sess) {
    sess.window = 0;
    sess.file.reset();
    sess.path.clear();
    sess.history.clear();
}

BOOL CALLBACK help_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    Session& sess = session(*rt);
    switch (msg) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_ERASEBKGND: {
        // White under the text, the button face's grey under the buttons, a line between.
        HDC hdc = static_cast<HDC>(wParam);
        RECT rc;
        GetClientRect(hwnd, &rc);
        Canvas c(current_runtime()->gdi(), hdc);
        const int s = metric::scale();
        const int bar = button_bar * s;
        c.fill({0, 0, rc.right, bar - s}, look::sys(COLOR_BTNFACE));
        c.fill({0, bar - s, rc.right, bar}, look::sys(COLOR_WINDOWFRAME));
        c.fill({0, bar, rc.right, rc.bottom}, look::sys(COLOR_WINDOW));
        return TRUE;
    }
    case WM_VSCROLL:
        scroll(GetDlgItem(hwnd, id_text), static_cast<WORD>(wParam), static_cast<int16_t>(LOWORD(lParam)));
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case id_contents:
            if (sess.file) show_topic(*current_runtime(), sess.file, sess.path, sess.file->contents);
            return TRUE;
        case id_back:
            if (!sess.history.empty()) {
                sess.topic = sess.history.back();
                sess.history.pop_back();
                show_current(*current_runtime());
            }
            return TRUE;
        case id_exit:
        case IDCANCEL:
            // Closing from the system menu or with Alt+F4 reaches here as Cancel.
            DestroyWindow(hwnd);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        if (sess.window == hwnd) end_session(sess);
        return FALSE;
    default:
        return FALSE;
    }
}

HWND make_window(Runtime& rt) {
    const Session& sess = session(rt);
    if (!rt.windows().find_class(text_class)) {
        WNDCLASS wc{};
        wc.lpfnWndProc = control::procedure<TextState, text_handle>;
        wc.lpszClassName = text_class;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        rt.windows().register_class(wc);
    }
    DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    layout.caption = sess.file->title;
    // At the screen's right, where it leaves a setup dialog at the left in view.
    Size screen = rt.screen_size();
    const int s = metric::scale();
    int x = std::max(0, screen.width / s - client_width - 5 - 12);
    layout.client = Rect::from_size(x, 40, client_width, client_height);
    DWORD button = BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE;
    layout.items = {
        {id_contents, "BUTTON", "&Contents", Rect::from_size(4, 3, 80, 23), button | static_cast<DWORD>(WS_GROUP)},
        {id_back, "BUTTON", "&Back", Rect::from_size(88, 3, 80, 23), button},
        {id_exit, "BUTTON", "E&xit", Rect::from_size(172, 3, 80, 23), button},
        {id_text, text_class, "", Rect{0, button_bar, client_width - bar_width, client_height},
         WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE},
        {id_bar, "SCROLLBAR", "", Rect{client_width - bar_width, button_bar - 1, client_width, client_height},
         SBS_VERT | WS_CHILD},
    };
    auto scaled = [s](const Rect& r) { return Rect{r.left * s, r.top * s, r.right * s, r.bottom * s}; };
    layout.client = scaled(layout.client);
    for (DialogItem& item : layout.items) item.rect = scaled(item.rect);
    HWND hwnd = create_dialog(rt, layout, 0, help_proc, 0);
    if (!hwnd) return 0;
    rt.windows().adopt_host_window(hwnd);
    return hwnd;
}

}  // namespace

HWND show_topic(Runtime& rt, std::shared_ptr<const HelpFile> file, const std::string& path, uint32_t context) {
    Session& sess = session(rt);
    if (!file || !file->find(context)) return 0;
    bool was_open = open_in(rt);
    if (was_open && sess.path == path && sess.file == file && sess.topic != context)
        sess.history.push_back(sess.topic);
    if (!was_open || sess.path != path) sess.history.clear();
    if (was_open && sess.file && sess.file->title != file->title)
        SetWindowText(sess.window, file->title.c_str());
    sess.file = std::move(file);
    sess.path = path;
    sess.topic = context;
    if (!was_open) {
        sess.window = make_window(rt);
        if (!sess.window) {
            end_session(sess);
            return 0;
        }
    }
    HWND hwnd = sess.window;
    show_current(rt);
    if (!was_open) {
        rt.windows().show(hwnd, true);
        SetFocus(GetDlgItem(hwnd, id_text));
    } else {
        SetActiveWindow(hwnd);
    }
    return hwnd;
}

HWND help_window(Runtime& rt) { return open_in(rt) ? session(rt).window : 0; }

std::string shown_path(Runtime& rt) { return open_in(rt) ? session(rt).path : std::string(); }

uint32_t shown_topic(Runtime& rt) { return open_in(rt) ? session(rt).topic : 0; }

void close_help_window(Runtime& rt) {
    if (open_in(rt)) DestroyWindow(session(rt).window);
    end_session(session(rt));
}

}  // namespace host::help
