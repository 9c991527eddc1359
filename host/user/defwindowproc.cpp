// DefWindowProc: what Windows does with the messages a window procedure passes on.
#include <cstring>

#include "host/api_guard.h"
#include "host/gdi/gdi.h"
#include "host/runtime.h"
#include "host/user/nonclient.h"
#include "host/user/system_menu.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

namespace {

LRESULT erase_background(const host::Window& w, HDC hdc) {
    // A window without a class counts as one without a brush.
    HBRUSH brush = w.cls ? w.cls->background : 0;
    // A class without a background brush leaves erasing to the program.
    if (!brush) return 0;
    RECT rc;
    GetClientRect(w.hwnd, &rc);
    FillRect(hdc, &rc, brush);
    return 1;
}

// When the parent passes the message on, its own call lands here too, so the request climbs to the
// outermost ancestor before any window sets a cursor. TRUE from above stops the windows below from
// setting theirs.
LRESULT set_cursor(host::Runtime& rt, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    host::WindowManager& wm = rt.windows();
    host::Window* w = wm.get(hwnd);
    if (!w) return FALSE;
    // A child asks its parent first; the parent may decide the cursor for it.
    if (w->is_child() && w->parent) {
        if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // The parent's procedure may have destroyed this window, so the pointer is fetched again
        // before use.
        if (!(w = wm.get(hwnd))) return FALSE;
    }
    // Hit codes can be negative: HTERROR is -2 and arrives as 0xFFFE, which would not compare
    // equal without the signed cast.
    int16_t hit = static_cast<int16_t>(LOWORD(lParam));
    if (hit == HTCLIENT) {
        // Without a class cursor the program sets the cursor itself, every time.
        if (w->cls && w->cls->cursor) SetCursor(w->cls->cursor);
        // FALSE even after setting a cursor, so a child that asked still goes on to set its own
        // over it.
        return FALSE;
    }
    if (hit != HTERROR) SetCursor(LoadCursor(0, IDC_ARROW));
    return FALSE;
}

// The size counts the terminator: "Program" with size 4 gives "Pro", a zero and the result 3. Size
// 0 has to leave early, since size - 1u would wrap to a huge count.
LRESULT copy_text(host::Window& w, WPARAM size, LPARAM lParam) {
    char* buffer = static_cast<char*>(MAPFARPTR(lParam));
    if (!buffer || size == 0) return 0;
    size_t n = std::min<size_t>(w.text.size(), size - 1u);
    std::memcpy(buffer, w.text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) try {
    host::Runtime* rt = host::current_runtime();
    if (!rt) return 0;
    host::WindowManager& wm = rt->windows();
    host::Window* w = wm.get(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    // The BeginPaint and EndPaint pair validates the update region; without it WM_PAINT would keep
    // coming back.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(*w, static_cast<HDC>(wParam));
    case WM_SETCURSOR:
        return set_cursor(*rt, hwnd, wParam, lParam);
    case WM_NCHITTEST: {
        // Screen coordinates are signed: 0xFFF6 means -10, a point left of or above the origin.
        host::Point p{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        return wm.hit_test(hwnd, p);
    }
    case WM_ACTIVATE:
        if (wParam != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_NCPAINT:
        host::paint_nonclient(*rt, hwnd, wm.active() == hwnd);
        return 0;
    case WM_NCACTIVATE:
        // The frame is drawn in the state wParam names, whichever window the manager holds as
        // active.
        host::paint_nonclient(*rt, hwnd, wParam != FALSE);
        return TRUE;
    case WM_MOUSEACTIVATE:
        return 1;  // MA_ACTIVATE
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return host::nonclient_button(hwnd, message, wParam, lParam);
    case WM_SYSCHAR:
        return host::system_char(hwnd, wParam, lParam);
    case WM_SYSCOMMAND:
        return host::system_command(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return host::system_key(hwnd, message, wParam, lParam);
    case WM_GETMINMAXINFO:
        return 0;
    case WM_GETTEXT:
        return copy_text(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a border
    // alone does not count.
    case WM_SETTEXT: {
        const char* text = static_cast<const char*>(MAPFARPTR(lParam));
        wm.set_text(hwnd, text);
        // A caption shows its new title at once.
        if ((w->style & WS_CAPTION) == WS_CAPTION) host::paint_nonclient(*rt, hwnd, wm.active() == hwnd);
        return TRUE;
    }
    default:
        return 0;
    }
} WIN16_FAILS(0)
