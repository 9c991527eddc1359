/* The Desktop dialog's template, as the resource compiler would have it: the dialog's own
   line, then its controls in tab order, all in dialog units. */
#include "desktop/resource.h"

#define LABEL (SS_LEFT | WS_CHILD | WS_VISIBLE)
#define DEFBUTTON (BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define BUTTON (BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE)
#define GROUPBOX (BS_GROUPBOX | WS_CHILD | WS_VISIBLE)
#define DROPDOWNLIST (CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE)
#define NUMBER_EDIT (ES_LEFT | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_CHILD | WS_VISIBLE)
#define SPIN (SBS_VERT | WS_CHILD | WS_VISIBLE)

/* The combo box's height is the field's and its dropped list's together. */
static const DLGITEMTEMPLATE16 DesktopItems[] = {
    {-1, "BUTTON", "Screen Saver", 6, 4, 196, 50, GROUPBOX},
    {-1, "STATIC", "&Name:", 12, 18, 24, 8, LABEL},
    {IDC_SAVERNAME, "COMBOBOX", "", 40, 16, 96, 60, DROPDOWNLIST},
    {IDC_TEST, "BUTTON", "&Test", 146, 15, 48, 14, BUTTON | WS_GROUP},
    {-1, "STATIC", "&Delay:", 12, 36, 24, 8, LABEL},
    {IDC_DELAY, "EDIT", "", 40, 34, 18, 12, NUMBER_EDIT},
    {IDC_DELAYSPIN, "SCROLLBAR", "", 58, 34, 7, 12, SPIN},
    {-1, "STATIC", "Minutes", 68, 36, 30, 8, LABEL},
    {IDC_SETUP, "BUTTON", "S&etup...", 146, 33, 48, 14, BUTTON | WS_GROUP},
    {IDOK, "BUTTON", "OK", 22, 62, 48, 14, DEFBUTTON | WS_GROUP},
    {IDCANCEL, "BUTTON", "Cancel", 80, 62, 48, 14, BUTTON},
    {IDC_DESKTOPHELP, "BUTTON", "&Help", 138, 62, 48, 14, BUTTON},
};

static const DLGTEMPLATE16 Desktop = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    8, 28, 208, 82,
    "Desktop",
    8, "MS Sans Serif",
    DesktopItems, (int)(sizeof DesktopItems / sizeof DesktopItems[0]),
};

const RESOURCE16 DesktopResources[] = {
    {RT_DIALOG, "DLG_DESKTOP", &Desktop},
    {RT_VERSION, MAKEINTRESOURCE(VS_VERSION_INFO), &DesktopVersionInfo},
    {0, 0, 0},
};
