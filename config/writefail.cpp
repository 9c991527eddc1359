/* A settings write the system refused: the dialog that asked for it says so, with the
   file's name and the system's reason, and stays open. */
#include <cstdio>

#include "config/config.h"
#include "startup/startup.h"

void ReportWriteFailure(HWND hDlg)
{
    char szText[WRITE_ERROR_MAX + 40];

    std::snprintf(szText, sizeof szText, "The settings could not be saved.\n\n%s", szWriteError);
    MessageBox(hDlg, szText, "Settings Not Saved", MB_OK | MB_ICONEXCLAMATION);
}
