/* Passwords and the dialogs. */
#pragma once

#include "host/win16.h"

#define PASSWORD_MAX 20

#include "resources/resource.h"

extern char szPassword[PASSWORD_MAX + 1];

int16_t VerifyPassword(void);
BOOL FAR PASCAL EXPORT DLGGETPASSWORDPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
int RunSetup(void);
