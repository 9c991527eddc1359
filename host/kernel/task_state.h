// What parts of the host keep for one running program (its task) alone: the help engine's
// session, the reason the last profile write failed. Each part's state is made empty on
// first use and goes with the task, so a task started later, even by a runtime made at the
// same address, sees none of it. The runtime holds the state of its program's task and names
// it to KERNEL while it runs, so that KERNEL, which reaches no runtime, keeps its part too.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace host {

class TaskState {
public:
    template <class T>
    T& get() {
        std::shared_ptr<void>& slot = m_parts[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_parts;
};

// The running task's state, or nullptr outside a run. The runtime names it while it runs.
TaskState* running_task_state();
void set_running_task_state(TaskState* state);

}  // namespace host
