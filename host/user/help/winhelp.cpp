// WinHelp: the host's help engine.
#include "host/win16.h"

// FIXME: the help window is not built yet; every request is refused.
BOOL WINAPI WinHelp(HWND, LPCSTR, UINT, DWORD) { return FALSE; }
