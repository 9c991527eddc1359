/* The dialog templates, as the resource compiler would have them: the dialog's own line,
   then its controls in tab order, all in dialog units. */
#include "host/win16.h"
#include "resources/resource.h"

#define PASSWORD_EDIT (ES_LEFT | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define LABEL (SS_LEFT | WS_GROUP | WS_CHILD | WS_VISIBLE)
#define DEFBUTTON (BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define BUTTON (BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define CHECKBOX (BS_AUTOCHECKBOX | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define GROUPBOX (BS_GROUPBOX | WS_CHILD | WS_VISIBLE)
#define HSCROLLBAR (SBS_HORZ | WS_CHILD | WS_VISIBLE)
#define MODAL_DIALOG (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)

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
    MODAL_DIALOG | DS_SYSMODAL | DS_SETFONT,
    144, 110, 162, 79,
    "Screen Saver Password",
    8, "MS Sans Serif",
    EnterPasswordItems, (int)(sizeof EnterPasswordItems / sizeof EnterPasswordItems[0]),
};

/* Setup: no font is named, so the dialog is laid out in the system font, and with no owner
   its place is counted from the top-left corner of the screen. */
static const DLGITEMTEMPLATE16 ConfigureItems[] = {
    {IDOK, "BUTTON", "&OK", 117, 9, 40, 12, DEFBUTTON},
    {IDCANCEL, "BUTTON", "&Cancel", 117, 25, 40, 12, BUTTON},
    {-1, "BUTTON", "Password Options", 3, 55, 157, 30, GROUPBOX},
    {IDC_SETPASSWORD, "BUTTON", "&Set Password...", 88, 63, 66, 16, BUTTON},
    {IDC_PWPROTECTED, "BUTTON", "&Password Protected", 7, 68, 78, 10, CHECKBOX},
    {-1, "BUTTON", "Speed", 3, 5, 97, 43, GROUPBOX},
    {IDC_SPEEDBAR, "SCROLLBAR", "", 10, 30, 85, 9, HSCROLLBAR},
    {-1, "STATIC", "Slow", 10, 20, 20, 8, LABEL},
    {-1, "STATIC", "Fast", 75, 20, 20, 8, LABEL},
};

static const DLGTEMPLATE16 Configure = {
    MODAL_DIALOG,
    8, 28, 163, 88,
    "Tamrex Screen Saver Setup",
    0, 0,
    ConfigureItems, (int)(sizeof ConfigureItems / sizeof ConfigureItems[0]),
};

/* The old password is asked for only when one is stored; the dialog procedure enables it. */
static const DLGITEMTEMPLATE16 ChangePasswordItems[] = {
    {IDC_OLDPWLABEL, "STATIC", "Ol&d Password:", 4, 5, 80, 12, LABEL | WS_DISABLED},
    {IDC_OLDPW, "EDIT", "", 84, 3, 80, 14, PASSWORD_EDIT | WS_DISABLED},
    {-1, "STATIC", "&New Password:", 4, 23, 80, 11, LABEL},
    {IDC_NEWPW, "EDIT", "", 84, 21, 80, 14, PASSWORD_EDIT},
    {-1, "STATIC", "&Retype New Password:", 4, 41, 80, 11, LABEL},
    {IDC_RETYPEPW, "EDIT", "", 84, 39, 80, 14, PASSWORD_EDIT},
    {IDOK, "BUTTON", "&OK", 7, 59, 40, 14, DEFBUTTON},
    {IDCANCEL, "BUTTON", "&Cancel", 122, 59, 40, 14, BUTTON},
    {IDC_PWHELP, "BUTTON", "&Help", 66, 59, 40, 14, BUTTON},
};

static const DLGTEMPLATE16 ChangePasswordDlg = {
    MODAL_DIALOG | DS_SETFONT,
    14, 27, 174, 78,
    "Change Password",
    8, "MS Sans Serif",
    ChangePasswordItems, (int)(sizeof ChangePasswordItems / sizeof ChangePasswordItems[0]),
};

const RESOURCE16 ModuleResources[] = {
    {RT_DIALOG, "DLG_CHANGEPASSWORD", &ChangePasswordDlg},
    {RT_DIALOG, "DLG_ENTERPASSWORD", &EnterPassword},
    {RT_DIALOG, "DLG_SCRNSAVECONFIGURE", &Configure},
    {RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO), &VersionInfo},
    {0, 0, 0},
};
