// Allocation failures on demand: this test executable replaces the global operator new, and
// while a failure is armed the chosen allocation from then on fails as memory running out
// would (bad_alloc, or nullptr for the nothrow forms).
#pragma once

namespace test {

// Makes allocation number `n` from now (0: the next one) fail.
void fail_allocation(long n);
// Stops failing; true when the armed allocation was reached and failed.
bool stop_failing();

}  // namespace test
