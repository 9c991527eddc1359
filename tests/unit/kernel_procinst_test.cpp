// Procedure instances: native code needs no thunk, but every instance made is counted
// until it is freed.
#include <gtest/gtest.h>

#include "host/accounting.h"
#include "host/win16.h"

namespace {

void first_procedure() {}
void second_procedure() {}

TEST(KernelProcInstance, CountsUntilEachInstanceIsFreed) {
    const int start = host::accounting().proc_instances;
    const FARPROC first = &first_procedure;
    const FARPROC second = &second_procedure;

    EXPECT_EQ(MakeProcInstance(first, 1), first);
    EXPECT_EQ(MakeProcInstance(first, 1), first);
    EXPECT_EQ(MakeProcInstance(second, 1), second);
    EXPECT_EQ(host::accounting().proc_instances, start + 3);

    FreeProcInstance(first);
    EXPECT_EQ(host::accounting().proc_instances, start + 2);
    FreeProcInstance(second);
    FreeProcInstance(second);  // already freed: nothing more to give back
    EXPECT_EQ(host::accounting().proc_instances, start + 1);
    FreeProcInstance(first);
    EXPECT_EQ(host::accounting().proc_instances, start);
    FreeProcInstance(first);
    EXPECT_EQ(host::accounting().proc_instances, start);
}

TEST(KernelProcInstance, UnknownAndNullPointersAreIgnored) {
    const int start = host::accounting().proc_instances;
    FreeProcInstance(&first_procedure);
    FreeProcInstance(nullptr);
    EXPECT_EQ(MakeProcInstance(nullptr, 1), nullptr);
    EXPECT_EQ(host::accounting().proc_instances, start);
}

}  // namespace
