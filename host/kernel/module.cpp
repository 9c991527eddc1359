/*
 * Answers whether a procedure may be handed to the system, by looking it up in one process-wide
 * set of system exports and in the module's own export table. It also picks the current module:
 * the one the runtime named, else the linked program's.
 */
#include "host/kernel/module.h"

#include <unordered_set>

#include "host/kernel/diag.h"
#include "host/kernel/program.h"

namespace host {

namespace {

// Built on first use, so a registration made during static initialization still finds a
// constructed set.
std::unordered_set<FARPROC>& system_exports() {
    static std::unordered_set<FARPROC> exports;
    return exports;
}

}  // namespace

void add_system_export(FARPROC proc) { system_exports().insert(proc); }

Module::Module(const MODULEDEF16& definition)
    : m_definition(&definition),
      m_name(definition.lpszName && *definition.lpszName ? definition.lpszName : "win16") {}

const EXPORT16* Module::export_of(FARPROC proc) const {
    if (proc == nullptr || m_definition->lpExports == nullptr) return nullptr;
    // The table has no count; an entry with a null name ends it.
    for (const EXPORT16* e = m_definition->lpExports; e->lpszName; ++e) {
        if (e->lpfn == proc) return e;
    }
    return nullptr;
}

bool Module::check_exported(FARPROC proc, const char* call, const std::string& what) const {
    if (system_exports().contains(proc)) return true;
    if (export_of(proc)) return true;
    // Windows would call such a procedure without its data segment and crash later, far
    // from the mistake; refusing it here names the mistake.
    report(std::string(call) + " refused: " + what + " is not among the exports of module \"" + m_name +
           "\"; list it under EXPORTS in the module definition");
    return false;
}

const Module& running_module() {
    if (const Module* named = named_running_module()) return *named;
    // Built once and kept, so the returned reference stays valid between calls.
    static const Module program(*linked_program().lpModule);
    return program;
}

}  // namespace host
