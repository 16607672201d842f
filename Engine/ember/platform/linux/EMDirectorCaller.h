// The frame driver: calls the director's main loop once per animation interval, rounded to whole
// display refreshes of 1/60 s. On Linux it owns the loop that `EMApplication::run` enters; it sleeps
// between ticks and, like a display link, skips the refreshes missed during a stall instead of running
// catch-up ticks. Destroying it (the GL view's `end`) stops the loop. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

#include <cstdint>

NS_EM_BEGIN

class EMDirectorCaller
{
public:
    static EMDirectorCaller* sharedDirectorCaller();
    // Stops the driver: no tick arrives after this.
    static void destroy();
    // The shared driver when one exists; never creates one.
    static EMDirectorCaller* existingDirectorCaller();

    // Replaces the tick source with one at the current interval.
    void startMainLoop();
    // interval = seconds x 60, truncated; a result of 0 counts as 1.
    void setAnimationInterval(double seconds);
    // One tick: the tick hook, then the shared director's main loop.
    void doCaller();

    bool hasDisplayLink() const { return m_displayLink; }
    int32_t interval() const { return m_interval; }
    void setInterval(int32_t interval) { m_interval = interval; }

    // Runs ticks until the driver is destroyed or has no tick source. `maxTicks` 0 means no bound.
    // Returns the number of ticks run.
    static uint64_t runMainLoop(uint64_t maxTicks = 0);

    // Stepped time for tests: sleeping goes through this function (which advances the fake clock)
    // instead of the system's; null restores the system sleep.
    typedef void (*Sleeper)(int64_t microseconds);
    static void setSleeper(Sleeper sleeper);

    // Runs before every tick: the window's event handling (null: none).
    typedef void (*EventPump)();
    static void setEventPump(EventPump pump);

    // Runs at the start of every tick, before the director's main loop and whether or not the director
    // is paused: the audio layer's streaming step, which the engine cannot name (null: none).
    typedef void (*TickHook)();
    static void setTickHook(TickHook hook);

private:
    EMDirectorCaller() = default;
    void waitForTick();

    bool m_displayLink = false;
    int32_t m_interval = 0;
    int64_t m_nextTickUs = 0;
};

NS_EM_END
