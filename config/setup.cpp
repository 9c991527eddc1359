/* Setup mode. */
#include "config/config.h"

/* FIXME: the configuration dialog comes with the dialog manager; until then setup mode
   shows nothing and ends at once. */
int RunSetup(void)
{
    return 0;
}
