/* Setup mode: the configuration dialog, with the speed bar, the lock switch and the button
   that opens the change-password dialog. Nothing is written until OK. */
#include "config/config.h"
#include "startup/startup.h"

int RunSetup(void)
{
    FARPROC lpfnDlgProc;

    lpfnDlgProc = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, hInst);
    DialogBox(hInst, "DLG_SCRNSAVECONFIGURE", 0, (DLGPROC)lpfnDlgProc);
    FreeProcInstance(lpfnDlgProc);
    return 0;
}

static int16_t LimitSpeed(int16_t nValue)
{
    if (nValue < SPEED_MIN)
        return SPEED_MIN;
    if (nValue > SPEED_MAX)
        return SPEED_MAX;
    return nValue;
}

/* The check box shows the lock switch, and a password can be set only while it is on. */
static void ShowLock(HWND hDlg)
{
    CheckDlgButton(hDlg, IDC_PWPROTECTED, fPwProtected ? 1 : 0);
    EnableWindow(GetDlgItem(hDlg, IDC_SETPASSWORD), fPwProtected ? TRUE : FALSE);
}

/* The bar never moves its own thumb: each scroll code moves it here, and the position never
   leaves 10..200, whatever the code asked for. */
static void ScrollSpeed(WPARAM wCode, LPARAM lParam)
{
    HWND hBar = (HWND)HIWORD(lParam);
    int nMin, nMax;
    int16_t nPos = (int16_t)GetScrollPos(hBar, SB_CTL);

    switch (wCode) {
    case SB_LINEUP:
        nPos = (int16_t)(nPos - 1);
        break;
    case SB_LINEDOWN:
        nPos = (int16_t)(nPos + 1);
        break;
    case SB_PAGEUP:
        nPos = (int16_t)(nPos - 10);
        break;
    case SB_PAGEDOWN:
        nPos = (int16_t)(nPos + 10);
        break;
    case SB_THUMBPOSITION:
        nPos = (int16_t)LOWORD(lParam);
        break;
    case SB_TOP:
        GetScrollRange(hBar, SB_CTL, &nMin, &nMax);
        nPos = (int16_t)nMin;
        break;
    case SB_BOTTOM:
        GetScrollRange(hBar, SB_CTL, &nMin, &nMax);
        nPos = (int16_t)nMax;
        break;
    }
    SetScrollPos(hBar, SB_CTL, LimitSpeed(nPos), TRUE);
}

BOOL FAR PASCAL EXPORT SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        hMainWnd = hDlg;
        ReadSettings();
        hSpeedBar = GetDlgItem(hDlg, IDC_SPEEDBAR);
        SetScrollRange(hSpeedBar, SB_CTL, SPEED_MIN, SPEED_MAX, FALSE);
        SetScrollPos(hSpeedBar, SB_CTL, LimitSpeed(nSpeed), TRUE);
        ShowLock(hDlg);
        return TRUE;

    case WM_HSCROLL:
        ScrollSpeed(wParam, lParam);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            /* A refused write keeps the dialog up, so nothing the user chose is lost. */
            if (!WriteSettings()) {
                ReportWriteFailure(hDlg);
                return TRUE;
            }
            EndDialog(hDlg, 1);
            return TRUE;

        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;

        case IDC_SETPASSWORD:
            ChangePassword();
            return TRUE;

        case IDC_PWPROTECTED:
            /* Any value other than 0 is "on", so a switch read as 2 still turns off. */
            fPwProtected = fPwProtected ? 0 : 1;
            ShowLock(hDlg);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
