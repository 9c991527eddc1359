/* The program as the host runs it: its module, its entry point, and the runs that are shown
   on the real screen (the saver's) rather than on a desktop in a window (setup's). It is
   handed to the host as the program is loaded, before the host starts it. */
#include "resources/resource.h"
#include "startup/startup.h"

static const PROGRAM16 Program = {&ModuleDefinition, WinMain, IsSaverTail};

static const BOOL fRegistered = RegisterProgram(&Program);
