#include "host/kernel/program.h"

#include "host/api_guard.h"

namespace {

// Set while the executable's objects are initialised, before main; read only afterwards.
const PROGRAM16* g_program = nullptr;

const MODULEDEF16 no_module = {"win16", "", EXETYPE_WINDOWS, 0x030A, MODULE_PROTMODE, 0, 0, nullptr, nullptr};
const PROGRAM16 no_program = {&no_module, nullptr, nullptr, nullptr};

}  // namespace

namespace host {

const PROGRAM16* registered_program() { return g_program; }

const PROGRAM16& linked_program() { return g_program ? *g_program : no_program; }

}  // namespace host

BOOL WINAPI RegisterProgram(const PROGRAM16* lpProgram) try {
    // A program without its module or its entry cannot be run, and one executable is one
    // program: the first to register stays.
    if (!lpProgram || !lpProgram->lpModule || !lpProgram->lpfnWinMain || g_program) return FALSE;
    g_program = lpProgram;
    return TRUE;
} WIN16_FAILS(FALSE)
