// The program the executable holds, as it registered itself (RegisterProgram) while it was
// loaded. The host's entry runs it; the host itself names no program.
#pragma once

#include "host/win16.h"

namespace host {

// The registered program, or nullptr when the executable holds none (the host's tools and
// some benchmarks link the host alone).
const PROGRAM16* registered_program();

// The registered program, or where there is none a stand-in: module "win16", with no
// exports, no resources and no entry point.
const PROGRAM16& linked_program();

}  // namespace host
