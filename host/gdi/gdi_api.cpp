// The GDI calls of win16.h: argument checks and Windows' failure values around Gdi.
#include "host/accounting.h"
#include "host/api_guard.h"
#include "host/gdi/gdi.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Gdi;
using host::Rect;

HDC WINAPI GetDC(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !rt->display()) return 0;
    return rt->gdi().get_dc(hwnd, true);
} WIN16_FAILS(0)

int WINAPI ReleaseDC(HWND, HDC hdc) try {
    host::Runtime* rt = current_runtime();
    return rt && rt->gdi().release_dc(hdc) ? 1 : 0;
} WIN16_FAILS(0)

HGDIOBJ WINAPI GetStockObject(int fnObject) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->gdi().stock_object(fnObject) : 0;
} WIN16_FAILS(0)

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hgdiobj) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->gdi().select(hdc, hgdiobj) : 0;
} WIN16_FAILS(0)

BOOL WINAPI DeleteObject(HGDIOBJ hgdiobj) try {
    host::Runtime* rt = current_runtime();
    return rt && rt->gdi().delete_object(hgdiobj) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

HBRUSH WINAPI CreateSolidBrush(COLORREF clrref) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->gdi().create_brush(clrref) : 0;
} WIN16_FAILS(0)

HPEN WINAPI CreatePen(int fnPenStyle, int nWidth, COLORREF clrref) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->gdi().create_pen(fnPenStyle, nWidth, clrref) : 0;
} WIN16_FAILS(0)

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    Gdi& gdi = rt->gdi();
    host::DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    host::GdiObject* pen = gdi.object(dc->pen);
    host::GdiObject* brush = gdi.object(dc->brush);
    bool outline = pen && !pen->hollow;
    // Without a pen the filled area loses its right and bottom edge, as in Windows.
    Rect inside = outline ? Rect{left + 1, top + 1, right - 1, bottom - 1} : Rect{left, top, right - 1, bottom - 1};
    if (brush && !brush->hollow) gdi.fill(*dc, inside, brush->pixel);
    if (outline) {
        int w = pen->width;
        gdi.fill(*dc, {left, top, right, top + w}, pen->pixel);
        gdi.fill(*dc, {left, bottom - w, right, bottom}, pen->pixel);
        gdi.fill(*dc, {left, top + w, left + w, bottom - w}, pen->pixel);
        gdi.fill(*dc, {right - w, top + w, right, bottom - w}, pen->pixel);
    }
    return TRUE;
} WIN16_FAILS(FALSE)

int WINAPI FillRect(HDC hdc, LPCRECT lprc, HBRUSH hbr) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !lprc) return 0;
    Gdi& gdi = rt->gdi();
    host::DeviceContext* dc = gdi.dc(hdc);
    if (!dc) return 0;
    uint32_t pixel;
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
    if (!(w = wm.get(hwnd))) return 0;
    Rect update = w->update;
    HDC hdc = rt->gdi().get_dc(hwnd, true, update);
    Rect rc = update.offset(-w->client.left, -w->client.top);
    *lpps = PAINTSTRUCT{};
    lpps->hdc = hdc;
    lpps->fErase = FALSE;
    lpps->rcPaint = RECT{static_cast<int16_t>(rc.left), static_cast<int16_t>(rc.top), static_cast<int16_t>(rc.right),
                         static_cast<int16_t>(rc.bottom)};
    wm.validate(hwnd, std::nullopt);
    return hdc;
} WIN16_FAILS(0)

void WINAPI EndPaint(HWND, const PAINTSTRUCT FAR* lpps) try {
    host::Runtime* rt = current_runtime();
    if (rt && lpps) rt->gdi().release_dc(lpps->hdc);
} WIN16_FAILS()
