/*
 * Prefixes report lines on standard error with one shared module name, "win16" until it is set.
 */
#include "host/diag.h"

#include <cstdio>

namespace host {

static std::string& module_storage() {
    // Built on first use, so static initialisers may already call here.
    static std::string name = "win16";
    return name;
}

void set_module_name(std::string name) { module_storage() = std::move(name); }

const std::string& module_name() { return module_storage(); }

void report(const std::string& line) { std::fprintf(stderr, "%s: %s\n", module_name().c_str(), line.c_str()); }

}  // namespace host
