// The USER calls of win16.h for classes, windows, focus, cursor and metrics: argument
// checks and Windows' failure values around the window manager.
#include <cstring>
#include <string>

#include "host/runtime.h"
#include "host/user/queue.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Rect;
using host::Window;

namespace {

// The one cursor shape the host has: the arrow. SetCursor(0) hides the cursor.
constexpr HCURSOR arrow_cursor = 0x7F00;
// The handle last given to SetCursor, kept for the whole process and not per Runtime. Starting it
// as the arrow makes the first SetCursor return a non-zero handle and a first SetCursor(0) count
// as a change from shown to hidden.
HCURSOR g_cursor = arrow_cursor;

// Null stands both for a handle the window manager does not know and for having no runtime, so the
// callers below need one test for the two. A message handler may destroy the window, so look the
// handle up again after sending anything.
Window* window(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().get(hwnd) : nullptr;
}

// Each edge is narrowed to 16 bits, the range of a Windows 3.1 coordinate. An edge outside
// -32768..32767 wraps: 40000 comes out as -25536.
RECT to_rect(const Rect& r) {
    return RECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top), static_cast<int16_t>(r.right),
                static_cast<int16_t>(r.bottom)};
}

// Windows 3.1 system metrics at VGA size; the screen size is the display's.
int fixed_metric(int index) {
    // An index not listed gives 0, the same answer as an unknown one. The four screen-size indices
    // are not listed because GetSystemMetrics answers them before it calls here.
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 18;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXMIN:
        return 100;
    case SM_CYMIN:
        return 28;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 19;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 5;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

BOOL WINAPI RegisterClass(const WNDCLASS FAR* lpwc) {
    host::Runtime* rt = current_runtime();
    if (!rt || !lpwc) return FALSE;
    // The text names the class for check_exported. A null class name is replaced by an empty one,
    // since adding a null pointer to a std::string is undefined.
    const std::string what = std::string("the window procedure of class \"") +
                             (lpwc->lpszClassName ? lpwc->lpszClassName : "") + "\"";
    // The null test comes first, so check_exported is not asked about a null procedure. Both tests
    // run before register_class, so a refused class leaves nothing registered.
    if (!lpwc->lpfnWndProc ||
        !rt->module().check_exported(reinterpret_cast<FARPROC>(lpwc->lpfnWndProc), "RegisterClass", what))
        return FALSE;
    return rt->windows().register_class(*lpwc) ? TRUE : FALSE;
}

// The instance is ignored: a class is looked up by its name alone.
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
    // Only SW_HIDE is told apart; every other value asks the window manager for the same plain
    // show.
    return rt && rt->windows().show(hwnd, nCmdShow != SW_HIDE) ? TRUE : FALSE;
}

// WM_PAINT is sent straight to the window procedure instead of waiting for the message loop, so
// its handler has run by the time this returns. A hidden window, or one with an empty update area,
// gets no message.
void WINAPI UpdateWindow(HWND hwnd) {
    Window* w = window(hwnd);
    if (w && w->visible() && !w->update.empty()) SendMessage(hwnd, WM_PAINT, 0, 0);
}

HWND WINAPI GetParent(HWND hwnd) {
    Window* w = window(hwnd);
    if (!w) return 0;
    // A child answers with its parent and any other window with its owner, so the result for a
    // popup is not a window that contains it.
    return w->is_child() ? w->parent : w->owner;
}

// The stored client rectangle is in screen coordinates, so only its size is given, with the corner
// moved to 0,0: one from 104,124 to 304,224 gives 0,0,200,100. An unknown window gives an all-zero
// rectangle, so the caller's memory is filled either way.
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
    // The text is asked for by message, so a window procedure that handles WM_GETTEXT itself
    // decides what is returned.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(cbMax), FARPTR(lpsz)));
}

void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz) {
    if (window(hwnd)) SendMessage(hwnd, WM_SETTEXT, 0, FARPTR(lpsz ? lpsz : ""));
}

