/* The Desktop dialog's Screen Saver group: the saver by name, Test and Setup for the chosen
   one, the delay with its spin, and OK, which stores the choice. Cancel stores nothing. */
#include <cstdio>
#include <cstring>

#include "desktop/desktop.h"
#include "desktop/resource.h"

#define HELP_FILE "CONTROL.HLP"
#define HELP_DESKTOP 9100L

/* How often a started saver is looked at, to know when it has ended. */
#define RUN_TIMER 1
#define RUN_TIMER_MS 250

static SAVER Savers[MAX_SAVERS];
static int nSavers;
static HINSTANCE hRunning;   /* the saver Test or Setup started, while it runs */
static int idRunButton;      /* the button that started it, which gets the focus back */

/* The saver chosen in the list, or NULL for "(None)". The list holds "(None)" first, then
   the savers in the order of the table. */
static const SAVER* ChosenSaver(HWND hDlg)
{
    LRESULT lIndex = SendDlgItemMessage(hDlg, IDC_SAVERNAME, CB_GETCURSEL, 0, 0L);

    if (lIndex <= 0 || lIndex > nSavers)
        return NULL;
    return &Savers[lIndex - 1];
}

static void ShowButtons(HWND hDlg)
{
    BOOL fSaver = ChosenSaver(hDlg) != NULL;

    EnableWindow(GetDlgItem(hDlg, IDC_TEST), fSaver);
    EnableWindow(GetDlgItem(hDlg, IDC_SETUP), fSaver);
}

static void FillList(HWND hDlg, const SAVERSETTINGS FAR* lpSettings)
{
    int i, nChosen = 0;

    nSavers = FindSavers(Savers, MAX_SAVERS);
    /* A stored saver that is no longer where the savers are looked for still counts. */
    if (lpSettings->szPath[0] != '\0' && nSavers < MAX_SAVERS) {
        for (i = 0; i < nSavers && std::strcmp(Savers[i].szPath, lpSettings->szPath) != 0; i++)
            ;
        if (i == nSavers) {
            char szDescription[256];
            if (GetModuleDescription(lpSettings->szPath, szDescription, sizeof szDescription) &&
                SaverName(szDescription, Savers[nSavers].szName, sizeof Savers[nSavers].szName)) {
                lstrcpy(Savers[nSavers].szPath, lpSettings->szPath);
                nSavers++;
            }
        }
    }
    SendDlgItemMessage(hDlg, IDC_SAVERNAME, CB_ADDSTRING, 0, FARPTR("(None)"));
    for (i = 0; i < nSavers; i++) {
        SendDlgItemMessage(hDlg, IDC_SAVERNAME, CB_ADDSTRING, 0, FARPTR(Savers[i].szName));
        if (lpSettings->fActive && std::strcmp(Savers[i].szPath, lpSettings->szPath) == 0)
            nChosen = i + 1;
    }
    SendDlgItemMessage(hDlg, IDC_SAVERNAME, CB_SETCURSEL, (WPARAM)nChosen, 0L);
}

/* The spin moves the delay a minute at a time, up for more, and keeps it in range. */
static void SpinDelay(HWND hDlg, WPARAM wCode)
{
    BOOL fRead;
    int nDelay = (int)GetDlgItemInt(hDlg, IDC_DELAY, &fRead, FALSE);

    if (!fRead)
        nDelay = DEFAULT_DELAY;
    if (wCode == SB_LINEUP || wCode == SB_PAGEUP)
        nDelay++;
    else if (wCode == SB_LINEDOWN || wCode == SB_PAGEDOWN)
        nDelay--;
    else
        return;
    if (nDelay < MIN_DELAY)
        nDelay = MIN_DELAY;
    if (nDelay > MAX_DELAY)
        nDelay = MAX_DELAY;
    SetDlgItemInt(hDlg, IDC_DELAY, (UINT)nDelay, FALSE);
}

/* Starts the chosen saver with the tail, and waits for it with the dialog disabled: the
   dialog comes back when the saver ends. */
