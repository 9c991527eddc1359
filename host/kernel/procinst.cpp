// Procedure instances. In Win16 MakeProcInstance builds a small thunk that loads the
// instance's data segment before jumping to the procedure; native code has one data
// segment and needs none, so the procedure itself is handed back. The host still keeps
// count, so tests can prove that every instance made is freed.
#include <unordered_map>

#include "host/accounting.h"
#include "host/kernel/module.h"
#include "host/win16.h"

namespace {

// How many times each procedure has been made and not yet freed: the same procedure made
// twice is two instances in Win16, and needs two frees.
std::unordered_map<FARPROC, int>& live_instances() {
    static std::unordered_map<FARPROC, int> live;
    return live;
}

}  // namespace

FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE /*hInstance*/) {
    if (lpProc == nullptr) {
        return nullptr;
    }
    // An instance is made for a procedure the system is to call back, so it must be one
    // of the module's exports.
    if (!host::running_module().check_exported(lpProc, "MakeProcInstance", "the procedure given")) {
        return nullptr;
    }
    ++live_instances()[lpProc];
    ++host::accounting().proc_instances;
    return lpProc;
}

void WINAPI FreeProcInstance(FARPROC lpProc) {
    auto& live = live_instances();
    const auto found = live.find(lpProc);
    if (found == live.end()) {
        return;
    }
    if (--found->second == 0) {
        live.erase(found);
    }
    --host::accounting().proc_instances;
}
