// How a piece of work grows with its size: the work at n and at 10 n in turn in every iteration
// (so a busy machine slows both alike), the fastest pass of each kept, and "ratio" = the 10 n pass
// over the n pass printed beside "goal". Linear work gives about 10; a quadratic path gives 100.
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace bench {

// Both sizes on the same heap: left to itself, glibc maps the 10 n pass's large blocks afresh from
// the system (and hands them back), so that pass alone pays a page fault a page on every pass.
[[maybe_unused]] inline const bool kGrowthHeap = mallopt(M_MMAP_THRESHOLD, 256 << 20) &&
                                                 mallopt(M_TRIM_THRESHOLD, 512 << 20);

// work(n) runs one pass of the work at size n and answers the seconds of the part that is timed.
template <typename Work>
void GrowthRatio(benchmark::State& state, size_t n, double goal, Work work)
{
    double bestSmall = 1e30;
    double bestLarge = 1e30;
    for (auto _ : state) {
        bestSmall = std::min(bestSmall, work(n));
        bestLarge = std::min(bestLarge, work(n * 10));
    }
    state.counters["n"] = double(n);
    state.counters["n_ms"] = bestSmall * 1e3;
    state.counters["10n_ms"] = bestLarge * 1e3;
    state.counters["ratio"] = bestSmall > 0 ? bestLarge / bestSmall : 0;
    state.counters["goal"] = goal;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
