/* The enter-password check: asked whether the saver may close. */
#include "config/config.h"
#include "startup/startup.h"

char szPassword[PASSWORD_MAX + 1];

int16_t VerifyPassword(void)
{
    FARPROC lpfnDlgProc;
    int nResult;

    if (!fPwProtected)
        return 1;
    if (!GetPrivateProfileString(szSaverSection, "Password", "", szPassword, sizeof szPassword, INI_FILE))
        return 1;

    lpfnDlgProc = MakeProcInstance((FARPROC)DLGGETPASSWORDPROC, hInst);
    nResult = DialogBox(hInst, "DLG_ENTERPASSWORD", hMainWnd, (DLGPROC)lpfnDlgProc);
    FreeProcInstance(lpfnDlgProc);
    return (int16_t)nResult;
}

/* FIXME: the dialog's controls come with the dialog manager; until then DialogBox finds
   no template and never calls this procedure. */
BOOL FAR PASCAL EXPORT DLGGETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)hDlg;
    (void)message;
    (void)wParam;
    (void)lParam;
    return FALSE;
}
