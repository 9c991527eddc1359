/* The enter-password check: asked whether the saver may close. */
#include "config/config.h"
#include "startup/startup.h"

char szPassword[PASSWORD_MAX + 1];

/* The lock holds when it is switched on and a password is stored; the stored password is
   left in szPassword. */
BOOL PasswordLockSet(void)
{
    if (!fPwProtected)
        return FALSE;
    return GetPrivateProfileString(szSaverSection, "Password", "", szPassword, sizeof szPassword, INI_FILE) != 0;
}

int16_t VerifyPassword(void)
{
    FARPROC lpfnDlgProc;
    int nResult;

    if (!PasswordLockSet())
        return 1;
    /* A password stored since the saver started guards it from now on. */
    SystemParametersInfo(SPI_SCREENSAVERRUNNING, TRUE, 0, 0);

    lpfnDlgProc = MakeProcInstance((FARPROC)DLGGETPASSWORDPROC, hInst);
    nResult = DialogBox(hInst, "DLG_ENTERPASSWORD", hMainWnd, (DLGPROC)lpfnDlgProc);
    FreeProcInstance(lpfnDlgProc);
    return (int16_t)nResult;
}

/* The typed text is scrambled the way the stored one was and the two are compared without
   regard to case. A wrong password is refused with a message and the field is emptied for
   the next try; the dialog ends only with the right password or Cancel. */
BOOL FAR PASCAL EXPORT DLGGETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    char szTyped[PASSWORD_MAX + 1];

    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessage(hDlg, IDC_PASSWORD, EM_LIMITTEXT, PASSWORD_MAX, 0L);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            GetDlgItemText(hDlg, IDC_PASSWORD, szTyped, sizeof szTyped);
            ScramblePassword(szTyped);
            if (lstrcmpi(szTyped, szPassword) != 0) {
                MessageBox(hDlg, "The password you entered is not correct.", "Invalid password",
                           MB_OK | MB_ICONEXCLAMATION);
                SetDlgItemText(hDlg, IDC_PASSWORD, "");
            } else
                EndDialog(hDlg, 1);
            return TRUE;

        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
