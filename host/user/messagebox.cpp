// MessageBox: a dialog built by the dialog manager from the same controls as any other,
// laid out in the system font and centred on the screen, with the icon at the top left,
// the text beside it and one row of equal buttons.
#include <algorithm>
#include <vector>

#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/text/draw_text.h"
#include "host/text/font.h"
#include "host/user/dialog.h"
#include "host/win16.h"

namespace {

constexpr int margin = 12;
constexpr int icon_size = 32;
constexpr int icon_gap = 16;
constexpr int button_width = 80;
constexpr int button_height = 26;
constexpr int button_gap = 6;

struct ButtonDef {
    int id;
    const char* text;
};

std::vector<ButtonDef> buttons_for(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// A button ends the box with its own id. Esc sends IDCANCEL, which ends it only when the
// box has a Cancel button: a box with OK alone waits for OK. Closing the box (its system
// menu, or the desktop closing the host's window) gives the answer that changes nothing:
// Cancel, or OK when that is the only button.
BOOL CALLBACK message_box_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_CLOSE:
        if (GetDlgItem(hDlg, IDCANCEL))
            EndDialog(hDlg, IDCANCEL);
        else if (GetDlgItem(hDlg, IDOK))
            EndDialog(hDlg, IDOK);
        return TRUE;
    case WM_COMMAND:
        if (GetDlgItem(hDlg, static_cast<int>(wParam))) EndDialog(hDlg, static_cast<int>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// The host's own box has no program waiting for its answer: its button closes it.
BOOL CALLBACK host_box_proc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) DestroyWindow(hDlg);
        return TRUE;
    case WM_CLOSE:
        // Closing it (its system menu, Alt+F4, the desktop) is the same as its one button.
        DestroyWindow(hDlg);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

namespace host {

DialogLayout message_box_layout(Runtime& rt, const std::string& text, const char* title, UINT fuStyle) {
    DialogLayout layout;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if ((fuStyle & MB_MODEMASK) == MB_SYSTEMMODAL) layout.style |= DS_SYSMODAL;
    layout.caption = title ? title : "Error";
    layout.centered = true;

    // The box is laid out at 96 dpi, with the text measured in the 96-dpi system font, and
    // then scaled whole, so that a scaled box is exactly the scale times its 96-dpi size.
    const int scale = rt.scale();
    auto scaled = [scale](const Rect& r) {
        return Rect{r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
    };
    bool has_icon = (fuStyle & MB_ICONMASK) == MB_ICONEXCLAMATION;
    int text_left = has_icon ? margin + icon_size + icon_gap : margin;
    Size screen = rt.screen_size();
    int wrap = std::max(160, screen.width / scale * 5 / 8 - text_left - margin);
    const unsigned text_flags = text::DrawWordBreak | text::DrawNoPrefix;
    Size extent{0, 16};
    if (const text::Font* font = text::system_font())
        extent = text::measure_text(*font, text, wrap, text_flags);
    // The scaled font's text may come out a little wider than twice the 96-dpi text; its
    // control then reaches into the margin rather than breaking the lines elsewhere.
    int text_width = (extent.width + 1) * scale;
    if (const text::Font* font = scale > 1 ? text::system_font(scale) : nullptr)
        text_width = std::max(text_width, text::measure_text(*font, text, wrap * scale, text_flags).width + 1);
    int text_top = margin;
    if (has_icon && extent.height < icon_size) text_top += (icon_size - extent.height) / 2;
    int content_bottom = std::max(text_top + extent.height, has_icon ? margin + icon_size : 0);

    std::vector<ButtonDef> buttons = buttons_for(fuStyle);
    int n = static_cast<int>(buttons.size());
    int row = n * button_width + (n - 1) * button_gap;
    int width = std::max(text_left + extent.width + margin, row + 2 * margin);
    int buttons_top = content_bottom + margin;
    layout.client = scaled(Rect::from_size(0, 0, width, buttons_top + button_height + margin));

    if (has_icon) {
        layout.icon = LoadIcon(0, IDI_EXCLAMATION);
        layout.items.push_back(
            {-1, "STATIC", "", scaled(Rect::from_size(margin, margin, icon_size, icon_size)), SS_ICON | WS_CHILD | WS_VISIBLE});
    }
    Rect text_box = scaled(Rect::from_size(text_left, text_top, 0, extent.height));
    text_box.right = text_box.left + text_width;
    layout.items.push_back({-1, "STATIC", text, text_box, SS_LEFT | SS_NOPREFIX | WS_GROUP | WS_CHILD | WS_VISIBLE});
    int default_index = static_cast<int>((fuStyle & MB_DEFMASK) >> 8);
    if (default_index >= n) default_index = 0;
    int x = (width - row) / 2;
    for (int i = 0; i < n; ++i) {
        DWORD style = (i == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | WS_CHILD | WS_VISIBLE;
        if (i == 0) style |= WS_GROUP;
        const auto& b = buttons[static_cast<size_t>(i)];
        layout.items.push_back({b.id, "BUTTON", b.text, scaled(Rect::from_size(x, buttons_top, button_width, button_height)), style});
        x += button_width + button_gap;
    }
    return layout;
}

HWND host_message_box(Runtime& rt, const std::string& text, const char* title) {
    DialogLayout layout = message_box_layout(rt, text, title, MB_OK | MB_ICONEXCLAMATION);
    HWND box = create_dialog(rt, layout, 0, host_box_proc, 0);
    if (!box) return 0;
    rt.windows().adopt_host_window(box);
    MessageBeep(MB_ICONEXCLAMATION);
    rt.windows().show(box, true);
    return box;
}

}  // namespace host

int WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) try {
    host::Runtime* rt = host::current_runtime();
    if (!rt || !rt->display()) return 0;
    if (hwndParent && !IsWindow(hwndParent)) return 0;
    host::DialogLayout layout = host::message_box_layout(*rt, lpszText ? lpszText : "", lpszTitle, fuStyle);
    MessageBeep(fuStyle & MB_ICONMASK);
    int result = host::run_modal_dialog(*rt, layout, hwndParent, message_box_proc, 0);
    return result < 0 ? 0 : result;
} WIN16_FAILS(0)
