/* Entry, mode choice and settings: what the rest of the program shares. */
#pragma once

#include "host/win16.h"

#define INI_FILE "CONTROL.INI"
#define SPEED_MIN 10
#define SPEED_MAX 200
#define SPEED_DEFAULT 100

extern const char szSaverSection[];
extern HINSTANCE hInst;
extern HWND hMainWnd;
extern BOOL fPwProtected;
extern int16_t nSpeed;
extern HWND hSpeedBar;

void ReadSettings(void);
void WriteSettings(void);
BOOL IsSaverTail(LPCSTR lpszCmdLine);
