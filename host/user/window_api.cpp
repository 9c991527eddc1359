// The window calls of win16.h (classes, creation and destruction, showing, rectangles and
// text): argument checks and Windows' failure values around the window manager.
#include <string>

#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Rect;
using host::Window;

namespace {

Window* window(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().get(hwnd) : nullptr;
}

RECT to_rect(const Rect& r) {
    return RECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right),
                static_cast<int16_t>(r.bottom)};
}

}  // namespace

BOOL WINAPI RegisterClass(const WNDCLASS FAR* lpwc) {
    host::Runtime* rt = current_runtime();
    if (!rt || !lpwc) return FALSE;
    const std::string what = std::string("the window procedure of class \"") +
                             (lpwc->lpszClassName ? lpwc->lpszClassName : "") + "\"";
    if (!lpwc->lpfnWndProc ||
        !rt->module().check_exported(reinterpret_cast<FARPROC>(lpwc->lpfnWndProc), "RegisterClass", what))
        return FALSE;
    return rt->windows().register_class(*lpwc) ? TRUE : FALSE;
}

BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE) {
    host::Runtime* rt = current_runtime();
    return rt && rt->windows().unregister_class(lpszClassName) ? TRUE : FALSE;
}

HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                           int nWidth, int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void FAR* lpvParam) {
    host::Runtime* rt = current_runtime();
    if (!rt) return 0;
    return rt->windows().create(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hwndParent,
                                hmenu, hinst, lpvParam);
}

HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                         int nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void FAR* lpvParam) {
    return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hwndParent, hmenu, hinst,
                          lpvParam);
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt && rt->windows().destroy(hwnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return window(hwnd) ? TRUE : FALSE; }

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    Window* w = window(hwnd);
    return w && w->visible() ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    Window* w = window(hwnd);
    return w && w->enabled() ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable) {
    host::Runtime* rt = current_runtime();
    return rt && rt->windows().enable(hwnd, fEnable != FALSE) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int nCmdShow) {
    host::Runtime* rt = current_runtime();
    return rt && rt->windows().show(hwnd, nCmdShow != SW_HIDE) ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return 0;
    return w->is_child() ? w->parent : w->owner;
}

void WINAPI GetClientRect(HWND hwnd, LPRECT lprc) {
    if (!lprc) return;
    Window* w = window(hwnd);
    *lprc = w ? to_rect({0, 0, w->client.width(), w->client.height()}) : RECT{};
}

void WINAPI GetWindowRect(HWND hwnd, LPRECT lprc) {
    if (!lprc) return;
    Window* w = window(hwnd);
    *lprc = w ? to_rect(w->rect) : RECT{};
}

int WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax) {
    if (!lpsz || cbMax <= 0 || !window(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(cbMax), FARPTR(lpsz)));
}

void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz) {
    if (window(hwnd)) SendMessage(hwnd, WM_SETTEXT, 0, FARPTR(lpsz ? lpsz : ""));
}

void WINAPI ClientToScreen(HWND hwnd, LPPOINT lppt) {
    Window* w = window(hwnd);
    if (!w || !lppt) return;
    lppt->x = static_cast<int16_t>(lppt->x + w->client.left);
    lppt->y = static_cast<int16_t>(lppt->y + w->client.top);
}

void WINAPI ScreenToClient(HWND hwnd, LPPOINT lppt) {
    Window* w = window(hwnd);
    if (!w || !lppt) return;
    lppt->x = static_cast<int16_t>(lppt->x - w->client.left);
    lppt->y = static_cast<int16_t>(lppt->y - w->client.top);
}
