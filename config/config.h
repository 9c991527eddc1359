/* Passwords and the dialogs. */
#pragma once

#include "host/win16.h"

#define PASSWORD_MAX 20

#include "resources/resource.h"

extern char szPassword[PASSWORD_MAX + 1];

/* The scrambler (scramble.cpp). SCRAMBLE_START stands in for the neighbour the first byte
   of each pass does not have. */
#define SCRAMBLE_START ((BYTE)0xE5)

BYTE XorIfSafe(WORD wKey, BYTE c);
void ScramblePassword(LPSTR lpszText);

BOOL PasswordLockSet(void);
int16_t VerifyPassword(void);
BOOL FAR PASCAL EXPORT DLGGETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

int RunSetup(void);
BOOL FAR PASCAL EXPORT SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int ChangePassword(void);
BOOL FAR PASCAL EXPORT DLGSETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void ReportWriteFailure(HWND hDlg);
