// Procedure instances: native code needs no thunk, but every instance made is counted
// until it is freed.
#include <gtest/gtest.h>

#include "host/display/memory/memory_display.h"
#include "host/runtime.h"
#include "host/win16.h"
#include "tests/support/test_module.h"

namespace {

void first_procedure() {}
void second_procedure() {}

const test::TestModule module({TEST_EXPORT(first_procedure), TEST_EXPORT(second_procedure)});

// The runtime keeps the counts; its display is never opened. Instances are made of the
// running module's exports.
class KernelProcInstance : public testing::Test {
protected:
    KernelProcInstance() : display({64, 64}, script), runtime(display, host::Presentation::FullScreen) {
        runtime.set_module(module.definition());
    }

    host::InputScript script;
    host::MemoryDisplay display;
    host::Runtime runtime;
};

TEST_F(KernelProcInstance, CountsUntilEachInstanceIsFreed) {
    const int start = runtime.accounting().proc_instances;
    const FARPROC first = &first_procedure;
    const FARPROC second = &second_procedure;

    EXPECT_EQ(MakeProcInstance(first, 1), first);
    EXPECT_EQ(MakeProcInstance(first, 1), first);
    EXPECT_EQ(MakeProcInstance(second, 1), second);
    EXPECT_EQ(runtime.accounting().proc_instances, start + 3);

    FreeProcInstance(first);
    EXPECT_EQ(runtime.accounting().proc_instances, start + 2);
    FreeProcInstance(second);
    FreeProcInstance(second);  // already freed: nothing more to give back
    EXPECT_EQ(runtime.accounting().proc_instances, start + 1);
    FreeProcInstance(first);
    EXPECT_EQ(runtime.accounting().proc_instances, start);
    FreeProcInstance(first);
    EXPECT_EQ(runtime.accounting().proc_instances, start);
}

TEST_F(KernelProcInstance, UnknownAndNullPointersAreIgnored) {
    const int start = runtime.accounting().proc_instances;
    FreeProcInstance(&first_procedure);
    FreeProcInstance(nullptr);
    EXPECT_EQ(MakeProcInstance(nullptr, 1), nullptr);
    EXPECT_EQ(runtime.accounting().proc_instances, start);
}

}  // namespace
