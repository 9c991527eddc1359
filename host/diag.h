// The host's one-line reports on standard error, for the moments where a person would
// otherwise be left guessing (no display, a settings file that could not be written).
#pragma once

#include <string>

namespace host {

// The module name reports and default folders are named after ("vorn" for build/vorn).
void set_module_name(std::string name);
const std::string& module_name();

// Prints "<module>: <line>" on standard error.
void report(const std::string& line);

}  // namespace host
