/* The desktop settings: the Screen Saver group of the Control Panel's Desktop dialog, as a
   program of its own. It lists the screen savers it finds, lets the user test one, open its
   setup and choose the delay, and stores the choice in WIN.INI and SYSTEM.INI, where the
   host's idle-time launch reads it. */
#pragma once

#include "host/win16.h"

#define MAX_SAVERS 64
#define SAVER_PATH_LEN 260
#define SAVER_NAME_LEN 64

/* The delay, in minutes, and the one used when the stored one is missing or unusable. */
#define MIN_DELAY 1
#define MAX_DELAY 99
#define DEFAULT_DELAY 2

/* A screen saver found by its module description: the name after "SCRNSAVE:" and its file. */
typedef struct tagSAVER {
    char szName[SAVER_NAME_LEN];
    char szPath[SAVER_PATH_LEN];
} SAVER;

/* The screen savers of the system directory and the Windows directory, by name. */
int FindSavers(SAVER FAR* lpSavers, int nMax);

/* The listed name of a module with this description, or FALSE when it is no screen saver. */
BOOL SaverName(LPCSTR lpszDescription, LPSTR lpszName, int cbName);

/* The stored choice: whether a saver is on, its file and the delay in minutes. */
typedef struct tagSAVERSETTINGS {
    BOOL fActive;
    char szPath[SAVER_PATH_LEN];
    int nDelay;
} SAVERSETTINGS;

/* Reads the stored choice, putting safe values in place of unusable ones. */
void ReadSaverSettings(SAVERSETTINGS FAR* lpSettings);
/* Stores the choice; FALSE when a file could not be written, with the files as they were
   and the reason (the file and the system's word for it) in lpszError. */
BOOL WriteSaverSettings(const SAVERSETTINGS FAR* lpSettings, LPSTR lpszError, int cbError);

BOOL CALLBACK DESKTOPDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

extern HINSTANCE hDesktopInst;
