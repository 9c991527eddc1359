// The message, timer and key-state calls of win16.h.
#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/user/dialog.h"
#include "host/user/queue.h"
#include "host/user/timers.h"
#include "host/user/window_manager.h"
#include "host/win16.h"

using host::current_runtime;

// Connects the program's message loop to the Runtime's queue, timers and windows. A loop takes a
// message with GetMessage or PeekMessage, may pass it to TranslateMessage, which can post a
// character message, and then gives it to DispatchMessage, which calls a timer callback, a host
// dialog or the window procedure. PostMessage goes through the queue, while SendMessage calls the
// procedure at once. GetMessage returns FALSE on WM_QUIT, which ends the loop.
BOOL WINAPI GetMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !lpmsg) return FALSE;
    rt->queue().get(*lpmsg, hwnd, uMsgFilterMin, uMsgFilterMax, true, true);
    return lpmsg->message == WM_QUIT ? FALSE : TRUE;
} WIN16_FAILS(FALSE)

BOOL WINAPI PeekMessage(LPMSG lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax, UINT fuRemove) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !lpmsg) return FALSE;
    // Without PM_REMOVE a mouse message is returned as queued: its final window, its WM_NC form
    // and double clicks are settled only when it is removed.
    return rt->queue().get(*lpmsg, hwnd, uMsgFilterMin, uMsgFilterMax, (fuRemove & PM_REMOVE) != 0, false) ? TRUE
                                                                                                          : FALSE;
} WIN16_FAILS(FALSE)

BOOL WINAPI PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) try {
    host::Runtime* rt = current_runtime();
    // Fails for a non-zero hwnd that names no window; an hwnd of 0 is queued without a window.
    return rt && rt->queue().post(hwnd, uMsg, wParam, lParam) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

LRESULT WINAPI SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return 0;
    host::Window* w = rt->windows().get(hwnd);
    if (!w) return 0;
    return rt->call_window_proc(w->proc, hwnd, uMsg, wParam, lParam);
} WIN16_FAILS(0)

BOOL WINAPI TranslateMessage(const MSG FAR* lpmsg) try {
    host::Runtime* rt = current_runtime();
    // The character joins the posted messages, which are taken before input, so it arrives ahead
    // of the next key. It is made once per key taken, and a second call for the same key returns
    // FALSE.
    return rt && lpmsg && rt->queue().translate(*lpmsg) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

LONG WINAPI DispatchMessage(const MSG FAR* lpmsg) try {
    host::Runtime* rt = current_runtime();
    if (!rt || !lpmsg) return 0;
    // The callback is looked up by window and timer id, not taken from lParam. If none is found,
    // the message goes on to the window procedure.
    if (lpmsg->message == WM_TIMER && lpmsg->lParam != 0) {
        // A timer made with a callback calls it instead of the window procedure.
        if (TIMERPROC proc = rt->timers().proc_of(lpmsg->hwnd, lpmsg->wParam)) {
            proc(lpmsg->hwnd, WM_TIMER, lpmsg->wParam, GetTickCount());
            return 0;
        }
    }
    // The host's own dialogs answer their keys here, whichever loop took the message.
    if (host::host_dialog_key(*rt, *lpmsg)) return 0;
    host::Window* w = rt->windows().get(lpmsg->hwnd);
    if (!w) return 0;
    return rt->call_window_proc(w->proc, lpmsg->hwnd, lpmsg->message, lpmsg->wParam, lpmsg->lParam);
} WIN16_FAILS(0)

void WINAPI PostQuitMessage(int nExitCode) try {
    // Sets a flag instead of queueing a message, so posted messages and input that match the
    // filter are still taken before WM_QUIT.
    if (host::Runtime* rt = current_runtime()) rt->queue().post_quit(nExitCode);
} WIN16_FAILS()

BOOL WINAPI WaitMessage(void) try {
    host::Runtime* rt = current_runtime();
    if (!rt) return FALSE;
    rt->queue().wait_for_message();
    return TRUE;
} WIN16_FAILS(FALSE)

UINT WINAPI SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc) try {
    host::Runtime* rt = current_runtime();
    // An hwnd of 0 is allowed and makes a timer without a window.
    if (!rt || (hwnd && !rt->windows().get(hwnd))) return 0;
    if (tmprc && !rt->module().check_exported(reinterpret_cast<FARPROC>(tmprc), "SetTimer", "the timer procedure"))
        return 0;
    return rt->timers().set(hwnd, idTimer, uTimeout, tmprc, rt->clock().now_ms());
} WIN16_FAILS(0)

BOOL WINAPI KillTimer(HWND hwnd, UINT idTimer) try {
    host::Runtime* rt = current_runtime();
    return rt && rt->timers().kill(hwnd, idTimer) ? TRUE : FALSE;
} WIN16_FAILS(FALSE)

int WINAPI GetKeyState(int nVirtKey) try {
    host::Runtime* rt = current_runtime();
    // The queue's key table has 256 entries, so other values must stop here.
    if (!rt || nVirtKey < 0 || nVirtKey > 255) return 0;
    // As a 16-bit value 0xFF80 is -128, so a test for a negative result finds the key down. The
    // low toggle bit stays 0.
    return rt->queue().key_down_for_message(static_cast<uint8_t>(nVirtKey)) ? static_cast<int16_t>(0xFF80) : 0;
} WIN16_FAILS(0)
