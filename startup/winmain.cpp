/* WinMain: one instance, the settings, then saver or setup mode. */
#include "config/config.h"
#include "saver/saver.h"
#include "startup/startup.h"

HINSTANCE hInst = 0;
HWND hMainWnd = 0;

/* The mode letter is the tail's first character, or its second after a slash or dash.
   Nothing else in the tail counts, and blanks are not skipped. */
BOOL IsSaverTail(LPCSTR lpszCmdLine)
{
    char ch = lpszCmdLine[0];

    if (ch == '/' || ch == '-')
        ch = lpszCmdLine[1];
    return ch == 's' || ch == 'S';
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow)
{
    (void)nCmdShow;
    hInst = hInstance;
    if (hPrevInstance)
        return 1;

    ReadSettings();
    if (IsSaverTail(lpszCmdLine))
        return RunSaver();
    return RunSetup();
}
