/* The stored choice, where Windows keeps it: WIN.INI [windows] ScreenSaveActive (0 or 1) and
   ScreenSaveTimeOut (seconds), SYSTEM.INI [boot] SCRNSAVE.EXE (the saver's file). Values
   that cannot be used are read as safe ones, and are only written back by an OK. */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/desktop.h"

static const char szWindows[] = "windows";
static const char szActive[] = "ScreenSaveActive";
static const char szTimeOutKey[] = "ScreenSaveTimeOut";
static const char szBoot[] = "boot";
static const char szSaverExe[] = "SCRNSAVE.EXE";
static const char szSystemIni[] = "SYSTEM.INI";

/* A whole decimal number in range, or FALSE. */
static BOOL ReadNumber(LPCSTR lpsz, long nMin, long nMax, long FAR* lpn)
{
    char* end;
    long n;

    if (*lpsz < '0' || *lpsz > '9')
        return FALSE;
    n = std::strtol(lpsz, &end, 10);
    if (*end != '\0' || n < nMin || n > nMax)
        return FALSE;
    *lpn = n;
    return TRUE;
}

static BOOL IsSaverFile(LPCSTR lpszPath)
{
    char szDescription[256], szName[SAVER_NAME_LEN];

    return GetModuleDescription(lpszPath, szDescription, sizeof szDescription) &&
           SaverName(szDescription, szName, sizeof szName);
}

void ReadSaverSettings(SAVERSETTINGS FAR* lpSettings)
{
    char szValue[SAVER_PATH_LEN];
    long nSeconds;

    GetProfileString(szWindows, szActive, "0", szValue, sizeof szValue);
    lpSettings->fActive = std::strcmp(szValue, "1") == 0;

    GetProfileString(szWindows, szTimeOutKey, "", szValue, sizeof szValue);
    if (ReadNumber(szValue, 1, 32767, &nSeconds)) {
        /* Another program may have stored seconds that are no whole minute: the nearest
           minute in range stands for them. */
        lpSettings->nDelay = (int)((nSeconds + 30) / 60);
        if (lpSettings->nDelay < MIN_DELAY)
            lpSettings->nDelay = MIN_DELAY;
        if (lpSettings->nDelay > MAX_DELAY)
            lpSettings->nDelay = MAX_DELAY;
    } else
        lpSettings->nDelay = DEFAULT_DELAY;

    GetPrivateProfileString(szBoot, szSaverExe, "", szValue, sizeof szValue, szSystemIni);
    /* A saver named without a folder is one of the Windows directory's, as .SCR files were. */
    if (szValue[0] != '\0' && szValue[0] != '/') {
        char szFolder[SAVER_PATH_LEN], szName[SAVER_PATH_LEN];
        UINT n = GetWindowsDirectory(szFolder, sizeof szFolder);
        lstrcpy(szName, szValue);
        if (n > 0 && n < sizeof szFolder && n + 1 + std::strlen(szName) < sizeof szValue) {
            std::memcpy(szValue, szFolder, n);
            szValue[n] = '/';
            lstrcpy(szValue + n + 1, szName);
        } else
            szValue[0] = '\0';
    }
    if (szValue[0] != '\0' && IsSaverFile(szValue))
        lstrcpy(lpSettings->szPath, szValue);
    else {
        lpSettings->szPath[0] = '\0';
        lpSettings->fActive = FALSE;
    }
}

/* Puts a value back as it was read, a missing one missing. */
static void PutBack(LPCSTR lpszSection, LPCSTR lpszKey, LPCSTR lpszOld, LPCSTR lpszFile)
{
    WritePrivateProfileString(lpszSection, lpszKey, std::strcmp(lpszOld, "\n") == 0 ? NULL : lpszOld, lpszFile);
}

BOOL WriteSaverSettings(const SAVERSETTINGS FAR* lpSettings, LPSTR lpszError, int cbError)
{
    char szOldPath[SAVER_PATH_LEN], szOldTimeOut[16], szTimeOut[16];

    /* What was there, to put back if a later write fails. A value never holds a line end,
       so one as the default tells a missing key. */
    GetPrivateProfileString(szBoot, szSaverExe, "\n", szOldPath, sizeof szOldPath, szSystemIni);
    GetProfileString(szWindows, szTimeOutKey, "\n", szOldTimeOut, sizeof szOldTimeOut);
    std::snprintf(szTimeOut, sizeof szTimeOut, "%d", lpSettings->nDelay * 60);

    /* The saver's file first and the switch last, so that the switch is never on with a
       file the user did not choose. The reason of a failure is kept before anything is put
       back, as the next write forgets it. */
    if (!WritePrivateProfileString(szBoot, szSaverExe, lpSettings->fActive ? lpSettings->szPath : NULL, szSystemIni)) {
        GetProfileErrorText(lpszError, cbError);
        return FALSE;
    }
    if (!WriteProfileString(szWindows, szTimeOutKey, szTimeOut)) {
        GetProfileErrorText(lpszError, cbError);
        PutBack(szBoot, szSaverExe, szOldPath, szSystemIni);
        return FALSE;
    }
    if (!WriteProfileString(szWindows, szActive, lpSettings->fActive ? "1" : "0")) {
        GetProfileErrorText(lpszError, cbError);
        PutBack(szWindows, szTimeOutKey, szOldTimeOut, "WIN.INI");
        PutBack(szBoot, szSaverExe, szOldPath, szSystemIni);
        return FALSE;
    }
    return TRUE;
}
