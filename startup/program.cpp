/* The program as the host runs it: its module, its entry point, the runs that are shown on
   the real screen (the saver's) rather than on a desktop in a window (setup's), and the tail
   that runs it as a screen saver. It is handed to the host as the program is loaded, before
   the host starts it. */
#include "resources/resource.h"
#include "startup/startup.h"

static const PROGRAM16 Program = {&ModuleDefinition, WinMain, IsSaverTail, "/s"};

static const BOOL fRegistered = RegisterProgram(&Program);
