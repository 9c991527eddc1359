/* The settings store: one section of CONTROL.INI. */
#include <cstdio>

#include "startup/startup.h"

const char szSaverSection[] = "Screen Saver.Vorn";

BOOL fPwProtected = 0;
int16_t nSpeed = SPEED_DEFAULT;
HWND hSpeedBar = 0;
char szWriteError[WRITE_ERROR_MAX];

void ReadSettings(void)
{
    fPwProtected = (BOOL)GetPrivateProfileInt(szSaverSection, "PWProtected", 0, INI_FILE);
    nSpeed = (int16_t)GetPrivateProfileInt(szSaverSection, "Speed", SPEED_DEFAULT, INI_FILE);
}

/* One key of the section, or, with no value, the key taken out. A write the system refused
   leaves its reason in szWriteError, for the dialog to show. */
BOOL WriteSetting(LPCSTR lpszKey, LPCSTR lpszValue)
{
    if (WritePrivateProfileString(szSaverSection, lpszKey, lpszValue, INI_FILE))
        return TRUE;
    if (!GetProfileErrorText(szWriteError, sizeof szWriteError))
        lstrcpy(szWriteError, INI_FILE);
    return FALSE;
}

/* Numbers are kept as decimal text, as the profile reader reads them back. */
static BOOL WriteNumber(LPCSTR lpszKey, int16_t nValue)
{
    char szBuffer[10];

    std::snprintf(szBuffer, sizeof szBuffer, "%d", nValue);
    return WriteSetting(lpszKey, szBuffer);
}

/* Both keys or neither: when the speed cannot be written after the lock switch was, the
   switch gets back the text it had (or goes again if it was not there), so a failed OK
   leaves the file as it was. No value read back can hold a line break, so one marks a key
   that is missing. */
BOOL WriteSettings(void)
{
    char szOldLock[64];

    GetPrivateProfileString(szSaverSection, "PWProtected", "\n", szOldLock, sizeof szOldLock, INI_FILE);
    if (!WriteNumber("PWProtected", (int16_t)fPwProtected))
        return FALSE;
    nSpeed = (int16_t)GetScrollPos(hSpeedBar, SB_CTL);
    if (WriteNumber("Speed", nSpeed))
        return TRUE;
    WritePrivateProfileString(szSaverSection, "PWProtected", szOldLock[0] == '\n' ? (LPCSTR)0 : szOldLock, INI_FILE);
    return FALSE;
}