HWND WINAPI GetActiveWindow(void) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().active() : 0;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().activate(hwnd) : 0;
}

HWND WINAPI SetFocus(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().set_focus(hwnd) : 0;
}

HWND WINAPI GetFocus(void) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().focus() : 0;
}

int WINAPI GetKeyState(int nVirtKey) {
    host::Runtime* rt = current_runtime();
    // The range is checked before the cast to eight bits; without that, key 256 would be taken for
    // key 0.
    if (!rt || nVirtKey < 0 || nVirtKey > 255) return 0;
    // 0xFF80 as a signed 16-bit value is -128, so a key that is down passes both a test for a
    // negative result and one of bit 0x8000.
    return rt->queue().key_down_for_message(static_cast<uint8_t>(nVirtKey)) ? static_cast<int16_t>(0xFF80) : 0;
}

HWND WINAPI SetCapture(HWND hwnd) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().set_capture(hwnd) : 0;
}

void WINAPI ReleaseCapture(void) {
    if (host::Runtime* rt = current_runtime()) rt->windows().release_capture();
}

HWND WINAPI GetCapture(void) {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().capture() : 0;
}

HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
    // The module carries no icons; of the system's, the host draws the exclamation mark.
    return hinst == 0 && lpszIcon == IDI_EXCLAMATION ? host::exclamation_icon : 0;
}

HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
    // The name is compared as a pointer value and its characters are not read, because the
    // system's cursor names are small integers cast to pointers. Any other cursor gives 0, which
    // SetCursor takes as a request to hide.
    return hinst == 0 && lpszCursor == IDC_ARROW ? arrow_cursor : 0;
}

HCURSOR WINAPI SetCursor(HCURSOR hcur) {
    HCURSOR old = g_cursor;
    g_cursor = hcur;
    host::Runtime* rt = current_runtime();
    // The display is told only when the handle passes between zero and non-zero: arrow to 0 hides
    // the cursor, 0 to 0 does nothing.
    if (rt && rt->display_open() && (old == 0) != (hcur == 0)) rt->display()->set_cursor_visible(hcur != 0);
    return old;
}

