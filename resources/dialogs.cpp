/* The dialog templates, as the resource compiler would have them: the dialog's own line,
   then its controls in tab order, all in dialog units. */
#include "host/win16.h"
#include "resources/resource.h"

#define PASSWORD_EDIT (ES_LEFT | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define LABEL (SS_LEFT | WS_GROUP | WS_CHILD | WS_VISIBLE)
#define DEFBUTTON (BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define BUTTON (BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE)

static const DLGITEMTEMPLATE16 EnterPasswordItems[] = {
    {-1, "STATIC",
     "This screen saver is password protected. You must type in the screen saver password to turn off the screen saver.",
     4, 5, 156, 28, LABEL},
    {-1, "STATIC", "Password:", 19, 38, 40, 14, LABEL},
    {IDC_PASSWORD, "EDIT", "", 59, 36, 80, 14, PASSWORD_EDIT},
    {IDOK, "BUTTON", "&OK", 34, 61, 40, 14, DEFBUTTON},
    {IDCANCEL, "BUTTON", "&Cancel", 88, 61, 40, 14, BUTTON},
};

static const DLGTEMPLATE16 EnterPassword = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SYSMODAL | DS_SETFONT,
    144, 110, 162, 79,
    "Screen Saver Password",
    8, "MS Sans Serif",
    EnterPasswordItems, (int)(sizeof EnterPasswordItems / sizeof EnterPasswordItems[0]),
};

const RESOURCE16 ModuleResources[] = {
    {RT_DIALOG, "DLG_ENTERPASSWORD", &EnterPassword},
    {RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO), &VersionInfo},
    {0, 0, 0},
};
