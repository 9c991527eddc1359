/* The change-password dialog: the old password when one is stored, the new one twice. The
   new password is written as soon as OK succeeds; setup's own Cancel does not take it back. */
#include "config/config.h"
#include "startup/startup.h"

#define HELP_FILE "CONTROL.HLP"
#define HELP_PASSWORDS 9000L

int ChangePassword(void)
{
    FARPROC lpfnDlgProc;
    int nResult;

    GetPrivateProfileString(szSaverSection, "Password", "", szPassword, sizeof szPassword, INI_FILE);
    lpfnDlgProc = MakeProcInstance((FARPROC)DLGSETPASSWORDPROC, hInst);
    nResult = DialogBox(hInst, "DLG_CHANGEPASSWORD", hMainWnd, (DLGPROC)lpfnDlgProc);
    FreeProcInstance(lpfnDlgProc);
    return nResult;
}

/* OK: the old password must match the stored one, the two new ones each other (without
   regard to case, as the saver compares). A failed check says so and empties the fields it
   concerns; the program leaves the focus where it was. */
static BOOL SetPassword(HWND hDlg)
{
    char szOld[PASSWORD_MAX + 1];
    char szNew[PASSWORD_MAX + 1];
    char szRetype[PASSWORD_MAX + 1];

    if (szPassword[0]) {
        GetDlgItemText(hDlg, IDC_OLDPW, szOld, sizeof szOld);
        ScramblePassword(szOld);
        if (lstrcmpi(szOld, szPassword) != 0) {
            MessageBox(hDlg, "The password you entered is not correct.", "Invalid Password",
                       MB_OK | MB_ICONEXCLAMATION);
            SetDlgItemText(hDlg, IDC_OLDPW, "");
            return FALSE;
        }
    }

    GetDlgItemText(hDlg, IDC_NEWPW, szNew, sizeof szNew);
    GetDlgItemText(hDlg, IDC_RETYPEPW, szRetype, sizeof szRetype);
    if (lstrcmpi(szNew, szRetype) != 0) {
        MessageBox(hDlg, "The new password and retyped password must be identical.", "Password Not Verified",
                   MB_OK | MB_ICONEXCLAMATION);
        SetDlgItemText(hDlg, IDC_NEWPW, "");
        SetDlgItemText(hDlg, IDC_RETYPEPW, "");
        return FALSE;
    }

    ScramblePassword(szNew);
    if (!WriteSetting("Password", szNew)) {
        /* The fields keep what was typed, so OK can be tried again. */
        ReportWriteFailure(hDlg);
        return FALSE;
    }
    /* The help window, if Help opened one, stays open after a password is set. */
    EndDialog(hDlg, 1);
    return TRUE;
}

BOOL FAR PASCAL EXPORT DLGSETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessage(hDlg, IDC_OLDPW, EM_LIMITTEXT, PASSWORD_MAX, 0L);
        SendDlgItemMessage(hDlg, IDC_NEWPW, EM_LIMITTEXT, PASSWORD_MAX, 0L);
        SendDlgItemMessage(hDlg, IDC_RETYPEPW, EM_LIMITTEXT, PASSWORD_MAX, 0L);
        if (szPassword[0]) {
            EnableWindow(GetDlgItem(hDlg, IDC_OLDPW), TRUE);
            EnableWindow(GetDlgItem(hDlg, IDC_OLDPWLABEL), TRUE);
        }
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            return SetPassword(hDlg);

        case IDCANCEL:
            WinHelp(hDlg, HELP_FILE, HELP_QUIT, 0L);
            EndDialog(hDlg, 0);
            return TRUE;

        case IDC_PWHELP:
            WinHelp(hDlg, HELP_FILE, HELP_CONTEXT, HELP_PASSWORDS);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
