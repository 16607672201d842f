/*
 * Runs queued blocks and timers from the director's frame loop, and background blocks on a small
 * worker pool. dispatch_async and dispatch_after put main-queue and delayed work into a
 * mutex-guarded state that runFrame empties once a frame; global blocks go to the pool, delayed
 * ones only when a frame finds them due. Timers live in an unlocked list and are stepped last in
 * the same pass. install must have hooked the pass to the scheduler before main blocks, delayed
 * blocks or timers can run; creating a timer does so by itself.
 */
#include "UIKitDispatch.h"

#include "EMClock.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMScheduler.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

NS_EM_BEGIN

struct dispatch_queue_s
{
    bool main = false;
};

namespace {

dispatch_queue_s s_mainQueue{ true };
dispatch_queue_s s_globalQueue{ false };

// Due time in microseconds as clockMicros gives it; order is a running number that keeps blocks
// with equal times in posting order.
struct Delayed
{
    dispatch_time_t when;
    uint64_t order;
    std::function<void()> block;
};

struct MainState
{
    std::mutex mutex;
    std::deque<std::function<void()>> blocks;
    std::vector<Delayed> delayed;
    uint64_t order = 0;
};

MainState& mainState()
{
    static MainState* s = new MainState();  // lives to the end: worker threads may post late
    return *s;
}

// Holds one reference per running timer, given back by invalidate(). There is no lock, so timers
// must be created and ended on the thread that runs the pass.
std::vector<NSTimer*>& timers()
{
    static std::vector<NSTimer*> list;
    return list;
}

dispatch_time_t clockMicros()
{
    emTimeval t;
    EMClock::gettimeofday(&t, nullptr);
    return dispatch_time_t(t.tv_sec) * 1000000 + t.tv_usec;
}

// A few workers for the global queue; joined when the process ends.
class WorkerPool
{
public:
    static constexpr int kThreads = 2;
    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the lock, so a worker cannot check the flag, miss the change and then
            // sleep through the notify.
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) {
            t.join();
        }
    }
    void post(std::function<void()> block)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Threads start with the first block, so a process that never uses the global queue
        // creates none.
        if (m_threads.empty()) {
            for (int i = 0; i < kThreads; ++i) {
                m_threads.emplace_back([this] { run(); });
            }
        }
        m_blocks.push_back(std::move(block));
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> block;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_blocks.empty(); });
                // Empty here means stopping. While blocks remain, workers keep running them even
                // after m_stop, so the destructor's join waits for all queued work.
                if (m_blocks.empty()) {
                    return;
                }
                block = std::move(m_blocks.front());
                m_blocks.pop_front();
            }
            // Run with the lock released, so a block may post further blocks without a deadlock
            // and the other worker can go on.
            block();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_blocks;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

WorkerPool& pool()
{
    static WorkerPool p;
    return p;
}

// The scheduler's handle on the pass.
class RunLoopTarget : public EMObject
{
public:
    void update(float) override { UIKitRunLoop::runFrame(); }
};

RunLoopTarget* s_target = nullptr;
EMScheduler* s_scheduler = nullptr;

// The director's end: timers stop (their targets are let go) and waiting blocks are dropped.
void endRunLoop()
{
    // A copy, because invalidate() erases the timer from the list being walked.
    std::vector<NSTimer*> list = timers();
    for (NSTimer* t : list) {
        t->invalidate();
    }
    MainState& s = mainState();
    std::deque<std::function<void()>> blocks;
    std::vector<Delayed> delayed;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Swapped out so that the blocks are destroyed after the lock is released: a captured
        // object's destructor may itself dispatch, which takes this same mutex.
        blocks.swap(s.blocks);
        delayed.swap(s.delayed);
    }
    if (s_target) {
        s_target->release();
        s_target = nullptr;
    }
    s_scheduler = nullptr;
}

} // namespace

dispatch_queue_t dispatch_get_main_queue()
{
    return &s_mainQueue;
}

dispatch_queue_t dispatch_get_global_queue(long, unsigned long)
{
    return &s_globalQueue;
}

void dispatch_async(dispatch_queue_t queue, std::function<void()> block)
{
    if (!queue || !block) {
        EMLog("dispatch: a block without a queue or code is dropped");
        return;
    }
    if (queue->main) {
        MainState& s = mainState();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.blocks.push_back(std::move(block));
        return;
    }
    pool().post(std::move(block));
}

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t deltaNanoseconds)
{
    dispatch_time_t base = when == DISPATCH_TIME_NOW ? clockMicros() : when;
    // Nanoseconds in, microseconds kept: half a second, 500000000, adds 500000, and anything below
    // 1000 adds nothing.
    return base + deltaNanoseconds / 1000;
}

void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, std::function<void()> block)
{
    if (!queue || !block) {
        EMLog("dispatch: a block without a queue or code is dropped");
        return;
    }
    MainState& s = mainState();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (queue->main) {
        s.delayed.push_back(Delayed{ when, s.order++, std::move(block) });
    } else {
        // Handed to the workers when due, by the main pass.
        std::function<void()> inner = std::move(block);
        s.delayed.push_back(Delayed{ when, s.order++, [inner] { pool().post(inner); } });
    }
}

