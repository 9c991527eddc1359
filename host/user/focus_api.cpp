// The activation, focus and capture calls of win16.h.
#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;

HWND WINAPI GetActiveWindow(void) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().active() : 0;
} WIN16_FAILS(0)

// A program that activates its window while the desktop's focus is elsewhere (another
// program's window had it) takes the focus back from the desktop, as Windows activates the
// task then.
HWND WINAPI SetActiveWindow(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return 0;
    const bool was_inactive = !rt->windows().app_active();
    const HWND old = rt->windows().activate(hwnd);
    if (was_inactive && rt->windows().app_active() && rt->display_open()) rt->display()->take_focus();
    return old;
} WIN16_FAILS(0)

HWND WINAPI SetFocus(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().set_focus(hwnd) : 0;
} WIN16_FAILS(0)

HWND WINAPI GetFocus(void) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().focus() : 0;
} WIN16_FAILS(0)

HWND WINAPI SetCapture(HWND hwnd) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().set_capture(hwnd) : 0;
} WIN16_FAILS(0)

void WINAPI ReleaseCapture(void) try {
    if (host::Runtime* rt = current_runtime()) rt->windows().release_capture();
} WIN16_FAILS()

HWND WINAPI GetCapture(void) try {
    host::Runtime* rt = current_runtime();
    return rt ? rt->windows().capture() : 0;
} WIN16_FAILS(0)
