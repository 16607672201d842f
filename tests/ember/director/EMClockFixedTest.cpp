// The fixed time source of scripted runs: a fixed start, 1/60 s a frame without drift, the stepped
// test source above it, the wall clock back after it stops; and the frame driver on it paces by
// the wall clock, so a scripted run goes at most 60 frames a wall-clock second and no slower.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "EMClock.h"
#include "EMDirectorCaller.h"

using ember::EMClock;
using ember::emTimeval;

namespace {

int64_t ReadUs()
{
    emTimeval t;
    EMClock::gettimeofday(&t, nullptr);
    return int64_t(t.tv_sec) * 1000000 + t.tv_usec;
}

class FixedClock : public testing::Test
{
protected:
    void TearDown() override
    {
        EMClock::stopFixedTime();
        EMClock::setTimeSource(nullptr);
        ember::EMDirectorCaller::setSleeper(nullptr);
        ember::EMDirectorCaller::destroy();
    }
};

TEST_F(FixedClock, StartsAtItsTimeAndAddsOneSixtiethAFrame)
{
    struct Case { long start; int frames; int64_t expectUs; };
    const Case cases[] = {
        { 1500000000, 0, 1500000000LL * 1000000 },
        { 1500000000, 1, 1500000000LL * 1000000 + 16666 },
        { 1500000000, 60, 1500000001LL * 1000000 },
        // Ten minutes of frames land on the second: no summed rounding.
        { 1500000000, 36000, 1500000600LL * 1000000 },
        { -5, 2, 33333 },
    };
    for (const Case& c : cases) {
        EMClock::startFixedTime(c.start);
        EXPECT_TRUE(EMClock::isFixedTime());
        for (int i = 0; i < c.frames; ++i) {
            EMClock::advanceFixedFrame();
        }
        EXPECT_EQ(ReadUs(), c.expectUs) << c.start << " +" << c.frames;
        EXPECT_EQ(EMClock::getFixedFrames(), c.frames);
        // Reading does not move it.
        EXPECT_EQ(ReadUs(), c.expectUs);
    }
}

TEST_F(FixedClock, EveryFramesStepIsASixtiethWithinAMicrosecond)
{
    EMClock::startFixedTime(1000);
    int64_t last = ReadUs();
    for (int i = 0; i < 600; ++i) {
        EMClock::advanceFixedFrame();
        const int64_t now = ReadUs();
        EXPECT_NEAR(double(now - last), 1e6 / 60, 1.0);
        last = now;
    }
}

emTimeval g_stepped;
void Stepped(emTimeval* tp)
{
    *tp = g_stepped;
}

TEST_F(FixedClock, SteppedSourceWinsAndStoppingGivesTheWallClockBack)
{
    g_stepped.tv_sec = 42;
    g_stepped.tv_usec = 7;
    EMClock::startFixedTime(1000);
    EMClock::setTimeSource(&Stepped);
    EXPECT_EQ(ReadUs(), 42 * 1000000 + 7);
    EMClock::setTimeSource(nullptr);
    EXPECT_EQ(ReadUs(), 1000LL * 1000000);
    EMClock::stopFixedTime();
    EXPECT_FALSE(EMClock::isFixedTime());
    // Advancing a stopped clock does nothing; the wall clock is far past the fixed start.
    EMClock::advanceFixedFrame();
    EXPECT_EQ(EMClock::getFixedFrames(), 0);
    EXPECT_GT(ReadUs(), 1600000000LL * 1000000);
}

std::vector<int64_t> g_sleeps;
int g_ticks = 0;

// A tick's work of 10 ms on the wall clock: the driver sleeps what is left of the refresh, not a
// whole refresh after it (the fixed clock moves a refresh per tick whatever the tick took, so
// pacing on it would make every scripted frame last its work plus a refresh).
void WorkTenMsOnTick()
{
    ++g_ticks;
    EMClock::advanceFixedFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
void SleepAndRecord(int64_t us)
{
    g_sleeps.push_back(us);
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

TEST_F(FixedClock, FrameDriverOnItSleepsOnlyWhatTheTicksWorkLeftOfTheRefresh)
{
    EMClock::startFixedTime(1000);
    ember::EMDirectorCaller::setSleeper(&SleepAndRecord);
    ember::EMDirectorCaller::setTickHook(&WorkTenMsOnTick);
    ember::EMDirectorCaller* caller = ember::EMDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(1.0 / 60);
    g_sleeps.clear();
    g_ticks = 0;
    EXPECT_EQ(ember::EMDirectorCaller::runMainLoop(20), 20u);
    ember::EMDirectorCaller::setTickHook(nullptr);
    EXPECT_EQ(g_ticks, 20);
    // About 6.7 ms a tick (a late tick only waits for the next refresh, never a whole one more);
    // sleeping a whole refresh each tick would be 333 ms.
    int64_t slept = 0;
    for (int64_t us : g_sleeps) {
        EXPECT_LE(us, 1000000 / 60);
        slept += us;
    }
    EXPECT_LT(slept, 20 * 12000);
    // The fixed clock still reads a sixtieth a tick.
    EXPECT_EQ(ReadUs(), 1000LL * 1000000 + 20 * 1000000LL / 60);
}

} // namespace
