// The activation, focus and capture calls of win16.h.
#include "host/runtime.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;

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
