// The engine clock: wall time in seconds and microseconds for frame timing. Any thread may read it;
// the stepped source is set only by tests, before the clock is used; the fixed source is started
// once before the main loop and moved only by the main thread, readers on other threads see it
// through an atomic.
#pragma once

#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct emTimeval {
    long tv_sec = 0;
    long tv_usec = 0;
};

class EMClock
{
public:
    // Fills the time value (when not null) and always returns 0.
    static int gettimeofday(emTimeval* tp, void* tzp);

    // Frame timing is tested with stepped time: a source here replaces the system clock, null
    // restores it.
    typedef void (*TimeSource)(emTimeval* tp);
    static void setTimeSource(TimeSource source);

    // A scripted run repeats itself: from startFixedTime on, the clock reads `seconds` plus 1/60 s
    // for every advanceFixedFrame, whatever the wall clock says, so every frame's dt is 1/60 s and
    // timers and time-seeded choices come out the same each run. A stepped source still wins.
    static void startFixedTime(long seconds);
    static void advanceFixedFrame();
    static void stopFixedTime();
    static bool isFixedTime();
    static int64_t getFixedFrames();
};

NS_EM_END
