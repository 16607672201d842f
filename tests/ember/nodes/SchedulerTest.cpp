/*
 * Drives the scheduler frame by frame with hand-picked deltas and checks which targets were
 * called, in what order, with what argument, and how many references remain. Targets log their
 * callbacks, and hooks inside a callback change the schedule while the scheduler is still walking
 * it. A timer spends its first frame only starting, so a firing can be expected from the second
 * frame on. Scheduled targets are unscheduled before their memory goes, since many live on the
 * stack or log to a local vector. The clock test swaps the time source and clears it afterwards.
 */
#include "NodeTestSupport.h"

#include "EMClock.h"
#include "EMSet.h"

#include <algorithm>
#include <functional>
#include <utility>

using namespace emtest;

namespace {

// A target with three timed selectors that log their argument and may run a hook.
class TimerTarget : public EMObject {
public:
    void a(float dt) { fire("a", dt); }
    void b(float dt) { fire("b", dt); }
    void c(float dt) { fire("c", dt); }

    // arg is the time the timer had accumulated when it fired, which can exceed the frame's delta:
    // 0.6 after three frames of 0.2.
    struct Firing {
        std::string name;
        float arg;
    };
    std::vector<Firing> firings;
    // Runs after the firing is logged, so a hook that unschedules its own target still leaves that
    // firing in the list.
    std::function<void(const std::string&)> hook;

private:
    void fire(const char* name, float dt)
    {
        firings.push_back({name, dt});
        if (hook) {
            hook(name);
        }
    }
};

// Empty on purpose: TEST_F takes the suite name from the fixture class.
class Scheduler : public EngineFixture {};

} // namespace

TEST_F(Scheduler, FrameRunsActionManagerThenPrioritiesInOrder)
{
    std::vector<std::string> log;
    // The action manager's update shows through an action's step.
    EMNode* node = EMNode::create();
    // No scene runs this node, so the test enters it by hand before giving it an action.
    node->onEnter();
    ProbeAction::Counters &counters = newCounters();
    ProbeAction* probe = ProbeAction::create(&counters);
    probe->onStep = [&](ProbeAction*) { log.push_back("actions"); };
    node->runAction(probe);

    // Each name is the target's priority, with a letter where two share one. They are scheduled
    // out of order, so the log shows sorting by priority and, among equals, by scheduling order.
    LogTarget p3(&log, "3"), zeroA(&log, "0a"), m5(&log, "-5"), zeroB(&log, "0b"), m5b(&log, "-5b");
    scheduler->scheduleUpdateForTarget(&p3, 3, false);
    scheduler->scheduleUpdateForTarget(&zeroA, 0, false);
    scheduler->scheduleUpdateForTarget(&m5, -5, false);
    scheduler->scheduleUpdateForTarget(&zeroB, 0, false);
    scheduler->scheduleUpdateForTarget(&m5b, -5, false);
    // A second schedule keeps the first priority.
    scheduler->scheduleUpdateForTarget(&zeroA, 7, false);

    frame(0.016f);
    // Had the second schedule moved zeroA to priority 7, "0a" would come after "3".
    EXPECT_EQ(log, (std::vector<std::string>{"actions", "-5", "-5b", "0a", "0b", "3"}));

    // The probe's hook refers to the local log, so the action must not step once this body has
    // returned.
    node->cleanup();
    scheduler->unscheduleAllForTarget(&p3);
    scheduler->unscheduleAllForTarget(&zeroA);
    scheduler->unscheduleAllForTarget(&m5);
    scheduler->unscheduleAllForTarget(&zeroB);
    scheduler->unscheduleAllForTarget(&m5b);
}