// May be called repeatedly: it does nothing without a director or when already hooked to the
// current scheduler. If the director has a different scheduler, the same target is scheduled
// there.
void UIKitRunLoop::install()
{
    EMDirector* d = EMDirector::existingDirector();
    if (!d) {
        return;
    }
    EMScheduler* scheduler = d->getScheduler();
    if (scheduler == s_scheduler && s_target) {
        return;
    }
    if (!s_target) {
        s_target = new RunLoopTarget();
        EMDirector::addPurgeHook(endRunLoop);
    }
    s_scheduler = scheduler;
    // First of every update: blocks run before the frame's other updates and its drawing.
    scheduler->scheduleUpdateForTarget(s_target, INT_MIN, false);
}

double UIKitRunLoop::now()
{
    return double(clockMicros()) / 1e6;
}

size_t UIKitRunLoop::pendingBlocks()
{
    MainState& s = mainState();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.blocks.size() + s.delayed.size();
}

// Order within a frame: blocks from dispatch_async, then due delayed blocks, then timers. Due
// times are judged by one clock reading taken at the start.
void UIKitRunLoop::runFrame()
{
    MainState& s = mainState();
    std::deque<std::function<void()>> blocks;
    std::vector<Delayed> due;
    const dispatch_time_t now = clockMicros();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Taking the whole queue lets blocks run without the lock. Blocks they post wait for the
        // next frame, so one that posts itself again cannot hold up this one.
        blocks.swap(s.blocks);
        auto split = std::stable_partition(s.delayed.begin(), s.delayed.end(),
                                           [now](const Delayed& d) { return d.when > now; });
        // Partitioning left the blocks still waiting in front and the due ones behind split; those
        // are moved out and then erased.
        due.assign(std::make_move_iterator(split), std::make_move_iterator(s.delayed.end()));
        s.delayed.erase(split, s.delayed.end());
    }
    std::sort(due.begin(), due.end(),
              [](const Delayed& a, const Delayed& b) { return a.when != b.when ? a.when < b.when : a.order < b.order; });
    for (auto& b : blocks) {
        b();
    }
    for (auto& d : due) {
        d.block();
    }
    // Timers: a copy, as a timer's action may add or end timers.
    std::vector<NSTimer*> list = timers();
    for (NSTimer* t : list) {
        // An earlier timer's action may end a later one in the copy; the reference keeps that one
        // valid memory until its step, which sees it is invalid and returns.
        t->retain();
    }
    const double seconds = double(now) / 1e6;
    for (NSTimer* t : list) {
        t->step(seconds);
        t->release();
    }
}

// ---- timers ----

NSTimer* NSTimer::scheduledTimerWithTimeInterval(double seconds, EMObject* target, NSTimerAction action,
                                                 EMObject* userInfo, bool repeats)
{
    // Filling in the target afterwards is early enough, since a timer first fires from a later
    // pass.
    NSTimer* t = scheduledTimerWithTimeInterval(seconds, repeats, nullptr);
    t->m_target = target;
    t->m_action = action;
    // Held until invalidate(), so a repeating timer keeps its target alive; userInfo is held until
    // the timer itself is destroyed.
    EM_SAFE_RETAIN(target);
    t->m_userInfo = userInfo;
    EM_SAFE_RETAIN(userInfo);
    return t;
}

NSTimer* NSTimer::scheduledTimerWithTimeInterval(double seconds, bool repeats, std::function<void(NSTimer*)> block)
{
    UIKitRunLoop::install();
    NSTimer* t = new NSTimer();
    // The platform's shortest interval.
    t->m_interval = std::max(seconds, 0.0001);
    t->m_repeats = repeats;
    t->m_block = std::move(block);
    t->m_next = UIKitRunLoop::now() + t->m_interval;
    // The run loop's reference.
    timers().push_back(t);
    // The autorelease settles the reference from new, and the retain is the list's. A caller that
    // keeps the timer beyond that must retain it or rely on it still running.
    t->autorelease();
    t->retain();
    return t;
}

NSTimer::~NSTimer()
{
    EM_SAFE_RELEASE_NULL(m_target);
    EM_SAFE_RELEASE_NULL(m_userInfo);
}

void NSTimer::invalidate()
{
    if (!m_valid) {
        return;
    }
    // Cleared first, so a nested call made while things are let go returns at once.
    m_valid = false;
    // Kept in a local because release() below may destroy the timer; the last line then touches no
    // member.
    EMObject* target = m_target;
    m_target = nullptr;
    m_block = nullptr;
    std::vector<NSTimer*>& list = timers();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) {
        list.erase(it);
        release();
    }
    EM_SAFE_RELEASE(target);
}

void NSTimer::fire()
{
    if (!m_valid) {
        return;
    }
    // The action may call invalidate(), which drops the list's reference, while members are still
    // read after it.
    retain();
    if (m_target && m_action) {
        (m_target->*m_action)(this);
    } else if (m_block) {
        // Called through a copy, since invalidate() from inside the block clears m_block while it
        // runs.
        std::function<void(NSTimer*)> block = m_block;
        block(this);
    }
    if (!m_repeats) {
        invalidate();
    }
    release();
}

void NSTimer::step(double now)
{
    if (!m_valid || now + 1e-9 < m_next) {
        return;
    }
    // Missed fires are skipped: once a frame at most.
    while (m_next <= now + 1e-9) {
        // Steps from the old due time, so the rhythm is kept: interval 0.5, due at 10.0, now 11.2
        // gives 11.5 and one fire. The minimum interval set at creation is what lets this loop
        // end.
        m_next += m_interval;
    }
    fire();
}

NS_EM_END
