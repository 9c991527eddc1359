// Cursors and icons: the arrow the host has, its showing and hiding, and where it is; the
// one system icon the host draws.
#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;

HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) try {
    // The module carries no icons; of the system's, the host draws the exclamation mark.
    return hinst == 0 && lpszIcon == IDI_EXCLAMATION ? host::exclamation_icon : 0;
} WIN16_FAILS(0)

HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) try {
    return hinst == 0 && lpszCursor == IDC_ARROW ? host::arrow_cursor : 0;
} WIN16_FAILS(0)

// SetCursor(0) hides the cursor; each runtime keeps its own.
HCURSOR WINAPI SetCursor(HCURSOR hcur) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->set_cursor(hcur) : 0;
} WIN16_FAILS(0)

void WINAPI GetCursorPos(LPPOINT lppt) try {
    if (!lppt) return;
    host::Runtime* rt = current_runtime();
    host::Point p = rt && rt->display() ? rt->display()->cursor_pos() : host::Point{};
    *lppt = POINT{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
} WIN16_FAILS()
