// Procedure instances. In Win16 MakeProcInstance builds a small thunk that loads the
// instance's data segment before jumping to the procedure; native code has one data
// segment and needs none, so the procedure itself is handed back. The runtime still keeps
// count, so tests can prove that every instance made is freed.
#pragma once

#include <unordered_map>

#include "host/accounting.h"
#include "host/win16.h"

namespace host {

class ProcInstances {
public:
    explicit ProcInstances(Accounting& counts) : m_counts(counts) {}

    FARPROC make(FARPROC proc);
    // Frees one instance of `proc`; one never made, or already freed, is ignored.
    void free(FARPROC proc);

private:
    Accounting& m_counts;
    // How many times each procedure has been made and not yet freed: the same procedure
    // made twice is two instances in Win16, and needs two frees.
    std::unordered_map<FARPROC, int> m_live;
};

// The running runtime's procedure instances, which MakeProcInstance counts in; nullptr
// outside a run. The runtime names them while it runs.
ProcInstances* running_proc_instances();
void set_running_proc_instances(ProcInstances* instances);

}  // namespace host
