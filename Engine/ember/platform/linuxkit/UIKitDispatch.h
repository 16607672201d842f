// Queues and timers on the engine clock. The main queue takes blocks from any thread and runs
// them in posting order once a frame, before the frame is drawn (the run loop is a scheduler
// update of the director, installed on first use from the main thread); main-queue
// dispatch_after runs a block on the first frame at or after its time. The global queue runs
// blocks on a small pool of worker threads. NSTimer fires on frames, at most once a frame,
// until invalidate.
#pragma once

#include "EMObject.h"

#include <cstdint>
#include <functional>
#include <string>

NS_EM_BEGIN

struct dispatch_queue_s;
typedef dispatch_queue_s* dispatch_queue_t;
// Microseconds of the engine clock.
typedef int64_t dispatch_time_t;
static constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
static constexpr int64_t NSEC_PER_SEC = 1000000000LL;
static constexpr long DISPATCH_QUEUE_PRIORITY_DEFAULT = 0;

dispatch_queue_t dispatch_get_main_queue();
dispatch_queue_t dispatch_get_global_queue(long priority, unsigned long flags);
// Any thread. A null queue or block is refused with a log line.
void dispatch_async(dispatch_queue_t queue, std::function<void()> block);
dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds);
// Main queue only (the global queue runs the block when it is due, on a worker).
void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, std::function<void()> block);

class NSTimer;
typedef void (EMObject::*NSTimerAction)(NSTimer* timer);
#define nstimer_selector(_SELECTOR) static_cast<ember::NSTimerAction>(&_SELECTOR)

class NSTimer : public EMObject
{
public:
    // The timer holds the target until it is invalidated (a one-shot timer: until it fires).
    static NSTimer* scheduledTimerWithTimeInterval(double seconds, EMObject* target, NSTimerAction action,
                                                   EMObject* userInfo, bool repeats);
    static NSTimer* scheduledTimerWithTimeInterval(double seconds, bool repeats, std::function<void(NSTimer*)> block);
    ~NSTimer() override;

    void invalidate();
    bool isValid() const { return m_valid; }
    double timeInterval() const { return m_interval; }
    EMObject* userInfo() const { return m_userInfo; }
    void fire();

    // The run loop's check: fires when due (main thread).
    void step(double now);

private:
    NSTimer() {}
    double m_interval = 0;
    double m_next = 0;
    EMObject* m_target = nullptr;
    NSTimerAction m_action = nullptr;
    EMObject* m_userInfo = nullptr;
    std::function<void(NSTimer*)> m_block;
    bool m_repeats = false;
    bool m_valid = true;
};

// The per-frame pass of the main queue, the due blocks and the timers.
class UIKitRunLoop
{
public:
    // Installs the pass into the running director when it is not yet (main thread).
    static void install();
    // One pass at the engine clock's now (the director's scheduler calls it every frame).
    static void runFrame();
    // Seconds of the engine clock.
    static double now();
    static size_t pendingBlocks();
};

NS_EM_END
