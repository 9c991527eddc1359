// The update-area calls of win16.h: InvalidateRect, ValidateRect and UpdateWindow.
#include <optional>

#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;
using host::Rect;

void WINAPI UpdateWindow(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    host::Window* w = rt ? rt->windows().get(hwnd) : nullptr;
    if (w && w->visible() && !w->update.empty()) SendMessage(hwnd, WM_PAINT, 0, 0);
} WIN16_FAILS()

void WINAPI InvalidateRect(HWND hwnd, LPCRECT lprc, BOOL fErase) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return;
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
