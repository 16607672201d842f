#include "EMClock.h"

#include <sys/time.h>

NS_EM_BEGIN

namespace {
EMClock::TimeSource gTimeSource = nullptr;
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

NS_EM_END
