// The module the host runs: its definition (name, description, memory settings, exports)
// and its resources, as the program declares them. The module name, not the executable's
// file name, names the Windows directory, the instance lock and the window, so a renamed or
// linked copy of the file is still the same module.
#pragma once

#include <string>

#include "host/win16.h"

namespace host {

class Module {
public:
    explicit Module(const MODULEDEF16& definition);

    const MODULEDEF16& definition() const { return *m_definition; }
    // NAME; "win16" for a definition without one.
    const std::string& name() const { return m_name; }
    const RESOURCE16* resources() const { return m_definition->lpResources; }

    // The export `proc` stands for, or nullptr when the module does not export it.
    const EXPORT16* export_of(FARPROC proc) const;

    // True when the system may be handed `proc`: one of the module's exports, or one of the
    // system's own exports (add_system_export). Otherwise
    // reports on standard error that `call` refuses the procedure, naming `what` it was
    // meant to be, and gives false. A null procedure is the caller's to judge.
    bool check_exported(FARPROC proc, const char* call, const std::string& what) const;

private:
    const MODULEDEF16* m_definition;
    std::string m_name;
};

// Names one of the system's own procedures that a program may hand on where the system
// wants one of the program's exports (USER names DefWindowProc and DefDlgProc when it
// starts): they are exports of the system, callable by anyone.
void add_system_export(FARPROC proc);

// The running module: the one the current runtime named (host/kernel/diag.h), or the
// registered program's when no runtime runs.
const Module& running_module();

}  // namespace host
