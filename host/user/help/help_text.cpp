#include "host/user/help/help_text.h"

#include <algorithm>
#include <vector>

#include "host/gdi/canvas.h"
#include "host/runtime.h"
#include "host/text/draw_text.h"
#include "host/text/font.h"
#include "host/user/controls/controls.h"
#include "host/user/look.h"
#include "host/user/metrics.h"

namespace host::help {

const char text_class[] = "MS_WINHELP_TEXT";

namespace {

constexpr int margin = 8;
constexpr uint32_t jump_colour = 0x008000;  // jumps are green, as in Windows Help

// The sizes above are at 96 dpi; the text is drawn as much larger as the display's scale.
int text_margin() { return metric::scaled(margin); }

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
    std::shared_ptr<const HelpFile> file;
    uint32_t context = 0;
    HWND bar = 0;
    std::vector<Line> lines;
    int width = -1;       // the width the lines were laid out for
    int height = 0;       // of the whole text
    int top = 0;          // the first pixel row shown
    int selected = -1;    // the jump chosen with Tab, -1 for none
    int jumps = 0;
    bool focused = false;
};

TextState* text_state(HWND hwnd) { return current_runtime()->windows().state_of<TextState>(hwnd); }

int line_step() { return body_font() ? body_font()->metrics().height : 16; }

void lay_out(HWND hwnd, TextState& s) {
    s.lines.clear();
    s.jumps = 0;
    s.height = 0;
    const Topic* topic = s.file ? s.file->find(s.context) : nullptr;
    RECT rc;
    GetClientRect(hwnd, &rc);
    s.width = rc.right;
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

// The scroll bar shows whole lines; it is there only when the text is longer than the window.
void update_bar(HWND hwnd, TextState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    int step = line_step();
    int lines = std::max(0, (s.height - rc.bottom + step - 1) / step);
    s.top = std::clamp(s.top, 0, lines * step);
    if (!s.bar || !IsWindow(s.bar)) return;
    SetScrollRange(s.bar, SB_CTL, 0, lines, FALSE);
    SetScrollPos(s.bar, SB_CTL, s.top / step, TRUE);
    ShowWindow(s.bar, lines > 0 ? SW_SHOWNORMAL : SW_HIDE);
}

void scroll_to(HWND hwnd, TextState& s, int top) {
    int before = s.top;
    int step = line_step();
    // Always by whole lines, so no line is shown cut at the top.
    s.top = top <= 0 ? 0 : (top + step - 1) / step * step;
    update_bar(hwnd, s);
    if (s.top != before) control::invalidate(hwnd);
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

// The parent shows the topic; this control may be laid out anew before the call returns.
void jump(HWND hwnd, uint32_t target) { SendMessage(GetParent(hwnd), jump_message, 0, static_cast<LPARAM>(target)); }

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
            scroll_text(hwnd, k.code, 0);
            return;
        }
    }
    if (vk == VK_TAB) {
        s.selected += GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        s.selected = std::clamp(s.selected, 0, std::max(0, s.jumps - 1));
        show_selected(hwnd, s);
    } else if (vk == VK_RETURN && s.selected >= 0) {
        jump(hwnd, target_of(s, s.selected));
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
            jump(hwnd, line.target);
            return;
        }
    }
}

// A new width wraps the text anew; a new height only moves where the bar stops. The line at
// the top stays at the top as far as the text's new length lets it.
void resized(HWND hwnd, TextState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (rc.right != s.width) {
        int step = line_step();
        int top_line = step > 0 ? s.top / step : 0;
        lay_out(hwnd, s);
        s.top = top_line * step;
    }
    update_bar(hwnd, s);
    control::invalidate(hwnd);
}

LRESULT text_handle(Runtime& rt, Window&, TextState& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        return text_dlg_code(s, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint_text(rt, hwnd);
        return 0;
    case WM_SIZE:
        resized(hwnd, s);
        return 0;
    case WM_KEYDOWN:
        text_key(hwnd, s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        text_click(hwnd, s, lParam);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s.focused = msg == WM_SETFOCUS;
        if (!s.focused) s.selected = -1;
        control::invalidate(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

void register_text_class(Runtime& rt) {
    if (rt.windows().find_class(text_class)) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = control::procedure<TextState, text_handle>;
    wc.lpszClassName = text_class;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    rt.windows().register_class(wc);
}

void show_text(HWND text, HWND bar, std::shared_ptr<const HelpFile> file, uint32_t context) {
    TextState* s = text_state(text);
    if (!s) return;
    s->file = std::move(file);
    s->context = context;
    s->bar = bar;
    s->top = 0;
    s->selected = -1;
    lay_out(text, *s);
    update_bar(text, *s);
    control::invalidate(text);
}

void scroll_text(HWND hwnd, WORD code, int pos) {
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

}  // namespace host::help
