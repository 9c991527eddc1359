/* The module definition, line for line as the module-definition file gives it:

       NAME         desktop
       DESCRIPTION  'Desktop settings'
       EXETYPE      WINDOWS 3.10
       PROTMODE
       DATA         MULTIPLE
       HEAPSIZE     4096
       STACKSIZE    8192
       EXPORTS      DESKTOPDLGPROC  @1
*/
#include "desktop/desktop.h"
#include "desktop/resource.h"

static const EXPORT16 DesktopExports[] = {
    {"DESKTOPDLGPROC", 1, (FARPROC)DESKTOPDLGPROC},
    {0, 0, 0},
};

const MODULEDEF16 DesktopModule = {
    "desktop",                              /* NAME */
    "Desktop settings",                     /* DESCRIPTION */
    EXETYPE_WINDOWS, 0x030A,                /* EXETYPE WINDOWS 3.10 */
    MODULE_PROTMODE | MODULE_DATA_MULTIPLE, /* PROTMODE, DATA MULTIPLE */
    4096,                                   /* HEAPSIZE */
    8192,                                   /* STACKSIZE */
    DesktopExports,                         /* EXPORTS */
    DesktopResources,
};
