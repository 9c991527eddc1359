/* Control identifiers of the Desktop dialog, and the resources other files refer to. */
#pragma once

#include "host/win16.h"

/* DLG_DESKTOP */
#define IDC_SAVERNAME 301
#define IDC_TEST 302
#define IDC_DELAY 303
#define IDC_DELAYSPIN 304
#define IDC_SETUP 305
#define IDC_DESKTOPHELP 306

/* The version block (version.cpp), resource 1. */
extern const VERSIONINFO16 DesktopVersionInfo;

/* The resource directory (dialogs.cpp), ended by an entry with no name. */
extern const RESOURCE16 DesktopResources[];

/* The module definition (module.cpp). */
extern const MODULEDEF16 DesktopModule;
