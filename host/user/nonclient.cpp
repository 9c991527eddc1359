#include "host/user/nonclient.h"

#include "host/gdi/canvas.h"
#include "host/runtime.h"
#include "host/user/look.h"
#include "host/user/look_frame.h"
#include "host/user/menu_bar.h"
#include "host/user/metrics.h"
#include "host/user/window_manager.h"

namespace host {

namespace {

bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// How far from each corner a drag of the sizing frame sizes two edges at once: the frame
// and a caption box's width, where the frame's corner marks are.
int corner_zone(const FrameLayout& f) { return f.edge + metric::scaled(metric::caption_box - metric::border); }

}  // namespace

FrameLayout frame_layout(Size size, DWORD style, DWORD ex_style, bool has_menu) {
    const int s = metric::scale();
    FrameLayout f;
    const bool child = (style & WS_CHILD) != 0;
    const bool modal = (ex_style & WS_EX_DLGMODALFRAME) != 0;
    if (modal) {
        f.edge = metric::modal_frame * s;
    } else if (style & WS_THICKFRAME) {
        f.edge = metric::sizing_frame * s;
        f.sizing = true;
    } else if (style & (WS_BORDER | WS_DLGFRAME)) {
        f.edge = metric::border * s;
    }
    int top = f.edge;
    if (has_caption(style)) {
        // The caption shares its top line with the frame.
        f.caption = {f.edge, f.edge, size.width - f.edge, f.edge + (metric::caption - metric::border) * s};
        top = f.caption.bottom;
        // The boxes fill the caption's height inside its lines.
        Rect inside{f.caption.left, f.caption.top, f.caption.right, f.caption.bottom - s};
        if (modal) inside = {inside.left + s, inside.top + s, inside.right - s, inside.bottom};
        const int box = (metric::caption_box - metric::border) * s;
        f.title = inside;
        if (style & WS_SYSMENU) {
            f.system_box = {inside.left, inside.top, inside.left + box, inside.bottom};
            f.title.left = f.system_box.right + s;
        }
        // The minimize and maximize boxes of a top-level window (for a child these bits
        // are WS_GROUP and WS_TABSTOP), the maximize box at the right end.
        int right = inside.right;
        if (!child && (style & WS_MAXIMIZEBOX)) {
            f.max_box = {right - box, inside.top, right, inside.bottom};
            right = f.max_box.left - s;
        }
        if (!child && (style & WS_MINIMIZEBOX)) {
            f.min_box = {right - box, inside.top, right, inside.bottom};
            right = f.min_box.left - s;
        }
        f.title.right = right;
    }
    // A minimized window is its caption alone.
    if (has_menu && !child && !(style & WS_MINIMIZE)) {
        f.menu_bar = {f.edge, top, size.width - f.edge, top + metric::menu * s};
        top = f.menu_bar.bottom;
    }
    f.client = {f.edge, top, size.width - f.edge, size.height - f.edge};
    if (f.client.right < f.client.left) f.client.right = f.client.left;
    if (f.client.bottom < f.client.top) f.client.bottom = f.client.top;
    return f;
}

Rect client_within_frame(const Rect& r, DWORD style, DWORD ex_style, bool has_menu) {
    return frame_layout({r.width(), r.height()}, style, ex_style, has_menu).client.offset(r.left, r.top);
}

Rect frame_around_client(const Rect& client, DWORD style, DWORD ex_style, bool has_menu) {
    // The insets client_within_frame takes off, measured on a window big enough for them.
    Rect probe{0, 0, 1000, 1000};
    Rect c = client_within_frame(probe, style, ex_style, has_menu);
    return {client.left - c.left, client.top - c.top, client.right + (probe.right - c.right),
            client.bottom + (probe.bottom - c.bottom)};
}

int nonclient_hit(const Window& w, Point screen) {
    if (!w.rect.contains(screen)) return HTNOWHERE;
    if (w.client.contains(screen)) return HTCLIENT;
    const FrameLayout f = frame_layout({w.rect.width(), w.rect.height()}, w.style, w.ex_style, w.menu != 0);
    const Point p{screen.x - w.rect.left, screen.y - w.rect.top};
    const int s = metric::scale();
    if (!f.caption.empty() && p.y >= f.caption.top - s && p.y < f.caption.bottom && p.x >= f.caption.left &&
        p.x < f.caption.right) {
        // The system-menu box takes the caption's left end, with the line that parts it
        // from the title; above the caption is the frame.
        if (!f.system_box.empty() && p.x < f.system_box.right + s) return HTSYSMENU;
        if (!f.min_box.empty() && p.x >= f.min_box.left && p.x < f.min_box.right) return HTMINBUTTON;
        if (!f.max_box.empty() && p.x >= f.max_box.left && p.x < f.max_box.right) return HTMAXBUTTON;
        if (p.y >= f.caption.top) return HTCAPTION;
    }
    if (f.menu_bar.contains(p)) return HTMENU;
    // A maximized window or a minimized one is not sized by its frame.
    if (!f.sizing || (w.style & (WS_MAXIMIZE | WS_MINIMIZE))) return HTNOWHERE;
    const int width = w.rect.width();
    const int height = w.rect.height();
    const int corner = corner_zone(f);
    const bool left = p.x < f.edge, right = p.x >= width - f.edge;
    const bool top = p.y < f.edge, bottom = p.y >= height - f.edge;
    const bool near_left = p.x < corner, near_right = p.x >= width - corner;
    const bool near_top = p.y < corner, near_bottom = p.y >= height - corner;
    if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
    if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
    if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
    if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTNOWHERE;
}

void paint_nonclient(Runtime& rt, HWND hwnd, bool active, PressedBox pressed) {
    Window* w = rt.windows().get(hwnd);
    if (!w || !w->visible()) return;
    bool modal = (w->ex_style & WS_EX_DLGMODALFRAME) != 0 && !w->is_child();
    bool border = (w->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0;
    // A child's border is the plain one, on the control's own rectangle (an edit's frame).
    if (!modal && !border) return;
    HDC hdc = rt.windows().get_dc(hwnd, false);
    if (!hdc) return;
    {
        Canvas c(rt.gdi(), hdc);
        Rect whole{0, 0, w->rect.width(), w->rect.height()};
        const FrameLayout f = frame_layout({whole.width(), whole.height()}, w->style, w->ex_style, w->menu != 0);
        if (modal)
            look::modal_frame(c, whole, active);
        else if (f.sizing)
            look::sizing_frame(c, whole, f.edge, corner_zone(f), active);
        else
            look::border(c, whole);
        if (!f.caption.empty() && (modal || !w->is_child())) {
            look::CaptionFace face;
            face.active = active;
            face.framed = modal;
            face.system_box = f.system_box;
            face.min_box = f.min_box;
            face.max_box = f.max_box;
            face.system_open = system_box_open(rt, hwnd);
            face.min_pressed = pressed == PressedBox::Minimize;
            face.max_pressed = pressed == PressedBox::Maximize;
            face.restore = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0;
            look::caption(c, f.caption, f.title, w->text, face);
        }
        if (!f.menu_bar.empty()) paint_menu_bar(rt, hwnd, c, f.menu_bar);
    }
    rt.gdi().release_dc(hdc);
}

}  // namespace host
