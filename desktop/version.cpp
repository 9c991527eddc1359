/* The version block, resource 1, as the resource script's VERSIONINFO statement gives it. */
#include "desktop/resource.h"

static const VERSIONSTRING16 DesktopVersionStrings[] = {
    {"CompanyName", "Tamrex"},
    {"FileDescription", "Desktop Settings"},
    {"FileVersion", "1.10"},
    {"InternalName", "Desktop"},
    {"LegalCopyright", "Copyright \251 Tamrex 1992. All rights reserved."},
    {"ProductName", "Vorn Screen Saver"},
    {"ProductVersion", "1.1.0.0"},
    {0, 0},
};

const VERSIONINFO16 DesktopVersionInfo = {
    {1, 1, 0, 0},         /* FILEVERSION 1,1,0,0 */
    {3, 1, 0, 0},         /* PRODUCTVERSION 3,1,0,0 */
    VS_FFI_FILEFLAGSMASK, /* FILEFLAGSMASK 0x3F */
    0,                    /* FILEFLAGS */
    VOS_DOS_WINDOWS16,    /* FILEOS */
    VFT_APP,              /* FILETYPE */
    VFT2_UNKNOWN,         /* FILESUBTYPE */
    "040904E4",           /* U.S. English, Windows Latin-1 */
    DesktopVersionStrings,
    0x0409, 0x04E4,       /* VarFileInfo Translation */
};
