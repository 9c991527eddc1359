#include "host/api_guard.h"

#include <cstdio>
#include <exception>
#include <new>

#include "host/kernel/diag.h"
#include "host/kernel/task_state.h"

namespace host {

namespace {

// A host that keeps running out of memory would say so at every call; the first few lines of
// each run tell a person what happened.
constexpr int max_lines = 10;

struct Said {
    int lines = 0;
};
int g_lines_outside_a_run = 0;

}  // namespace

void api_failed(const char* call) noexcept {
    int* lines = &g_lines_outside_a_run;
    try {
        if (TaskState* task = running_task_state()) lines = &task->get<Said>().lines;
    } catch (...) {
        // No room to count in: the line is said all the same.
    }
    if (*lines >= max_lines) return;
    const int line = ++*lines;
    const char* why = "the host failed";
    try {
        throw;
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
    }
    const char* name = "win16";
    try {
        name = module_name().c_str();
    } catch (...) {
    }
    std::fprintf(stderr, "%s: %s failed: %s%s\n", name, call, why,
                 line == max_lines ? " (further failures are not reported)" : "");
}

}  // namespace host
