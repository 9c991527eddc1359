/* The module definition, line for line as the module-definition file gives it:

       NAME         vorn
       DESCRIPTION  'SCRNSAVE: Vorn'
       EXETYPE      WINDOWS 3.10
       PROTMODE
       DATA         MULTIPLE
       HEAPSIZE     4096
       STACKSIZE    8192
       EXPORTS      SCREENSAVERPROC             @1
                    SCREENSAVERCONFIGUREDIALOG  @2
                    DLGSETPASSWORDPROC          @3
                    DLGGETPASSWORDPROC          @4

   The description's "SCRNSAVE:" prefix is what makes the desktop list the file as a screen
   saver; the text after it is the name it is listed by. */
#include "config/config.h"
#include "resources/resource.h"
#include "saver/saver.h"

static const EXPORT16 ModuleExports[] = {
    {"SCREENSAVERPROC", 1, (FARPROC)SCREENSAVERPROC},
    {"SCREENSAVERCONFIGUREDIALOG", 2, (FARPROC)SCREENSAVERCONFIGUREDIALOG},
    {"DLGSETPASSWORDPROC", 3, (FARPROC)DLGSETPASSWORDPROC},
    {"DLGGETPASSWORDPROC", 4, (FARPROC)DLGGETPASSWORDPROC},
    {0, 0, 0},
};

const MODULEDEF16 ModuleDefinition = {
    "vorn",                                 /* NAME */
    "SCRNSAVE: Vorn",                       /* DESCRIPTION */
    EXETYPE_WINDOWS, 0x030A,                /* EXETYPE WINDOWS 3.10 */
    MODULE_PROTMODE | MODULE_DATA_MULTIPLE, /* PROTMODE, DATA MULTIPLE */
    4096,                                   /* HEAPSIZE */
    8192,                                   /* STACKSIZE */
    ModuleExports,                          /* EXPORTS */
    ModuleResources,
};
