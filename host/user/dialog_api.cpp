// FIXME: the dialog manager is being built; until then every call fails as Windows would.
#include "host/win16.h"

int WINAPI DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { return -1; }
void WINAPI EndDialog(HWND, int) {}
LRESULT WINAPI DefDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
BOOL WINAPI IsDialogMessage(HWND, LPMSG) { return FALSE; }
HWND WINAPI GetDlgItem(HWND, int) { return 0; }
int WINAPI GetDlgCtrlID(HWND) { return 0; }
int WINAPI GetDlgItemText(HWND, int, LPSTR lpsz, int cbMax) {
    if (lpsz && cbMax > 0) lpsz[0] = 0;
    return 0;
}
void WINAPI SetDlgItemText(HWND, int, LPCSTR) {}
LRESULT WINAPI SendDlgItemMessage(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
void WINAPI CheckDlgButton(HWND, int, UINT) {}
UINT WINAPI IsDlgButtonChecked(HWND, int) { return 0; }
LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(8, 16); }
void WINAPI MapDialogRect(HWND, LPRECT) {}
int WINAPI MessageBox(HWND, LPCSTR, LPCSTR, UINT) { return 0; }
void WINAPI MessageBeep(UINT) {}
