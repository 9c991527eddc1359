#include "host/kernel/diag.h"

#include <cstdio>

#include "host/kernel/module.h"
#include "host/kernel/program.h"

namespace host {

namespace {

// The running runtime's module, named by the runtime itself. Reports reach it through this
// pointer rather than through the runtime, so that the display can be linked without one.
const Module* g_running = nullptr;

}  // namespace

void set_running_module(const Module* module) { g_running = module; }

const Module* named_running_module() { return g_running; }

const std::string& module_name() {
    if (g_running) return g_running->name();
    // Outside a run, the executable's program, registered before main.
    static const Module program(*linked_program().lpModule);
    return program.name();
}

void report(const std::string& line) { std::fprintf(stderr, "%s: %s\n", module_name().c_str(), line.c_str()); }

}  // namespace host