static void RunSaver(HWND hDlg, int idButton, LPCSTR lpszTail)
{
    const SAVER* lpSaver = ChosenSaver(hDlg);
    char szLine[SAVER_PATH_LEN + 8], szText[SAVER_PATH_LEN + 64];
    UINT uResult;

    if (!lpSaver || hRunning)
        return;
    std::snprintf(szLine, sizeof szLine, "\"%s\"%s%s", lpSaver->szPath, *lpszTail ? " " : "", lpszTail);
    uResult = WinExec(szLine, SW_SHOWNORMAL);
    if (uResult < 32) {
        std::snprintf(szText, sizeof szText, "Cannot start %s (%s).", lpSaver->szPath,
                      uResult == 2 ? "it is gone" : uResult == 5 ? "it may not be run" : "error");
        MessageBox(hDlg, szText, "Desktop", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    hRunning = (HINSTANCE)uResult;
    idRunButton = idButton;
    EnableWindow(hDlg, FALSE);
    SetTimer(hDlg, RUN_TIMER, RUN_TIMER_MS, NULL);
}

static void SaverEnded(HWND hDlg)
{
    if (!hRunning || GetModuleUsage(hRunning) != 0)
        return;
    hRunning = 0;
    KillTimer(hDlg, RUN_TIMER);
    EnableWindow(hDlg, TRUE);
    SetActiveWindow(hDlg);
    SetFocus(GetDlgItem(hDlg, idRunButton));
}

/* OK: the delay must be a number of minutes in range; then the choice is stored. A refused
   write is said, and the dialog stays open. */
static BOOL StoreChoice(HWND hDlg)
{
    SAVERSETTINGS settings;
    const SAVER* lpSaver = ChosenSaver(hDlg);
    char szError[SAVER_PATH_LEN + 128], szText[sizeof szError + 64];
    BOOL fRead;
    int nDelay = (int)GetDlgItemInt(hDlg, IDC_DELAY, &fRead, FALSE);

    if (!fRead || nDelay < MIN_DELAY || nDelay > MAX_DELAY) {
        MessageBox(hDlg, "The delay must be a whole number of minutes from 1 to 99.", "Desktop",
                   MB_OK | MB_ICONEXCLAMATION);
        SetFocus(GetDlgItem(hDlg, IDC_DELAY));
        SendDlgItemMessage(hDlg, IDC_DELAY, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
        return FALSE;
    }
    settings.fActive = lpSaver != NULL;
    lstrcpy(settings.szPath, lpSaver ? lpSaver->szPath : "");
    settings.nDelay = nDelay;
    szError[0] = '\0';
    if (!WriteSaverSettings(&settings, szError, sizeof szError)) {
        std::snprintf(szText, sizeof szText, "The settings could not be saved.\n\n%s", szError);
        MessageBox(hDlg, szText, "Desktop", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL FAR PASCAL EXPORT DESKTOPDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    SAVERSETTINGS settings;

    switch (message) {
    case WM_INITDIALOG:
        ReadSaverSettings(&settings);
        FillList(hDlg, &settings);
        SendDlgItemMessage(hDlg, IDC_DELAY, EM_LIMITTEXT, 2, 0L);
        SetDlgItemInt(hDlg, IDC_DELAY, (UINT)settings.nDelay, FALSE);
        ShowButtons(hDlg);
        return TRUE;

    case WM_VSCROLL:
        if ((HWND)HIWORD(lParam) == GetDlgItem(hDlg, IDC_DELAYSPIN))
            SpinDelay(hDlg, wParam);
        return TRUE;

    case WM_TIMER:
        if (wParam == RUN_TIMER)
            SaverEnded(hDlg);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDC_SAVERNAME:
            if (HIWORD(lParam) == CBN_SELCHANGE)
                ShowButtons(hDlg);
            return TRUE;
        case IDC_TEST:
            RunSaver(hDlg, IDC_TEST, "/s");
            return TRUE;
        case IDC_SETUP:
            RunSaver(hDlg, IDC_SETUP, "");
            return TRUE;
        case IDC_DESKTOPHELP:
            WinHelp(hDlg, HELP_FILE, HELP_CONTEXT, HELP_DESKTOP);
            return TRUE;
        case IDOK:
            if (!StoreChoice(hDlg))
                return TRUE;
            WinHelp(hDlg, HELP_FILE, HELP_QUIT, 0L);
            EndDialog(hDlg, TRUE);
            return TRUE;
        case IDCANCEL:
            WinHelp(hDlg, HELP_FILE, HELP_QUIT, 0L);
            EndDialog(hDlg, FALSE);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
