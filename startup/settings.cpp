/* The settings store: one section of CONTROL.INI. */
#include <cstdio>

#include "startup/startup.h"

const char szSaverSection[] = "Screen Saver.Vorn";

BOOL fPwProtected = 0;
int16_t nSpeed = SPEED_DEFAULT;
HWND hSpeedBar = 0;

void ReadSettings(void)
{
    fPwProtected = (BOOL)GetPrivateProfileInt(szSaverSection, "PWProtected", 0, INI_FILE);
    nSpeed = (int16_t)GetPrivateProfileInt(szSaverSection, "Speed", SPEED_DEFAULT, INI_FILE);
}

/* Numbers are kept as decimal text, as the profile reader reads them back. */
static void WriteNumber(LPCSTR lpszKey, int16_t nValue)
{
    char szBuffer[10];

    std::snprintf(szBuffer, sizeof szBuffer, "%d", nValue);
    WritePrivateProfileString(szSaverSection, lpszKey, szBuffer, INI_FILE);
}

void WriteSettings(void)
{
    WriteNumber("PWProtected", fPwProtected);
    nSpeed = (int16_t)GetScrollPos(hSpeedBar, SB_CTL);
    WriteNumber("Speed", nSpeed);
}
