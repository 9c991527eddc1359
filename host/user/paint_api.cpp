// The painting calls of win16.h that are USER's: the DCs of windows (GetDC, BeginPaint and
// their releases), which USER clips to the visible part of the window before GDI draws
// through them; FillRect, which knows the system colours; and the update area
// (InvalidateRect, ValidateRect, UpdateWindow).
#include <optional>

#include "host/api_guard.h"
#include "host/gdi/gdi.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Gdi;
using host::Rect;

// Hands out window DCs through the window manager, takes them back through GDI, fills rectangles
// and passes on changes to a window's update area. InvalidateRect marks what needs painting,
// UpdateWindow or the message queue delivers WM_PAINT while that area is not empty, and BeginPaint
// returns a DC for the area and clears it. EndPaint then releases that DC. Without a current
// Runtime the calls return 0 or do nothing.
HDC WINAPI GetDC(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !rt->display()) return 0;
    return rt->windows().get_dc(hwnd, true);
} WIN16_FAILS(0)

int WINAPI ReleaseDC(HWND, HDC hdc) try {
    host::Runtime* rt = current_runtime();
    return rt && rt->gdi().release_dc(hdc) ? 1 : 0;
} WIN16_FAILS(0)

int WINAPI FillRect(HDC hdc, LPCRECT lprc, HBRUSH hbr) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !lprc) return 0;
    Gdi& gdi = rt->gdi();
    host::DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return 0;
    uint32_t pixel;
    // A GDI object wins over the colour reading of the same number. A pen or other non-brush fails
    // with 0, while a hollow brush succeeds without drawing. With no object, a value of 6 means
    // system colour 5.
    if (host::GdiObject* brush = gdi.object(hbr)) {
        if (brush->kind != host::GdiObject::Kind::Brush) return 0;
        if (brush->hollow) return 1;
        pixel = brush->pixel;
    } else if (hbr >= 1 && hbr <= COLOR_BTNHIGHLIGHT + 1) {
        // A system colour index plus one stands for that colour's brush.
        pixel = Gdi::to_pixel(GetSysColor(hbr - 1));
    } else {
        return 0;
    }
    gdi.fill(*dc, {lprc->left, lprc->top, lprc->right, lprc->bottom}, pixel);
    return 1;
} WIN16_FAILS(0)

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT lpps) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !lpps) return 0;
    host::WindowManager& wm = rt->windows();
    host::Window* w = wm.get(hwnd);
    if (!w) return 0;
    wm.erase_if_pending(hwnd);
    // Fetched again because the window may be gone after the erase, and the old pointer with it.
    if (!(w = wm.get(hwnd))) return 0;
    Rect update = w->update;
    HDC hdc = wm.get_dc(hwnd, true, update);
    // Moves the area to client coordinates: with the client at (100, 50), an update from (110, 60)
    // to (150, 90) becomes (10, 10) to (50, 40).
    Rect rc = update.offset(-w->client.left, -w->client.top);
    *lpps = PAINTSTRUCT{};
    lpps->hdc = hdc;
    lpps->fErase = FALSE;
    lpps->rcPaint = RECT{static_cast<int16_t>(rc.left), static_cast<int16_t>(rc.top), static_cast<int16_t>(rc.right),
                         static_cast<int16_t>(rc.bottom)};
    // Until the update area is emptied, the queue keeps making WM_PAINT for this window. The area
    // was copied above, so clearing it here does not disturb rcPaint.
    wm.validate(hwnd, std::nullopt);
    return hdc;
} WIN16_FAILS(0)

void WINAPI EndPaint(HWND, const PAINTSTRUCT FAR* lpps) try {
    host::Runtime* rt = current_runtime();
    if (rt && lpps) rt->gdi().release_dc(lpps->hdc);
} WIN16_FAILS()

void WINAPI UpdateWindow(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    // Sent straight to the window procedure, so painting is done before this returns, ahead of
    // anything queued.
    if (w && w->visible() && !w->update.empty()) SendMessage(hwnd, WM_PAINT, 0, 0);
} WIN16_FAILS()

void WINAPI InvalidateRect(HWND hwnd, LPCRECT lprc, BOOL fErase) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return;
    // Stays empty for a null lprc, which stands for the whole client area.
    std::optional<Rect> r;
    if (lprc) r = Rect{lprc->left, lprc->top, lprc->right, lprc->bottom};
    rt->windows().invalidate(hwnd, r, fErase != FALSE);
} WIN16_FAILS()

void WINAPI ValidateRect(HWND hwnd, LPCRECT lprc) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return;
    std::optional<Rect> r;
    if (lprc) r = Rect{lprc->left, lprc->top, lprc->right, lprc->bottom};
    rt->windows().validate(hwnd, r);
} WIN16_FAILS()
