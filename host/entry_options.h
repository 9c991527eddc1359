// The two options the process entry answers itself, before it runs the program: --help and
// --version, each as the whole command line. Everything else on the command line is the
// program's command tail (or a saver framework's request), so these are the only two tails a
// program built on the host never gets.
#pragma once

#include <string>
#include <vector>

#include "host/win16.h"

namespace host {

enum class EntryOption { None, Help, Version };

// `args` are the command-line arguments after the program's name.
EntryOption entry_option(const std::vector<std::string>& args);

// What --help prints for `program`, run as `run_as` (the executable's file name), whose
// Windows directory is `windows_directory`: the command tail, the saver's tail and a
// framework's requests where the program is a screen saver, and the host's settings.
std::string usage_text(const PROGRAM16& program, const std::string& run_as, const std::string& windows_directory);

// What --version prints: the file version of the program's version block, its description
// and module name, and its copyright line, in UTF-8.
std::string version_text(const PROGRAM16& program, const std::string& run_as);

}  // namespace host
