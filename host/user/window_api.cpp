// The window calls of win16.h (classes, creation and destruction, showing, rectangles and
// text): argument checks and Windows' failure values around the window manager.
#include <algorithm>
#include <string>

#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/system_menu.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Rect;
using host::Window;

namespace {

// Gives null both without a runtime and for an unknown handle, so one test in the callers covers
// both.
Window* window(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().get(hwnd) : nullptr;
}

// Narrows the host's wider coordinates to the 16-bit fields of RECT; a value beyond that range
// wraps, 40000 becoming -25536.
RECT to_rect(const Rect& r) {
    return RECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right),
                static_cast<int16_t>(r.bottom)};
}

}  // namespace

BOOL WINAPI RegisterClass(const WNDCLASS FAR* lpwc) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !lpwc) return FALSE;
    // The text names the class for check_exported. A null name is replaced by an empty one here,
    // since building a std::string from null is undefined; register_class refuses the null name
    // itself.
    const std::string what = std::string("the window procedure of class \"") +
                             (lpwc->lpszClassName ? lpwc->lpszClassName : "") + "\"";
    if (!lpwc->lpfnWndProc ||
        !rt->module().check_exported(reinterpret_cast<FARPROC>(lpwc->lpfnWndProc), "RegisterClass", what))
        return FALSE;
    return rt->windows().register_class(*lpwc) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE) try {
    host::Runtime* rt = current_runtime();
    // The instance argument takes no part: classes are looked up by name alone.
    return rt && rt->windows().unregister_class(lpszClassName) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                           int nWidth, int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void FAR* lpvParam) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return 0;
    return rt->windows().create(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hwndParent,
                                hmenu, hinst, lpvParam);
} WIN16_FAILS(0)

HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                         int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void FAR* lpvParam) try {
    return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hwndParent, hmenu, hinst,
                          lpvParam);
} WIN16_FAILS(0)

BOOL WINAPI DestroyWindow(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    return rt && rt->windows().destroy(hwnd) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI IsWindow(HWND hwnd) try {
    return window(hwnd) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI IsWindowVisible(HWND hwnd) try {
    Window* w = window(hwnd);
    return w && w->visible() ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI IsWindowEnabled(HWND hwnd) try {
    Window* w = window(hwnd);
    return w && w->enabled() ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable) try {
    host::Runtime* rt = current_runtime();
    // The result tells whether the window was disabled before the call, not whether the call
    // succeeded, so enabling a disabled window gives TRUE and enabling an enabled one gives FALSE.
    return rt && rt->windows().enable(hwnd, fEnable != FALSE) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI ShowWindow(HWND hwnd, int nCmdShow) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    // SW_SHOWNA and SW_SHOWNOACTIVATE show a window and leave the active one active.
    const bool activate = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE;
    // The visibility before the call is what ShowWindow returns, so it is kept here before the
    // later steps can change the window.
    const bool was = rt->windows().show(hwnd, nCmdShow != SW_HIDE, activate);
    // Looked up only after show(), whose messages run program code that may destroy the window.
    // Children stop here too, as the size changes below are for top-level windows.
    Window* w = window(hwnd);
    if (!w || w->is_child()) return was ? TRUE : FALSE;
    // Commands that only show or hide, such as SW_HIDE and SW_SHOWNA, have been dealt with by
    // show() and fall to the default.
    switch (nCmdShow) {
    case SW_SHOWMAXIMIZED: host::maximize_window(*rt, hwnd); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: host::minimize_window(*rt, hwnd); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: host::restore_window(*rt, hwnd); break;
    default: break;
    }
    return was ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

HWND WINAPI GetParent(HWND hwnd) try {
    Window* w = window(hwnd);
    if (!w) return 0;
    // A top-level window has no parent, so its owner is given in its place, which is 0 for an
    // unowned window.
    return w->is_child() ? w->parent : w->owner;
} WIN16_FAILS(0)

void WINAPI GetClientRect(HWND hwnd, LPRECT lprc) try {
    if (!lprc) return;
    // The client rectangle is kept in screen coordinates, so only its width and height are passed
    // on, with the corner at 0,0. An unknown window gives a rectangle of zeros.
    Window* w = window(hwnd);
    *lprc = w ? to_rect({0, 0, w->client.width(), w->client.height()}) : RECT{};
} WIN16_FAILS()

void WINAPI GetWindowRect(HWND hwnd, LPRECT lprc) try {
    if (!lprc) return;
    Window* w = window(hwnd);
    *lprc = w ? to_rect(w->rect) : RECT{};
} WIN16_FAILS()

void WINAPI MoveWindow(HWND hwnd, int nLeft, int nTop, int nWidth, int nHeight, BOOL) try {
    host::Runtime* rt = current_runtime();
    Window* w = window(hwnd);
    if (!rt || !w) return;
    // Top-level windows take screen coordinates and get position and size in one step; a negative
    // width or height counts as 0.
    if (!w->is_child()) {
        rt->windows().place(hwnd, Rect::from_size(nLeft, nTop, std::max(0, nWidth), std::max(0, nHeight)));
        return;
    }
    host::Point at{nLeft, nTop};
    // A child's position is given within its parent's client area, while move() is handed a screen
    // position: 10,5 in a parent whose client area starts at 100,50 becomes 110,55.
    if (const Window* parent = window(w->parent)) at = {at.x + parent->client.left, at.y + parent->client.top};
    // Moved first, so that WM_SIZE finds the window where it is to be.
    if (rt->windows().move(hwnd, at) && window(hwnd)) rt->windows().resize(hwnd, {nWidth, nHeight});
} WIN16_FAILS()

int WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax) try {
    if (!lpsz || cbMax <= 0) return 0;
    // Empty until the text is copied, so that a failed call leaves no garbage behind.
    lpsz[0] = '\0';
    if (!window(hwnd)) return 0;
    // Goes through the window procedure instead of reading the stored text, so a window that
    // answers WM_GETTEXT itself decides what is returned. cbMax is the size of the buffer.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(cbMax), FARPTR(lpsz)));
} WIN16_FAILS(0)

void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz) try {
    // A null text is sent as an empty string, so the window procedure does not have to deal with a
    // null pointer.
    if (window(hwnd)) SendMessage(hwnd, WM_SETTEXT, 0, FARPTR(lpsz ? lpsz : ""));
} WIN16_FAILS()

void WINAPI ClientToScreen(HWND hwnd, LPPOINT lppt) try {
    // Converts in place by adding the client area's screen corner: x = 30 in a client area
    // starting at 100 becomes 130. With an unknown window the point is left as it was.
    Window* w = window(hwnd);
    if (!w || !lppt) return;
    lppt->x = static_cast<int16_t>(lppt->x + w->client.left);
    lppt->y = static_cast<int16_t>(lppt->y + w->client.top);
} WIN16_FAILS()

void WINAPI ScreenToClient(HWND hwnd, LPPOINT lppt) try {
    // The inverse of ClientToScreen, with the same corner subtracted, so x = 130 turns back into
    // 30. A point left of or above the client area comes out negative.
    Window* w = window(hwnd);
    if (!w || !lppt) return;
    lppt->x = static_cast<int16_t>(lppt->x - w->client.left);
    lppt->y = static_cast<int16_t>(lppt->y - w->client.top);
} WIN16_FAILS()
