/* WinMain: one instance, then the Desktop dialog until it is closed. The program hands
   itself to the host as it is loaded; every run is a dialog on a desktop in a window. */
#include "desktop/desktop.h"
#include "desktop/resource.h"

HINSTANCE hDesktopInst = 0;

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow)
{
    FARPROC lpfnDlgProc;

    (void)lpszCmdLine;
    (void)nCmdShow;
    hDesktopInst = hInstance;
    if (hPrevInstance)
        return 1;

    lpfnDlgProc = MakeProcInstance((FARPROC)DESKTOPDLGPROC, hInstance);
    DialogBox(hInstance, "DLG_DESKTOP", 0, (DLGPROC)lpfnDlgProc);
    FreeProcInstance(lpfnDlgProc);
    return 0;
}

static const PROGRAM16 DesktopProgram = {&DesktopModule, WinMain, NULL, NULL};

static const BOOL fRegistered = RegisterProgram(&DesktopProgram);
