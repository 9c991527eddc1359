// Cursors and icons: the arrow the host has, its showing and hiding, and where it is; the
// one system icon the host draws.
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;

namespace {

// The one cursor shape the host has: the arrow. SetCursor(0) hides the cursor.
constexpr HCURSOR arrow_cursor = 0x7F00;
HCURSOR g_cursor = arrow_cursor;

}  // namespace

HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
    // The module carries no icons; of the system's, the host draws the exclamation mark.
    return hinst == 0 && lpszIcon == IDI_EXCLAMATION ? host::exclamation_icon : 0;
}

HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
    return hinst == 0 && lpszCursor == IDC_ARROW ? arrow_cursor : 0;
}

HCURSOR WINAPI SetCursor(HCURSOR hcur) {
    HCURSOR old = g_cursor;
    g_cursor = hcur;
    host::Runtime* rt = current_runtime();
    if (rt && rt->display_open() && (old == 0) != (hcur == 0)) rt->display()->set_cursor_visible(hcur != 0);
    return old;
}

void WINAPI GetCursorPos(LPPOINT lppt) {
    if (!lppt) return;
    host::Runtime* rt = current_runtime();
    host::Point p = rt && rt->display() ? rt->display()->cursor_pos() : host::Point{};
    *lppt = POINT{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}
