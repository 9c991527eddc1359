// The sound of USER: MessageBeep. Windows 3.1 plays the sound WIN.INI names for the alert
// type, or beeps the speaker without a sound driver; the host has one sound for every alert,
// the display's bell.
#include "host/api_guard.h"
#include "host/runtime.h"
#include "host/win16.h"

void WINAPI MessageBeep(UINT) try {
    host::Runtime* rt = host::current_runtime();
    if (rt && rt->display()) rt->display()->bell();
} WIN16_FAILS()
