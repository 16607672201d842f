// Calls objects back as time passes: per-frame updates ordered by priority, and timed selectors
// (EMTimer) after a delay, then every interval. The director owns the one scheduler and steps it
// once per frame. Main thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <unordered_map>

#include "EMObject.h"

NS_EM_BEGIN

class EMScheduler;
class EMSet;
struct emArray;

// A member function of an EMObject taking the elapsed seconds; null means none.
typedef void (EMObject::*ScheduleSelector)(float);
#define schedule_selector(_SELECTOR) static_cast<ember::ScheduleSelector>(&_SELECTOR)

// The repeat count meaning forever.
static const uint32_t kScheduleRepeatForever = UINT_MAX - 1;
// The priority of the action manager's per-frame update: before everything else.
static const int kSchedulePrioritySystem = INT_MIN;

// One timed selector of one target.
class EMTimer : public EMObject
{
public:
    EMTimer() {}

    // Interval in seconds (0: every frame), forever, no delay.
    static EMTimer* create(EMObject* target, ScheduleSelector selector, float seconds = 0.0f);
    bool initWithTarget(EMObject* target, ScheduleSelector selector, float seconds, uint32_t repeat,
                        float delay);

    // Advances the timer by one frame; it never fires in the frame of its first update.
    void update(float dt) override;

    float getInterval() const { return m_interval; }
    void setInterval(float interval) { m_interval = interval; }
    ScheduleSelector getSelector() const { return m_selector; }
    EMObject* getTarget() const { return m_target; }
    int getScriptHandler() const { return m_scriptHandler; }

    // The scheduler that holds the timer; a timer that has fired its last time removes itself
    // through it. Null (a timer made outside a scheduler) means the director's scheduler.
    void setScheduler(EMScheduler* scheduler) { m_scheduler = scheduler; }

private:
    // Not retained: the scheduler's timer entry holds the target.
    EMObject* m_target = nullptr;
    float m_elapsed = -1.0f;
    bool m_runForever = false;
    bool m_useDelay = false;
    uint32_t m_timesExecuted = 0;
    uint32_t m_repeat = 0;
    float m_delay = 0.0f;
    float m_interval = 0.0f;
    ScheduleSelector m_selector = nullptr;
    int m_scriptHandler = 0;
    EMScheduler* m_scheduler = nullptr;
};

class EMScheduler : public EMObject
{
public:
    EMScheduler();
    ~EMScheduler() override;

    float getTimeScale() const { return m_timeScale; }
    void setTimeScale(float timeScale) { m_timeScale = timeScale; }

    // One frame: per-frame updates (negative, zero, positive priority), then every target's timers.
    void update(float dt) override;

    // The timer fires repeat + 1 times in all (kScheduleRepeatForever: forever); the first firing waits
    // for delay when it is above 0. Scheduling a selector the target already has only changes
    // its interval.
    void scheduleSelector(ScheduleSelector selector, EMObject* target, float interval, uint32_t repeat,
                          float delay, bool paused);
    void scheduleSelector(ScheduleSelector selector, EMObject* target, float interval, bool paused);
    void unscheduleSelector(ScheduleSelector selector, EMObject* target);
    bool isScheduled(ScheduleSelector selector, const EMObject* target) const;

    // The target's update(dt) every frame. A target that already has one keeps its priority.
    void scheduleUpdateForTarget(EMObject* target, int priority, bool paused);
    // Deferred to the end of the frame while update runs.
    void unscheduleUpdateForTarget(const EMObject* target);

    void unscheduleAllForTarget(EMObject* target);
    // Everything, the action manager's update included.
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    void pauseTarget(EMObject* target);
    void resumeTarget(EMObject* target);
    // The autoreleased set of the targets it paused; resumeTargets with it undoes the pause.
    EMSet* pauseAllTargets();
    EMSet* pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(EMSet* targetsToResume);

private:
    struct ListEntry;
    struct UpdateEntry;
    struct TimerEntry;
    struct List {
        ListEntry* head = nullptr;
        ListEntry* tail = nullptr;
    };

    void removeHashElement(TimerEntry* element);
    void removeUpdateFromHash(ListEntry* entry);
    void priorityIn(List* list, EMObject* target, int priority, bool paused);
    void appendIn(List* list, EMObject* target, bool paused);
    void addUpdateEntry(List* list, ListEntry* entry, EMObject* target);
    static void unlink(List* list, ListEntry* entry);
    // Pause and resume: the flag on the target's timers and on its update entry.
    void setTargetPaused(EMObject* target, bool paused);

    float m_timeScale = 1.0f;
    List m_updatesNegList;
    List m_updates0List;
    List m_updatesPosList;
    std::unordered_map<const EMObject*, UpdateEntry*> m_hashForUpdates;
    // Timer entries in insertion order (the order of the frame's timer pass) beside the lookup.
    std::unordered_map<const EMObject*, TimerEntry*> m_hashForTimers;
    TimerEntry* m_timersHead = nullptr;
    TimerEntry* m_timersTail = nullptr;
    TimerEntry* m_currentTarget = nullptr;
    bool m_currentTargetSalvaged = false;
    bool m_updateHashLocked = false;
    // Set when an update entry is marked for deletion during a frame; its end removes the marked.
    bool m_updatesMarked = false;
};

NS_EM_END
