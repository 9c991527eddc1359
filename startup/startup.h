/* Entry, mode choice and settings: what the rest of the program shares. */
#pragma once

#include "host/win16.h"

#define INI_FILE "CONTROL.INI"
#define SPEED_MIN 10
#define SPEED_MAX 200
#define SPEED_DEFAULT 100
#define WRITE_ERROR_MAX 256

extern const char szSaverSection[];
extern HINSTANCE hInst;
extern HWND hMainWnd;
extern BOOL fPwProtected;
extern int16_t nSpeed;
extern HWND hSpeedBar;
extern char szWriteError[WRITE_ERROR_MAX];

void ReadSettings(void);
BOOL WriteSettings(void);
BOOL WriteSetting(LPCSTR lpszKey, LPCSTR lpszValue);
BOOL IsSaverTail(LPCSTR lpszCmdLine);
