// SystemParametersInfo: the system-wide settings a program may read or change.
#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/win16.h"

BOOL WINAPI SystemParametersInfo(UINT uAction, UINT uParam, LPVOID lpvParam, UINT) try {
    host::Runtime* rt = host::current_runtime();
    if (!rt) return FALSE;
    switch (uAction) {
    case SPI_SCREENSAVERRUNNING:
        // Task switching stays away while a guarding saver runs: the desktop is held for it.
        if (lpvParam) *static_cast<BOOL*>(lpvParam) = rt->desktop_held() ? TRUE : FALSE;
        rt->set_desktop_held(uParam != 0);
        return TRUE;
    default:
        // FIXME: no other system parameter (desktop pattern, keyboard speed, the idle time
        // before a screen saver starts, ...) is kept; asking for one fails.
        return FALSE;
    }
} WIN16_FAILS(FALSE)
