// The engine clock: wall time in seconds and microseconds for frame timing. Any thread may read it;
// the time source is set only by tests, before the clock is used.
#pragma once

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
};

NS_EM_END
