// The win16.h surface lets no exception out. Each entry point is a function-try-block closed
// by WIN16_FAILS(value): whatever the host throws inside the call (a bad_alloc, mostly) ends
// there, is said on one line of standard error, and the call answers with its Windows failure
// value. A program, which neither raises nor catches exceptions, is never unwound.
//
//     BOOL WINAPI PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) try {
//         ...
//     } WIN16_FAILS(FALSE)
//
// A call that returns nothing closes with WIN16_FAILS(). The string calls (lstrcpy, lstrlen,
// lstrcmpi, AnsiUpper) allocate nothing and call nothing that throws, so they need none.
#pragma once

namespace host {

// Says on standard error that `call` failed for the exception being handled, without
// allocating; called only from a handler.
void api_failed(const char* call) noexcept;

}  // namespace host

#define WIN16_FAILS(...)              \
    catch (...) {                     \
        ::host::api_failed(__func__); \
        return __VA_ARGS__;           \
    }
