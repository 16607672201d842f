/*
 * Answers time queries from the first source that applies: an installed callback, a frame-counted
 * clock, then the system's time of day. The frame-counted clock lives in three atomics, which its
 * start, advance and stop calls write and the query combines into a reading.
 */
#include "EMClock.h"

#include <sys/time.h>

#include <atomic>

NS_EM_BEGIN

namespace {
EMClock::TimeSource gTimeSource = nullptr;
std::atomic<bool> gFixed{false};
std::atomic<int64_t> gFixedStartSec{0};
std::atomic<int64_t> gFixedFrames{0};
}

int EMClock::gettimeofday(emTimeval* tp, void* tzp)
{
    (void)tzp;
    if (!tp) {
        return 0;
    }
    if (gTimeSource) {
        gTimeSource(tp);
        return 0;
    }
    if (gFixed.load(std::memory_order_acquire)) {
        // From the frame count, not by summing 1/60 s steps: no rounding drift over a long run.
        const int64_t us = gFixedFrames.load(std::memory_order_acquire) * 1000000 / 60;
        // At 90 frames `us` is 1500000, so the reading is the start plus 1 s and 500000 us.
        tp->tv_sec = long(gFixedStartSec.load(std::memory_order_relaxed) + us / 1000000);
        tp->tv_usec = long(us % 1000000);
        return 0;
    }
    timeval now;
    ::gettimeofday(&now, nullptr);
    tp->tv_sec = now.tv_sec;
    tp->tv_usec = now.tv_usec;
    return 0;
}

void EMClock::setTimeSource(TimeSource source)
{
    gTimeSource = source;
}

void EMClock::startFixedTime(long seconds)
{
    gFixedStartSec.store(seconds < 0 ? 0 : seconds, std::memory_order_relaxed);
    gFixedFrames.store(0, std::memory_order_release);
    // Stored last with release: a reader that sees true also sees the start second and the zeroed
    // count.
    gFixed.store(true, std::memory_order_release);
}

void EMClock::advanceFixedFrame()
{
    // Outside fixed time a call changes nothing, so frames are not counted before a start.
    if (gFixed.load(std::memory_order_acquire)) {
        gFixedFrames.fetch_add(1, std::memory_order_acq_rel);
    }
}

void EMClock::stopFixedTime()
{
    gFixed.store(false, std::memory_order_release);
    gFixedFrames.store(0, std::memory_order_release);
}

bool EMClock::isFixedTime()
{
    return gFixed.load(std::memory_order_acquire);
}

int64_t EMClock::getFixedFrames()
{
    return gFixedFrames.load(std::memory_order_acquire);
}

NS_EM_END
