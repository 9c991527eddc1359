// The GDI calls of win16.h: argument checks and Windows' failure values around Gdi. The DC
// calls (GetDC, BeginPaint and their releases) and FillRect are USER's, as in Windows
// (host/user/paint_api.cpp): USER gives each DC the visible part of its window.
#include <utility>

#include "host/api_guard.h"
#include "host/gdi/gdi.h"
#include "host/win16.h"

using host::current_gdi;
using host::Gdi;
using host::Rect;

HGDIOBJ WINAPI GetStockObject(int fnObject) try {
    Gdi* gdi = current_gdi();
    return gdi ? gdi->stock_object(fnObject) : 0;
} WIN16_FAILS(0)

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hgdiobj) try {
    Gdi* gdi = current_gdi();
    return gdi ? gdi->select(hdc, hgdiobj) : 0;
} WIN16_FAILS(0)

BOOL WINAPI DeleteObject(HGDIOBJ hgdiobj) try {
    Gdi* gdi = current_gdi();
    return gdi && gdi->delete_object(hgdiobj) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

HBRUSH WINAPI CreateSolidBrush(COLORREF clrref) try {
    Gdi* gdi = current_gdi();
    return gdi ? gdi->create_brush(clrref) : 0;
} WIN16_FAILS(0)

HPEN WINAPI CreatePen(int fnPenStyle, int nWidth, COLORREF clrref) try {
    Gdi* gdi = current_gdi();
    return gdi ? gdi->create_pen(fnPenStyle, nWidth, clrref) : 0;
} WIN16_FAILS(0)

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) try {
    Gdi* gdi = current_gdi();
    if (!gdi) return FALSE;
    host::DeviceContext* dc = gdi->dc(hdc);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    host::GdiObject* pen = gdi->object(dc->pen);
    host::GdiObject* brush = gdi->object(dc->brush);
    bool outline = pen && !pen->hollow;
    // Without a pen the filled area loses its right and bottom edge, as in Windows.
    Rect inside = outline ? Rect{left + 1, top + 1, right - 1, bottom - 1} : Rect{left, top, right - 1, bottom - 1};
    if (brush && !brush->hollow) gdi->fill(*dc, inside, brush->pixel);
    if (outline) {
        int w = pen->width;
        gdi->fill(*dc, {left, top, right, top + w}, pen->pixel);
        gdi->fill(*dc, {left, bottom - w, right, bottom}, pen->pixel);
        gdi->fill(*dc, {left, top + w, left + w, bottom - w}, pen->pixel);
        gdi->fill(*dc, {right - w, top + w, right, bottom - w}, pen->pixel);
    }
    return TRUE;
} WIN16_FAILS(FALSE)
