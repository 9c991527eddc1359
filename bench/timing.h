// Small helpers the benchmarks share: a stopwatch and the median of a set of samples. The
// benchmarks time the host and its reference one after the other, sample by sample, and
// report medians and their ratio, so that the load of a shared machine falls on both alike.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs `fn` once and gives how long it took, in milliseconds.
template <typename Fn>
double time_ms(Fn&& fn) {
    const Clock::time_point start = Clock::now();
    fn();
    return ms_since(start);
}

inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    const auto mid = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), mid, samples.end());
    return *mid;
}

}  // namespace bench
