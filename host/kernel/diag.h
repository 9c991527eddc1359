// The host's one-line reports on standard error, for the moments where a person would
// otherwise be left guessing (no display, a settings file that could not be written).
#pragma once

#include <string>

namespace host {

class Module;

// The running module's name (host/kernel/module.h), which reports, the Windows directory
// and the instance lock are named after: the running runtime's module, else the program's
// own module definition ("win16" in a host linked without a program).
const std::string& module_name();
// The runtime names its module while it runs, and nullptr when it ends.
void set_running_module(const Module* module);
// The module the runtime named; nullptr when none runs.
const Module* named_running_module();

// Prints "<module>: <line>" on standard error.
void report(const std::string& line);

}  // namespace host
