// The main queue, dispatch_after and timers on the stepped engine clock; posts from several
// threads keep each thread's order; the global queue works off the main thread.
#include "../views/KitFixture.h"

#include "UIKitBase.h"
#include "UIKitDispatch.h"

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace ember;
using kit::KitTest;

namespace {

// The timer's target counts its own calls. It is made with new and given up with release(), so it
// lives on the heap while a timer can still call it.
struct Ticks : EMObject
{
    int count = 0;
    void onTick(NSTimer*) { ++count; }
};

}  // namespace

TEST_F(KitTest, RepeatingTimerFiresOncePerIntervalUntilInvalidated)
{
    Ticks* ticks = new Ticks();
    NSTimer* timer = NSTimer::scheduledTimerWithTimeInterval(1.0, ticks, nstimer_selector(Ticks::onTick), nullptr, true);
    // 180 frames of 1/60 s step the clock by three seconds, so a one-second interval must give
    // three calls.
    for (int i = 0; i < 3 * 60; ++i) {
        frame(1.0 / 60);
    }
    EXPECT_EQ(ticks->count, 3);
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    // Another three seconds after invalidate(): a timer still running would bring the count to 6.
    for (int i = 0; i < 3 * 60; ++i) {
        frame(1.0 / 60);
    }
    EXPECT_EQ(ticks->count, 3);
    // A long frame fires once, not once per missed interval.
    NSTimer::scheduledTimerWithTimeInterval(1.0, ticks, nstimer_selector(Ticks::onTick), nullptr, true);
    frame(5.0);
    // Five intervals went by in that one frame, yet the count goes only from 3 to 4.
    EXPECT_EQ(ticks->count, 4);
    int once = 0;
    NSTimer::scheduledTimerWithTimeInterval(0.5, false, [&](NSTimer*) { ++once; });
    frame(0.6);
    // The first 0.6 passes the 0.5 s mark. The second takes the total to 1.2, past the 1.0 where a
    // repeating timer would be due again.
    frame(0.6);
    EXPECT_EQ(once, 1);
    ticks->release();
}

TEST_F(KitTest, DispatchAfterRunsOnTheFirstFrameAtOrAfterItsTime)
{
    UIKitRunLoop::install();
    std::vector<double> ran;
    const double start = UIKitRunLoop::now();
    // The delay is in nanoseconds. The block stores the elapsed clock time and not just a flag, so
    // the test can check when it ran as well as that it ran.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 2 * NSEC_PER_SEC), dispatch_get_main_queue(),
                   [&] { ran.push_back(UIKitRunLoop::now() - start); });
    for (int i = 0; i < 6; ++i) {
        frame(0.3);  // 0.3 ... 1.8
    }
    EXPECT_TRUE(ran.empty());
    frame(0.2);  // 2.0: due
    ASSERT_EQ(ran.size(), 1u);
    // The steps of 0.3 and 0.2 are not exact in binary, so the sum is compared with a tolerance.
    EXPECT_NEAR(ran[0], 2.0, 1e-6);
    frame(0.3);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(KitTest, MainQueueBlocksRunInOrderBeforeTheFrameIsDrawn)
{
    UIKitRunLoop::install();
    UIView* v = new UIView();
    v->initWithFrame(EMBounds(0, 0, 50, 50));
    add(v);
    // The test gives up its own reference here, but a block below still uses v, so the view has to
    // stay attached until frame() has run.
    v->release();
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        dispatch_async(dispatch_get_main_queue(), [&order, i] { order.push_back(i); });
    }
    // Posted last, so the colour is set in the same frame() that draws. The red pixel below
    // appears only if the blocks run before drawing.
    dispatch_async(dispatch_get_main_queue(), [v] { v->setBackgroundColor(UIColor::redColor()); });
    // Posting from the main thread does not run the block on the spot; it waits for the next
    // frame.
    EXPECT_TRUE(order.empty());
    frame();
    EXPECT_EQ(order, (std::vector<int>{ 0, 1, 2, 3, 4 }));
    EXPECT_TRUE(near(25, 25, 255, 0, 0));
    // A null queue or a null block leaves nothing pending.
    dispatch_async(nullptr, [] {});
    dispatch_async(dispatch_get_main_queue(), nullptr);
    EXPECT_EQ(UIKitRunLoop::pendingBlocks(), 0u);
}

TEST_F(KitTest, PostsFromFourThreadsKeepEachThreadsOrder)
{
    UIKitRunLoop::install();
    constexpr int kThreads = 4, kPosts = 250;
    std::vector<std::pair<int, int>> seen;  // main thread only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kPosts; ++i) {
                // t and i are copied because the loop has moved on by the time the block runs. The
                // workers only pass on the reference to seen; the vector changes when frame() runs
                // the blocks, so it needs no lock.
                dispatch_async(dispatch_get_main_queue(), [t, i, &seen] { seen.emplace_back(t, i); });
            }
        });
    }
    // Joining first means all 1000 posts are queued, so the single frame() below has to run every
    // one of them.
    for (std::thread& th : threads) {
        th.join();
    }
    frame();
    ASSERT_EQ(seen.size(), size_t(kThreads * kPosts));
    // next[t] is the number expected next from thread t. Threads may interleave freely, but after
    // (2, 7) the next pair from thread 2 must be (2, 8).
    std::vector<int> next(kThreads, 0);
    for (const auto& s : seen) {
        EXPECT_EQ(s.second, next[s.first]) << "thread " << s.first;
        next[s.first] = s.second + 1;
    }
}

TEST_F(KitTest, GlobalQueueWorksOffTheMainThreadAndAnswersOnTheMainQueue)
{
    UIKitRunLoop::install();
    const std::thread::id main = std::this_thread::get_id();
    std::promise<std::thread::id> worker;
    std::future<std::thread::id> done = worker.get_future();
    bool answered = false;
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
        std::thread::id self = std::this_thread::get_id();
        // The answer is posted before the promise is set, so it is already queued when the wait
        // below returns. The other way round, frame() could run before the post.
        dispatch_async(dispatch_get_main_queue(), [&answered] { answered = true; });
        worker.set_value(self);
    });
    // The time limit makes a worker that never runs fail the test here, where get() alone would
    // wait forever.
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(done.get(), main);
    EXPECT_FALSE(answered);
    frame();
    EXPECT_TRUE(answered);
}