// Each row runs on a fresh target and lists the frames that fire and the time passed to each
// firing.
TEST_F(Scheduler, TimerFiresWithElapsedAndRestartsFromZero)
{
    struct Case {
        float interval;
        // Counts the firings after the first: 0 fires once, 2 fires three times.
        uint32_t repeat;
        // Stands in for the interval before the first firing. With interval 1, delay 0.5 and
        // frames of 0.4, the timer fires at 0.8 in frame 3; the extra 0.3 carries over, so 0.3 +
        // 0.4 + 0.4 = 1.1 fires in frame 5.
        float delay;
        float dt;
        // Runs past the last expected firing, so a surplus one would show up as well.
        int frames;
        std::vector<int> firingFrames; // 1-based frame numbers
        std::vector<float> args;
    };
    const Case cases[] = {
        // The first update only starts the timer; 0.2+0.2+0.2 reaches 0.5 at the 4th update.
        {0.5f, kScheduleRepeatForever, 0.0f, 0.2f, 8, {4, 7}, {0.6f, 0.6f}},
        // Interval 0 fires every frame after the start frame with the frame's delta.
        {0.0f, kScheduleRepeatForever, 0.0f, 0.1f, 3, {2, 3}, {0.1f, 0.1f}},
        // Repeat 0: fires once.
        {0.3f, 0, 0.0f, 0.2f, 8, {3}, {0.4f}},
        // Repeat 2 with delay 1: after the delay, then twice at the interval.
        {0.5f, 2, 1.0f, 0.5f, 10, {3, 4, 5}, {1.0f, 0.5f, 0.5f}},
        // Forever with a delay: the remainder beyond the delay carries into the first interval.
        {1.0f, kScheduleRepeatForever, 0.5f, 0.4f, 6, {3, 5}, {0.8f, 1.1f}},
    };
    for (const Case& c : cases) {
        TimerTarget* target = new TimerTarget();
        scheduler->scheduleSelector(schedule_selector(TimerTarget::a), target, c.interval, c.repeat, c.delay, false);
        std::vector<int> frames;
        for (int f = 1; f <= c.frames; ++f) {
            // The size is compared around each frame, so a frame with two firings is recorded
            // once; the check on the number of arguments would catch that.
            const size_t before = target->firings.size();
            frame(c.dt);
            if (target->firings.size() != before) {
                frames.push_back(f);
            }
        }
        EXPECT_EQ(frames, c.firingFrames) << "interval " << c.interval << " delay " << c.delay;
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(target->firings.size(), c.args.size());
        for (size_t i = 0; i < c.args.size(); ++i) {
            EXPECT_NEAR(target->firings[i].arg, c.args[i], 1e-5f);
        }
        if (c.repeat != kScheduleRepeatForever) {
            // The finished timer removed itself and its entry gave the target back.
            EXPECT_EQ(target->retainCount(), 1u);
        } else {
            // One reference is the test's and one the scheduler's. A timer that repeats forever
            // keeps its entry until it is unscheduled.
            EXPECT_EQ(target->retainCount(), 2u);
            scheduler->unscheduleAllForTarget(target);
        }
        target->release();
    }
}

TEST_F(Scheduler, SelfUnschedulingTimerSkipsNoOtherTimer)
{
    TimerTarget target;
    target.hook = [&](const std::string& name) {
        if (name == "a") {
            scheduler->unscheduleSelector(schedule_selector(TimerTarget::a), &target);
        }
    };
    // a sits at index 0: its removal wraps the index and the loop's increment brings it back.
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), &target, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::b), &target, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::c), &target, 0.0f, false);
    frame(0.1f); // start frame
    frame(0.1f);
    frame(0.1f);
    std::vector<std::string> names;
    for (auto& f : target.firings) {
        names.push_back(f.name);
    }
    // The second frame still reaches b and c after a removes itself, and the third has only those
    // two left.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "b", "c"}));
    scheduler->unscheduleAllForTarget(&target);
}

