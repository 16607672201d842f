// The two locks against a second thread: the recursive one held until its last unlock, the plain
// one excluding, and both free again after their unlocks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "BWMutex.h"
#include "CCritSec.h"

using namespace ember::brightwork;

namespace {

// Whether another thread's Lock waits until the holder lets go: it reads the stage only once it
// holds the lock, and the holder moves the stage right before its last unlock.
template <typename Lock>
bool OtherThreadWaitsFor(Lock& lock, const std::function<void()>& holdAndRelease)
{
    std::atomic<bool> trying{ false };
    std::atomic<int> stage{ 0 };
    int seen = -1;
    std::thread other([&] {
        trying = true;
        lock.Lock();
        seen = stage.load();
        lock.Unlock();
    });
    while (!trying) {
        std::this_thread::yield();
    }
    // Time for the other thread to reach its Lock; a lock that did not hold would let it through.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stage = 1;
    holdAndRelease();
    other.join();
    return seen == 1;
}

} // namespace

TEST(LocksThreads, CritSecHeldTwiceIsFreeForAnotherThreadAfterTheSecondUnlock)
{
    CCritSec sec;
    // Held twice, another thread gets it only after the second unlock.
    EXPECT_EQ(sec.Lock(), 0);
    EXPECT_EQ(sec.Lock(), 0);
    EXPECT_TRUE(OtherThreadWaitsFor(sec, [&] {
        EXPECT_EQ(sec.Unlock(), 0);
        EXPECT_EQ(sec.Unlock(), 0);
    }));
}

TEST(LocksThreads, MutexKeepsAnotherThreadOutUntilItsUnlock)
{
    static BWMutex mutex;
    mutex.Init();
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_TRUE(OtherThreadWaitsFor(mutex, [&] { EXPECT_EQ(mutex.Unlock(), 0); }));
    // Free after the other thread's unlock.
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);
    mutex.Destroy();
}
