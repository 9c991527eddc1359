// GetTickCount: milliseconds on the host's clock. It is USER's, as in Windows, which keeps the
// time beside the input it stamps.
#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/win16.h"

using host::current_runtime;

DWORD WINAPI GetTickCount(void) try {
    host::Runtime* rt = current_runtime();
    return rt ? static_cast<DWORD>(rt->clock().now_ms()) : 0;
} WIN16_FAILS(0)