void WINAPI GetCursorPos(LPPOINT lppt) {
    if (!lppt) return;
    host::Runtime* rt = current_runtime();
    host::Point p = rt && rt->display() ? rt->display()->cursor_pos() : host::Point{};
    *lppt = POINT{static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

int WINAPI GetSystemMetrics(int nIndex) {
    if (nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN || nIndex == SM_CXFULLSCREEN || nIndex == SM_CYFULLSCREEN) {
        host::Runtime* rt = current_runtime();
        host::Size s = rt ? rt->screen_size() : host::Size{};
        if (nIndex == SM_CXSCREEN) return s.width;
        if (nIndex == SM_CYSCREEN) return s.height;
        if (nIndex == SM_CXFULLSCREEN) return s.width;
        // The full-screen height leaves out one caption of 20, the SM_CYCAPTION value, so a
        // 480-high screen gives 460. A screen no taller than 20 is given whole, which keeps the
        // result from reaching zero or below.
        return s.height > 20 ? s.height - 20 : s.height;
    }
    return fixed_metric(nIndex);
}

DWORD WINAPI GetSysColor(int nIndex) {
    // The "Windows Default" colour scheme of Windows 3.1.
    static constexpr COLORREF colors[] = {
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 128),     RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(192, 192, 192), RGB(0, 0, 0),       RGB(0, 0, 0),
        RGB(255, 255, 255),
    };
    // The table holds indices 0 to 20. An index outside it gives 0, which is also the value of
    // black, so a caller cannot tell the two apart.
    if (nIndex < 0 || nIndex >= static_cast<int>(std::size(colors))) return 0;
    return colors[nIndex];
}

// Adds the client area's screen corner: with client.left at 104, x 10 becomes 114. For an unknown
// window the point is left as it was.
void WINAPI ClientToScreen(HWND hwnd, LPPOINT lppt) {
    Window* w = window(hwnd);
    if (!w || !lppt) return;
    lppt->x = static_cast<int16_t>(lppt->x + w->client.left);
    lppt->y = static_cast<int16_t>(lppt->y + w->client.top);
}

// The inverse of ClientToScreen. A point left of or above the client area comes out negative: with
// client.left at 104, x 100 becomes -4.
void WINAPI ScreenToClient(HWND hwnd, LPPOINT lppt) {
    Window* w = window(hwnd);
    if (!w || !lppt) return;
    lppt->x = static_cast<int16_t>(lppt->x - w->client.left);
    lppt->y = static_cast<int16_t>(lppt->y - w->client.top);
}

void WINAPI InvalidateRect(HWND hwnd, LPCRECT lprc, BOOL fErase) {
    host::Runtime* rt = current_runtime();
    if (!rt) return;
    // The empty optional carries a null pointer through, which in Windows means the whole client
    // area, and keeps it distinct from an empty rectangle.
    std::optional<Rect> r;
    if (lprc) r = Rect{lprc->left, lprc->top, lprc->right, lprc->bottom};
    rt->windows().invalidate(hwnd, r, fErase != FALSE);
}

void WINAPI ValidateRect(HWND hwnd, LPCRECT lprc) {
    host::Runtime* rt = current_runtime();
    if (!rt) return;
    std::optional<Rect> r;
    if (lprc) r = Rect{lprc->left, lprc->top, lprc->right, lprc->bottom};
    rt->windows().validate(hwnd, r);
}

// Scroll positions. Each window keeps a position and range per bar; the scroll-bar control
// draws from its SB_CTL values.
namespace {

// The bar number is the index into the window's scroll array, so it is checked first; SB_BOTH lies
// past SB_CTL and is refused. The pointer leads into the Window itself and must not be kept beyond
// the window's life.
host::ScrollState* scroll_state(HWND hwnd, int bar) {
    Window* w = window(hwnd);
    if (!w || bar < SB_HORZ || bar > SB_CTL) return nullptr;
    return &w->scroll[bar];
}

}  // namespace

int WINAPI SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    if (!s) return 0;
    int old = s->pos;
    // With a range of 0 to 100, a position of 150 is stored as 100. std::clamp needs min to be no
    // greater than max, which SetScrollRange ensures by swapping.
    s->pos = std::clamp(nPos, s->min, s->max);
    return old;
}

int WINAPI GetScrollPos(HWND hwnd, int fnBar) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    return s ? s->pos : 0;
}

void WINAPI SetScrollRange(HWND hwnd, int fnBar, int nMinPos, int nMaxPos, BOOL) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    if (!s) return;
    if (nMinPos > nMaxPos) std::swap(nMinPos, nMaxPos);
    // The range may span at most 32767, as in Windows.
    if (nMaxPos - nMinPos > 32767) nMaxPos = nMinPos + 32767;
    s->min = nMinPos;
    s->max = nMaxPos;
    // The old position may lie outside the new range: 80 becomes 50 when the range shrinks to
    // 0..50.
    s->pos = std::clamp(s->pos, s->min, s->max);
}

// Either pointer may be null and is then skipped. An unknown window or bar writes 0 to both, so
// the caller does not read stale values.
void WINAPI GetScrollRange(HWND hwnd, int fnBar, int FAR* lpnMinPos, int FAR* lpnMaxPos) {
    host::ScrollState* s = scroll_state(hwnd, fnBar);
    if (lpnMinPos) *lpnMinPos = s ? s->min : 0;
    if (lpnMaxPos) *lpnMaxPos = s ? s->max : 0;
}

DWORD WINAPI GetTickCount(void) {
    host::Runtime* rt = current_runtime();
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; the unsigned
    // difference of two readings stays right across one wrap.
    return rt ? static_cast<DWORD>(rt->clock().now_ms()) : 0;
}
