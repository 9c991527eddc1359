/*
 * Keeps a non-owning pointer: its setter must clear it before the state dies.
 */
#include "host/kernel/task_state.h"

namespace host {

namespace {

TaskState* g_running = nullptr;

}  // namespace

TaskState* running_task_state() { return g_running; }

void set_running_task_state(TaskState* state) { g_running = state; }

}  // namespace host