// The hook removes the target's whole entry while the scheduler is inside it, so the entry has to
// outlive the running callback.
TEST_F(Scheduler, TimerUnschedulingItsWholeTargetIsFreedAfterItsPass)
{
    TimerTarget* target = new TimerTarget();
    TimerTarget* other = new TimerTarget();
    target->hook = [&](const std::string&) { scheduler->unscheduleAllForTarget(target); };
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), target, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::b), target, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::c), other, 0.0f, false);
    frame(0.1f);
    frame(0.1f);
    // Both timers are due in the second frame, but a's hook drops b before its turn, leaving one
    // firing.
    ASSERT_EQ(target->firings.size(), 1u);
    // Once the frame is over the scheduler's reference is gone and only the test's own remains.
    EXPECT_EQ(target->retainCount(), 1u);
    // The removal does not disturb the other target, which fires in this frame and in the next.
    EXPECT_EQ(other->firings.size(), 1u);
    frame(0.1f);
    EXPECT_EQ(target->firings.size(), 1u);
    EXPECT_EQ(other->firings.size(), 2u);
    scheduler->unscheduleAllForTarget(other);
    target->release();
    other->release();
}

TEST_F(Scheduler, SameSelectorTwiceKeepsOneTimerWithTheNewInterval)
{
    TimerTarget target;
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), &target, 5.0f, false);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), &target, 0.0f, false);
    frame(0.1f);
    frame(0.1f);
    // Two frames of 0.1 come nowhere near 5 seconds, so this firing shows that interval 0 is in
    // force: the first frame starts the timer, the second fires it.
    EXPECT_EQ(target.firings.size(), 1u);
    scheduler->unscheduleAllForTarget(&target);
}

TEST_F(Scheduler, PausedTargetKeepsItsTimersAndResumes)
{
    TimerTarget target;
    std::vector<std::string> log;
    LogTarget updater(&log, "u");
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), &target, 0.5f, false);
    scheduler->scheduleUpdateForTarget(&updater, 0, false);
    frame(0.2f); // start
    frame(0.2f); // elapsed 0.2
    scheduler->pauseTarget(&target);
    scheduler->pauseTarget(&updater);
    for (int i = 0; i < 5; ++i) {
        frame(0.2f);
    }
    // The five paused frames add up to 1.0, twice the interval, so a timer that kept counting
    // would have fired.
    EXPECT_TRUE(target.firings.empty());
    EXPECT_EQ(log.size(), 2u);
    scheduler->resumeTarget(&target);
    scheduler->resumeTarget(&updater);
    frame(0.2f); // 0.4
    EXPECT_TRUE(target.firings.empty());
    frame(0.2f); // 0.6
    ASSERT_EQ(target.firings.size(), 1u);
    // 0.2 from before the pause plus two frames of 0.2 after it: the pause neither adds time nor
    // resets what was elapsed.
    EXPECT_NEAR(target.firings[0].arg, 0.6f, 1e-5f);
    EXPECT_EQ(log.size(), 4u);
    scheduler->unscheduleAllForTarget(&target);
    scheduler->unscheduleAllForTarget(&updater);
}

TEST_F(Scheduler, UpdateUnscheduledDuringFrameIsNotCalledAgainAndLeavesAtItsEnd)
{
    std::vector<std::string> log;
    LogTarget* later = new LogTarget(&log, "later");

    // Unschedules another target from inside its own update and notes the victim's retain count at
    // that moment.
    class Remover : public EMObject {
    public:
        Remover(EMScheduler* s, EMObject* victim, std::vector<std::string>* log) : m_s(s), m_victim(victim), m_log(log) {}
        void update(float) override
        {
            m_log->push_back("remover");
            m_s->unscheduleUpdateForTarget(m_victim);
            // Still registered until the end of the frame.
            m_retainDuringFrame = m_victim->retainCount();
        }
        EMScheduler* m_s;
        EMObject* m_victim;
        std::vector<std::string>* m_log;
        uint32_t m_retainDuringFrame = 0;
    };
    Remover remover(scheduler, later, &log);
    // Priority 0 runs before 5, so the victim is unscheduled before the frame has reached it.
    scheduler->scheduleUpdateForTarget(&remover, 0, false);
    scheduler->scheduleUpdateForTarget(later, 5, false);
    frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
    // The test's reference plus the scheduler's, which is given back only when the frame ends.
    EXPECT_EQ(remover.m_retainDuringFrame, 2u);
    EXPECT_EQ(later->retainCount(), 1u);
    scheduler->unscheduleAllForTarget(&remover);
    later->release();
}

