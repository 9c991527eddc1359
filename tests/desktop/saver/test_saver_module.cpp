// The stand-in saver's module definition, for the build step that writes its module image.
// The stand-in runs no Win16 code: its entry point is never called.
#include "host/win16.h"

static const MODULEDEF16 TestSaverModule = {
    "testpat", "SCRNSAVE: Test Pattern", EXETYPE_WINDOWS, 0x030A, MODULE_PROTMODE | MODULE_DATA_MULTIPLE,
    4096, 8192, nullptr, nullptr,
};

static int PASCAL NeverRun(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }

static const PROGRAM16 TestSaverProgram = {&TestSaverModule, NeverRun, nullptr, "/s"};

static const BOOL fRegistered = RegisterProgram(&TestSaverProgram);
