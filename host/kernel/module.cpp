#include "host/kernel/module.h"

#include "host/diag.h"
#include "host/kernel/program.h"
#include "host/runtime.h"

namespace host {

Module::Module(const MODULEDEF16& definition)
    : m_definition(&definition),
      m_name(definition.lpszName && *definition.lpszName ? definition.lpszName : "win16") {}

const EXPORT16* Module::export_of(FARPROC proc) const {
    if (proc == nullptr || m_definition->lpExports == nullptr) return nullptr;
    for (const EXPORT16* e = m_definition->lpExports; e->lpszName; ++e) {
        if (e->lpfn == proc) return e;
    }
    return nullptr;
}

bool Module::check_exported(FARPROC proc, const char* call, const std::string& what) const {
    // The system's own procedures are exports of the system, callable by anyone.
    if (proc == reinterpret_cast<FARPROC>(&DefWindowProc) || proc == reinterpret_cast<FARPROC>(&DefDlgProc))
        return true;
    if (export_of(proc)) return true;
    // Windows would call such a procedure without its data segment and crash later, far
    // from the mistake; refusing it here names the mistake.
    report(std::string(call) + " refused: " + what + " is not among the exports of module \"" + m_name +
           "\"; list it under EXPORTS in the module definition");
    return false;
}

const Module& running_module() {
    if (const Runtime* rt = current_runtime()) return rt->module();
    static const Module program(*linked_program().lpModule);
    return program;
}

}  // namespace host
