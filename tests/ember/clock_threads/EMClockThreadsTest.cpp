// The fixed clock read by other threads while the main thread moves it a frame at a time: every
// reader sees time that never goes back and lies on the 1/60 s grid of its start.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "EMClock.h"

using ember::EMClock;
using ember::emTimeval;

TEST(FixedClockThreads, ReadersSeeMonotonicFrameTimesWhileTheMainThreadAdvances)
{
    constexpr long kStart = 1700000000;
    constexpr int kFrames = 3000;
    EMClock::startFixedTime(kStart);
    std::atomic<bool> done{false};
    std::atomic<int> faults{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            int64_t last = 0;
            while (!done.load()) {
                emTimeval t;
                EMClock::gettimeofday(&t, nullptr);
                const int64_t us = (int64_t(t.tv_sec) - kStart) * 1000000 + t.tv_usec;
                // On the grid: us = floor(frames * 1e6 / 60) for some frame count.
                const int64_t frames = (us * 60 + 999999) / 1000000;
                if (us < last || frames * 1000000 / 60 != us || t.tv_usec < 0 || t.tv_usec >= 1000000) {
                    faults.fetch_add(1);
                }
                last = us;
            }
        });
    }
    for (int i = 0; i < kFrames; ++i) {
        EMClock::advanceFixedFrame();
        if (i % 64 == 0) {
            std::this_thread::yield();
        }
    }
    done.store(true);
    for (std::thread& t : readers) {
        t.join();
    }
    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(EMClock::getFixedFrames(), kFrames);
    emTimeval end;
    EMClock::gettimeofday(&end, nullptr);
    EXPECT_EQ(end.tv_sec, kStart + kFrames / 60);
    EXPECT_EQ(end.tv_usec, 0);
    EMClock::stopFixedTime();
}
