#include "host/kernel/procinst.h"

#include "host/api_guard.h"
#include "host/kernel/module.h"

namespace host {

namespace {

ProcInstances* g_running = nullptr;

}  // namespace

ProcInstances* running_proc_instances() { return g_running; }

void set_running_proc_instances(ProcInstances* instances) { g_running = instances; }

FARPROC ProcInstances::make(FARPROC proc) {
    if (!proc) return nullptr;
    ++m_live[proc];
    ++m_counts.proc_instances;
    return proc;
}

void ProcInstances::free(FARPROC proc) {
    auto found = m_live.find(proc);
    if (found == m_live.end()) return;
    if (--found->second == 0) m_live.erase(found);
    --m_counts.proc_instances;
}

}  // namespace host

// Outside a run there is no runtime to count in; the procedure is still handed back, as
// it needs no thunk.
FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE /*hInstance*/) try {
    if (lpProc == nullptr) return nullptr;
    // An instance is made for a procedure the system is to call back, so it must be one
    // of the module's exports.
    if (!host::running_module().check_exported(lpProc, "MakeProcInstance", "the procedure given")) return nullptr;
    host::ProcInstances* instances = host::running_proc_instances();
    return instances ? instances->make(lpProc) : lpProc;
} WIN16_FAILS(nullptr)

void WINAPI FreeProcInstance(FARPROC lpProc) try {
    if (host::ProcInstances* instances = host::running_proc_instances()) instances->free(lpProc);
} WIN16_FAILS()
