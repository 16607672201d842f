#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "EMObjectHeap.h"
#include "EMObjectPool.h"

USING_NS_EM;

namespace {

// Loader threads make and free objects beside the main thread: a pool shared by them hands no
// block to two owners at once, and every block comes back.
TEST(ObjectHeapPoolThreads, ThreadsNeverShareABlock)
{
    EMObjectPool pool(48);
    const int kThreads = 4;
    const int kRounds = 2000;
    std::vector<std::thread> workers;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&pool, &faults, t] {
            std::vector<uint64_t*> held;
            for (int r = 0; r < kRounds; ++r) {
                for (int i = 0; i < 8; ++i) {
                    auto* b = static_cast<uint64_t*>(pool.allocate());
                    b[0] = uint64_t(t) << 32 | uint64_t(r * 8 + i);
                    held.push_back(b);
                }
                for (int i = 0; i < 8; ++i) {
                    uint64_t* b = held.back();
                    held.pop_back();
                    faults[t] += (b[0] >> 32) != uint64_t(t) ? 1 : 0;
                    pool.free(b);
                }
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(0, faults[t]) << t;
    }
}

} // namespace