namespace {

// Logs its prefetch stages and its update as (name, stage), the update as stage -1.
class StageTarget : public EMObject {
public:
    StageTarget(std::vector<std::pair<int, int>>* log, int name) : m_log(log), m_name(name) {}
    // The override is const but can still append, because the log is reached through a pointer.
    void prefetchUpdate(int stage) const override { m_log->push_back({ m_name, stage }); }
    void update(float) override
    {
        m_log->push_back({ m_name, -1 });
        if (onUpdate) {
            onUpdate();
        }
    }
    std::function<void()> onUpdate;

private:
    std::vector<std::pair<int, int>>* m_log;
    int m_name;
};

} // namespace

TEST_F(Scheduler, CrowdTargetsAreAskedForTheirLinesInStagesBeforeTheirUpdates)
{
    // A crowd longer than the walk looks ahead; one target paused, one unscheduled by an earlier
    // target's update after the walk's cursors went past it.
    const int count = 60;
    const int paused = 7;
    const int remover = 40;
    const int removed = 47;
    std::vector<std::pair<int, int>> log;
    std::vector<StageTarget*> targets;
    for (int i = 0; i < count; ++i) {
        targets.push_back(new StageTarget(&log, i));
        scheduler->scheduleUpdateForTarget(targets.back(), 0, i == paused);
    }
    // The hook runs in both rounds. In the second the target has already left, so this also
    // unschedules something that is no longer there.
    targets[remover]->onUpdate = [&] { scheduler->unscheduleUpdateForTarget(targets[removed]); };

    // The first round covers the removal in mid-frame, the second a frame that starts without the
    // removed target.
    for (int round = 0; round < 2; ++round) {
        log.clear();
        frame(0.016f);
        std::vector<std::vector<int>> seen(count);
        for (const auto& entry : log) {
            seen[entry.first].push_back(entry.second);
        }
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            if (i == paused) {
                // A paused target gets neither its update nor any prefetch stage.
                EXPECT_TRUE(seen[i].empty());
                continue;
            }
            if (round == 1 && i == removed) {
                EXPECT_TRUE(seen[i].empty()) << "left at the end of the frame before";
                continue;
            }
            // Each stage at most once, the farthest first, and all of them before the update.
            const std::vector<int> all = { 2, 1, 0, -1 };
            if (i == removed) {
                // Target 40 updates before 47, so 47 may have been asked for some stages already
                // but must not get its update. What it logged has to be a beginning of the full
                // sequence.
                ASSERT_LT(seen[i].size(), all.size());
                EXPECT_TRUE(std::equal(seen[i].begin(), seen[i].end(), all.begin())) << "no update once unscheduled";
                continue;
            }
            ASSERT_FALSE(seen[i].empty());
            // Compared from the back, since targets near the front may miss the farthest stages:
            // 0, -1 passes, while 2, -1 does not.
            EXPECT_TRUE(std::equal(seen[i].rbegin(), seen[i].rend(), all.rbegin()));
            if (i >= 20) {
                // Deep in the crowd: every stage.
                EXPECT_EQ(seen[i], all);
            }
        }
        // Updates in scheduling order.
        std::vector<int> updates;
        for (const auto& entry : log) {
            if (entry.second == -1) {
                updates.push_back(entry.first);
            }
        }
        // 60 - 2 = 58 in both rounds, as the removed target already misses its update in the
        // first.
        EXPECT_EQ(updates.size(), size_t(count - 2)) << "all but the paused and the unscheduled";
        EXPECT_TRUE(std::is_sorted(updates.begin(), updates.end()));
    }
    // The repeated unschedule has not taken a second reference away.
    EXPECT_EQ(targets[removed]->retainCount(), 1u);
    for (int i = 0; i < count; ++i) {
        scheduler->unscheduleAllForTarget(targets[i]);
        targets[i]->release();
    }
}

