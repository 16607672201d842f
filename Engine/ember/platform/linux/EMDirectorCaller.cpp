#include "EMDirectorCaller.h"

#include "EMClock.h"
#include "EMDirector.h"

#include <algorithm>
#include <atomic>
#include <ctime>

NS_EM_BEGIN

namespace {

EMDirectorCaller* s_sharedCaller = nullptr;
EMDirectorCaller::Sleeper s_sleeper = nullptr;
EMDirectorCaller::EventPump s_eventPump = nullptr;
// Atomic: the audio manager may be created on its background initialisation thread.
std::atomic<EMDirectorCaller::TickHook> s_tickHook{nullptr};

const int64_t kRefreshUs = 1000000 / 60;

int64_t nowUs()
{
    if (EMClock::isFixedTime()) {
        // The fixed clock moves one refresh per frame, whatever the frame took: paced on it, every
        // frame of a scripted run would wait a whole refresh after its work. The wall clock paces
        // such a run as the display paces play, a frame no sooner than its refresh.
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000000 + int64_t(ts.tv_nsec / 1000);
    }
    emTimeval tv;
    EMClock::gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + int64_t(tv.tv_usec);
}

void sleepUs(int64_t us)
{
    if (us <= 0) {
        return;
    }
    if (s_sleeper) {
        s_sleeper(us);
        return;
    }
    timespec ts;
    ts.tv_sec = time_t(us / 1000000);
    ts.tv_nsec = long(us % 1000000) * 1000;
    while (nanosleep(&ts, &ts) != 0) {
    }
}

} // namespace

EMDirectorCaller* EMDirectorCaller::sharedDirectorCaller()
{
    if (!s_sharedCaller) {
        s_sharedCaller = new EMDirectorCaller();
    }
    return s_sharedCaller;
}

EMDirectorCaller* EMDirectorCaller::existingDirectorCaller()
{
    return s_sharedCaller;
}

void EMDirectorCaller::destroy()
{
    if (s_sharedCaller) {
        s_sharedCaller->m_displayLink = false;
        delete s_sharedCaller;
        s_sharedCaller = nullptr;
    }
}

void EMDirectorCaller::setSleeper(Sleeper sleeper)
{
    s_sleeper = sleeper;
}

void EMDirectorCaller::setEventPump(EventPump pump)
{
    s_eventPump = pump;
}

void EMDirectorCaller::setTickHook(TickHook hook)
{
    s_tickHook.store(hook);
}

void EMDirectorCaller::startMainLoop()
{
    // A new tick source fires first one period from now.
    m_displayLink = true;
    int32_t refreshes = m_interval > 0 ? m_interval : 1;
    m_nextTickUs = nowUs() + refreshes * kRefreshUs;
}

void EMDirectorCaller::setAnimationInterval(double seconds)
{
    int32_t interval = int32_t(seconds * 60.0);
    // Intervals under 1/60 s still tick once per refresh.
    m_interval = interval > 0 ? interval : 1;
    startMainLoop();
}

void EMDirectorCaller::doCaller()
{
    if (TickHook hook = s_tickHook.load()) {
        hook();
    }
    // Never builds a director: after the purge no new one may appear behind the game's back.
    if (EMDirector* director = EMDirector::existingDirector()) {
        director->mainLoop();
    }
}

void EMDirectorCaller::waitForTick()
{
    int64_t now = nowUs();
    if (now < m_nextTickUs) {
        // Never more than one tick's period: a clock that changed its source is not waited out.
        const int64_t period = int64_t(m_interval > 0 ? m_interval : 1) * kRefreshUs;
        sleepUs(std::min(m_nextTickUs - now, period));
    }
}

uint64_t EMDirectorCaller::runMainLoop(uint64_t maxTicks)
{
    uint64_t ticks = 0;
    while (s_sharedCaller && s_sharedCaller->m_displayLink && (maxTicks == 0 || ticks < maxTicks)) {
        EMDirectorCaller* caller = s_sharedCaller;
        caller->waitForTick();
        // The next refresh on the grid of this source; refreshes missed while the tick ran late are
        // dropped, as a display link drops them.
        int64_t period = int64_t(caller->m_interval > 0 ? caller->m_interval : 1) * kRefreshUs;
        int64_t now = nowUs();
        int64_t next = caller->m_nextTickUs + period;
        if (next <= now) {
            next += ((now - next) / period + 1) * period;
        }
        caller->m_nextTickUs = next;
        ++ticks;
        // Input first, so the tick draws what it changed. An event may end the director; the purge
        // happens inside this tick's main loop, so `caller` is still alive here.
        if (s_eventPump) {
            s_eventPump();
        }
        // The tick may destroy the driver (the director's purge ends the GL view) or rebuild the
        // source (a new interval); nothing of `caller` is used after it.
        caller->doCaller();
    }
    return ticks;
}

NS_EM_END