TEST_F(Scheduler, PauseAllAndResumeTargetsRestoreEveryTarget)
{
    std::vector<std::string> log;
    LogTarget zero(&log, "0"), neg(&log, "-1");
    TimerTarget timed;
    scheduler->scheduleUpdateForTarget(&zero, 0, false);
    scheduler->scheduleUpdateForTarget(&neg, -1, false);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), &timed, 0.0f, false);
    // Logs both updates and starts the timer, so the timer is due in the next frame that is not
    // paused.
    frame(0.1f);
    EMSet* paused = scheduler->pauseAllTargets();
    // The two updates, the timer target and the action manager.
    EXPECT_EQ(paused->count(), 4u);
    EXPECT_TRUE(paused->containsObject(actionManager));
    frame(0.1f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(timed.firings.empty());

    // Only priorities of 0 and above.
    scheduler->resumeTargets(paused);
    EMSet* positive = scheduler->pauseAllTargetsWithMinPriority(0);
    EXPECT_FALSE(positive->containsObject(&neg));
    EXPECT_FALSE(positive->containsObject(actionManager));
    EXPECT_TRUE(positive->containsObject(&zero));
    scheduler->resumeTargets(positive);
    frame(0.1f);
    EXPECT_EQ(log.size(), 4u);
    // The start frame came before the pauses and still counts, so the first frame after them
    // fires.
    EXPECT_EQ(timed.firings.size(), 1u);

    // Keep the action manager's update; everything else goes.
    drainPool();
    // The limit lies one above the system priority, which leaves the action manager scheduled
    // while even the target at -1 is removed.
    scheduler->unscheduleAllWithMinPriority(kSchedulePrioritySystem + 1);
    // Read after the pool drain, so that references held by autoreleased objects do not add to the
    // counts.
    EXPECT_EQ(zero.retainCount(), 1u);
    EXPECT_EQ(neg.retainCount(), 1u);
    EXPECT_EQ(timed.retainCount(), 1u);
    EXPECT_EQ(actionManager->retainCount(), 2u);
}

TEST_F(Scheduler, NullTargetsAndSelectorsAreIgnored)
{
    TimerTarget target;
    scheduler->scheduleSelector(nullptr, &target, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), nullptr, 0.0f, false);
    scheduler->unscheduleSelector(nullptr, &target);
    scheduler->unscheduleSelector(schedule_selector(TimerTarget::a), &target);
    scheduler->unscheduleUpdateForTarget(nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->pauseTarget(&target);
    // None of the calls above, including the schedule with a null selector, may leave a reference
    // on the target.
    EXPECT_EQ(target.retainCount(), 1u);
    frame(0.1f);
}

TEST_F(Scheduler, TimeScaleMultipliesTheDelta)
{
    TimerTarget target;
    scheduler->setTimeScale(2.0f);
    scheduler->scheduleSelector(schedule_selector(TimerTarget::a), &target, 0.0f, false);
    frame(0.1f);
    frame(0.1f);
    ASSERT_EQ(target.firings.size(), 1u);
    // The frame's 0.1 times the scale of 2 gives 0.2, and the timer passes on the scaled time.
    EXPECT_NEAR(target.firings[0].arg, 0.2f, 1e-6f);
    scheduler->unscheduleAllForTarget(&target);
}

namespace {
// The time source takes no context argument, so the faked time has to live at file scope.
emTimeval gFakeNow;
void fakeNow(emTimeval* tp)
{
    *tp = gFakeNow;
}
} // namespace

TEST(Clock, ReadsTheSystemClockOrAnInjectedSource)
{
    emTimeval t;
    EXPECT_EQ(EMClock::gettimeofday(&t, nullptr), 0);
    EXPECT_GT(t.tv_sec, 0);
    // A null output pointer is accepted and still reports success.
    EXPECT_EQ(EMClock::gettimeofday(nullptr, nullptr), 0);
    gFakeNow.tv_sec = 12;
    gFakeNow.tv_usec = 34;
    EMClock::setTimeSource(fakeNow);
    EMClock::gettimeofday(&t, nullptr);
    EXPECT_EQ(t.tv_sec, 12);
    EXPECT_EQ(t.tv_usec, 34);
    // The source is set through a static call and would outlast this test, so it is cleared for
    // those that follow.
    EMClock::setTimeSource(nullptr);
}
