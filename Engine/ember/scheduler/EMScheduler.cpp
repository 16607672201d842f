#include "EMScheduler.h"

#include "EMDirector.h"
#include "EMObjectHeap.h"
#include "EMObjectPool.h"
#include "EMSet.h"
#include "emArrayStorage.h"

NS_EM_BEGIN

// ---- EMTimer ----

EMTimer* EMTimer::create(EMObject* target, ScheduleSelector selector, float seconds)
{
    EMTimer* timer = new EMTimer();
    timer->initWithTarget(target, selector, seconds, kScheduleRepeatForever, 0.0f);
    timer->autorelease();
    return timer;
}

bool EMTimer::initWithTarget(EMObject* target, ScheduleSelector selector, float seconds, uint32_t repeat,
                             float delay)
{
    m_target = target;
    m_selector = selector;
    m_elapsed = -1.0f;
    m_interval = seconds;
    m_delay = delay;
    m_useDelay = delay > 0.0f;
    m_repeat = repeat;
    m_runForever = repeat == kScheduleRepeatForever;
    m_timesExecuted = 0;
    return true;
}

void EMTimer::update(float dt)
{
    if (m_elapsed == -1.0f) {
        m_elapsed = 0.0f;
        m_timesExecuted = 0;
        return;
    }
    m_elapsed += dt;
    if (m_runForever && !m_useDelay) {
        if (m_elapsed >= m_interval) {
            if (m_target && m_selector) {
                (m_target->*m_selector)(m_elapsed);
            }
            m_elapsed = 0.0f;
        }
        return;
    }
    if (m_useDelay) {
        if (m_elapsed >= m_delay) {
            if (m_target && m_selector) {
                (m_target->*m_selector)(m_elapsed);
            }
            m_elapsed -= m_delay;
            m_timesExecuted++;
            m_useDelay = false;
        }
    } else if (m_elapsed >= m_interval) {
        if (m_target && m_selector) {
            (m_target->*m_selector)(m_elapsed);
        }
        m_elapsed = 0.0f;
        m_timesExecuted++;
    }
    if (!m_runForever && m_timesExecuted > m_repeat) {
        // Through the scheduler that runs the timer, which keeps it alive until this call returns.
        EMScheduler* scheduler = m_scheduler ? m_scheduler : EMDirector::sharedDirector()->getScheduler();
        scheduler->unscheduleSelector(m_selector, m_target);
    }
}

// ---- EMScheduler entries ----

namespace {

// How many targets ahead of its update the walk asks for a target's lines: its prefetch stages 0, 1
// and 2, then its first line (the class pointer its stages are called through). A crowd's armature
// updates in some tens of nanoseconds and a miss to memory takes a hundred or more: each stage is far
// enough behind the one before for that one's lines to have come in.
const int kAheadCursors = EMObject::kPrefetchStages + 1;
const int kAhead[kAheadCursors] = { 2, 6, 12, 16 };

} // namespace

struct EMScheduler::ListEntry {
    // The update walk reads every entry each frame: from a pool of their own they lie side by side
    // in scheduling order, not one a page among a crowd's objects (a translation miss each).
    static void* operator new(size_t size);
    static void operator delete(void* block);

    ListEntry* prev = nullptr;
    ListEntry* next = nullptr;
    // Not retained here: the update entry holds the reference.
    EMObject* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool markedForDeletion = false;
};

namespace {

// Made on first use and never destroyed: a scheduler may go in a static destructor.
EMObjectPool& listEntryPool(size_t size)
{
    static EMObjectPool* pool = new EMObjectPool(size);
    return *pool;
}

} // namespace

void* EMScheduler::ListEntry::operator new(size_t size)
{
    return EM_OBJECT_HEAP_POOLED ? listEntryPool(size).allocate() : ::operator new(size);
}

void EMScheduler::ListEntry::operator delete(void* block)
{
    if (EM_OBJECT_HEAP_POOLED) {
        listEntryPool(sizeof(ListEntry)).free(block);
    } else {
        ::operator delete(block);
    }
}

struct EMScheduler::UpdateEntry {
    List* list = nullptr;
    ListEntry* entry = nullptr;
    EMObject* target = nullptr;
};

struct EMScheduler::TimerEntry {
    emArray* timers = nullptr;
    EMObject* target = nullptr;
    uint32_t timerIndex = 0;
    EMTimer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    TimerEntry* prev = nullptr;
    TimerEntry* next = nullptr;
};

EMScheduler::EMScheduler() {}

EMScheduler::~EMScheduler()
{
    unscheduleAll();
}

void EMScheduler::unlink(List* list, ListEntry* entry)
{
    if (entry->prev) {
        entry->prev->next = entry->next;
    } else {
        list->head = entry->next;
    }
    if (entry->next) {
        entry->next->prev = entry->prev;
    } else {
        list->tail = entry->prev;
    }
    entry->prev = entry->next = nullptr;
}

void EMScheduler::removeHashElement(TimerEntry* element)
{
    // Out of the table before anything is released: releasing the target may destroy it, and its
    // destructor may call back into the scheduler.
    m_hashForTimers.erase(element->target);
    if (element->prev) {
        element->prev->next = element->next;
    } else {
        m_timersHead = element->next;
    }
    if (element->next) {
        element->next->prev = element->prev;
    } else {
        m_timersTail = element->prev;
    }
    emArrayFree(&element->timers);
    EMObject* target = element->target;
    delete element;
    target->release();
}

void EMScheduler::removeUpdateFromHash(ListEntry* entry)
{
    auto it = m_hashForUpdates.find(entry->target);
    if (it == m_hashForUpdates.end()) {
        return;
    }
    UpdateEntry* element = it->second;
    m_hashForUpdates.erase(it);
    unlink(element->list, element->entry);
    delete element->entry;
    EMObject* target = element->target;
    delete element;
    target->release();
}

// ---- timed selectors ----

void EMScheduler::scheduleSelector(ScheduleSelector selector, EMObject* target, float interval, bool paused)
{
    scheduleSelector(selector, target, interval, kScheduleRepeatForever, 0.0f, paused);
}

void EMScheduler::scheduleSelector(ScheduleSelector selector, EMObject* target, float interval, uint32_t repeat,
                                   float delay, bool paused)
{
    if (!selector || !target) {
        return;
    }
    TimerEntry* element = nullptr;
    auto it = m_hashForTimers.find(target);
    if (it == m_hashForTimers.end()) {
        element = new TimerEntry();
        element->target = target;
        target->retain();
        element->paused = paused;
        element->prev = m_timersTail;
        if (m_timersTail) {
            m_timersTail->next = element;
        } else {
            m_timersHead = element;
        }
        m_timersTail = element;
        m_hashForTimers.emplace(target, element);
    } else {
        element = it->second;
    }

    if (!element->timers) {
        element->timers = emArrayNew(10);
    } else {
        for (uint32_t i = 0; i < element->timers->count; ++i) {
            EMTimer* timer = static_cast<EMTimer*>(element->timers->items[i]);
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
        emArrayEnsureExtraCapacity(element->timers, 1);
    }

    EMTimer* timer = new EMTimer();
    timer->initWithTarget(target, selector, interval, repeat, delay);
    timer->setScheduler(this);
    emArrayAppendObject(element->timers, timer);
    timer->release();
}

bool EMScheduler::isScheduled(ScheduleSelector selector, const EMObject* target) const
{
    auto it = m_hashForTimers.find(target);
    if (!selector || it == m_hashForTimers.end()) {
        return false;
    }
    const TimerEntry* element = it->second;
    for (uint32_t i = 0; i < element->timers->count; ++i) {
        if (static_cast<EMTimer*>(element->timers->items[i])->getSelector() == selector) {
            return true;
        }
    }
    return false;
}

void EMScheduler::unscheduleSelector(ScheduleSelector selector, EMObject* target)
{
    if (!selector || !target) {
        return;
    }
    auto it = m_hashForTimers.find(target);
    if (it == m_hashForTimers.end()) {
        return;
    }
    TimerEntry* element = it->second;
    for (uint32_t i = 0; i < element->timers->count; ++i) {
        EMTimer* timer = static_cast<EMTimer*>(element->timers->items[i]);
        if (timer->getSelector() != selector) {
            continue;
        }
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            // The timer is inside its own call: keep it alive until the call returns.
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        emArrayRemoveObjectAtIndex(element->timers, i, true);
        // The running loop goes on with the timer that followed the removed one (an index of 0
        // wraps and the loop's increment brings it back to 0).
        if (element->timerIndex >= i) {
            element->timerIndex--;
        }
        if (element->timers->count == 0) {
            if (m_currentTarget == element) {
                m_currentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        return;
    }
}

// ---- per-frame updates ----

void EMScheduler::addUpdateEntry(List* list, ListEntry* entry, EMObject* target)
{
    UpdateEntry* element = new UpdateEntry();
    element->target = target;
    target->retain();
    element->list = list;
    element->entry = entry;
    m_hashForUpdates.emplace(target, element);
}

void EMScheduler::priorityIn(List* list, EMObject* target, int priority, bool paused)
{
    ListEntry* entry = new ListEntry();
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    ListEntry* before = list->head;
    while (before && before->priority <= priority) {
        before = before->next;
    }
    if (before) {
        entry->next = before;
        entry->prev = before->prev;
        if (before->prev) {
            before->prev->next = entry;
        } else {
            list->head = entry;
        }
        before->prev = entry;
    } else {
        entry->prev = list->tail;
        if (list->tail) {
            list->tail->next = entry;
        } else {
            list->head = entry;
        }
        list->tail = entry;
    }
    addUpdateEntry(list, entry, target);
}

void EMScheduler::appendIn(List* list, EMObject* target, bool paused)
{
    ListEntry* entry = new ListEntry();
    entry->target = target;
    entry->paused = paused;
    entry->prev = list->tail;
    if (list->tail) {
        list->tail->next = entry;
    } else {
        list->head = entry;
    }
    list->tail = entry;
    addUpdateEntry(list, entry, target);
}

void EMScheduler::scheduleUpdateForTarget(EMObject* target, int priority, bool paused)
{
    if (!target) {
        return;
    }
    auto it = m_hashForUpdates.find(target);
    if (it != m_hashForUpdates.end()) {
        it->second->entry->markedForDeletion = false;
        return;
    }
    if (priority == 0) {
        appendIn(&m_updates0List, target, paused);
    } else if (priority < 0) {
        priorityIn(&m_updatesNegList, target, priority, paused);
    } else {
        priorityIn(&m_updatesPosList, target, priority, paused);
    }
}

void EMScheduler::unscheduleUpdateForTarget(const EMObject* target)
{
    if (!target) {
        return;
    }
    auto it = m_hashForUpdates.find(target);
    if (it == m_hashForUpdates.end()) {
        return;
    }
    if (m_updateHashLocked) {
        it->second->entry->markedForDeletion = true;
        m_updatesMarked = true;
    } else {
        removeUpdateFromHash(it->second->entry);
    }
}

// ---- whole targets ----

void EMScheduler::unscheduleAllForTarget(EMObject* target)
{
    if (!target) {
        return;
    }
    auto it = m_hashForTimers.find(target);
    if (it != m_hashForTimers.end()) {
        TimerEntry* element = it->second;
        if (element->currentTimer && emArrayContainsObject(element->timers, element->currentTimer) &&
            !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        emArrayRemoveAllObjects(element->timers);
        if (m_currentTarget == element) {
            m_currentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    unscheduleUpdateForTarget(target);
}

void EMScheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kSchedulePrioritySystem);
}

void EMScheduler::unscheduleAllWithMinPriority(int minPriority)
{
    for (TimerEntry* element = m_timersHead; element;) {
        TimerEntry* next = element->next;
        unscheduleAllForTarget(element->target);
        element = next;
    }
    auto unscheduleList = [this](List& list, bool all, int min) {
        for (ListEntry* entry = list.head; entry;) {
            ListEntry* next = entry->next;
            if (all || entry->priority >= min) {
                unscheduleUpdateForTarget(entry->target);
            }
            entry = next;
        }
    };
    if (minPriority < 0) {
        unscheduleList(m_updatesNegList, false, minPriority);
    }
    if (minPriority <= 0) {
        unscheduleList(m_updates0List, true, 0);
    }
    unscheduleList(m_updatesPosList, false, minPriority);
}

void EMScheduler::setTargetPaused(EMObject* target, bool paused)
{
    if (!target) {
        return;
    }
    auto timers = m_hashForTimers.find(target);
    if (timers != m_hashForTimers.end()) {
        timers->second->paused = paused;
    }
    auto updates = m_hashForUpdates.find(target);
    if (updates != m_hashForUpdates.end()) {
        updates->second->entry->paused = paused;
    }
}

void EMScheduler::pauseTarget(EMObject* target)
{
    setTargetPaused(target, true);
}

void EMScheduler::resumeTarget(EMObject* target)
{
    setTargetPaused(target, false);
}

EMSet* EMScheduler::pauseAllTargets()
{
    return pauseAllTargetsWithMinPriority(kSchedulePrioritySystem);
}

EMSet* EMScheduler::pauseAllTargetsWithMinPriority(int minPriority)
{
    EMSet* targets = new EMSet();
    targets->autorelease();
    for (TimerEntry* element = m_timersHead; element; element = element->next) {
        element->paused = true;
        targets->addObject(element->target);
    }
    auto pauseList = [targets](List& list, bool all, int min) {
        for (ListEntry* entry = list.head; entry; entry = entry->next) {
            if (all || entry->priority >= min) {
                entry->paused = true;
                targets->addObject(entry->target);
            }
        }
    };
    if (minPriority < 0) {
        pauseList(m_updatesNegList, false, minPriority);
    }
    if (minPriority <= 0) {
        pauseList(m_updates0List, true, 0);
    }
    pauseList(m_updatesPosList, false, minPriority);
    return targets;
}

void EMScheduler::resumeTargets(EMSet* targetsToResume)
{
    if (!targetsToResume) {
        return;
    }
    for (auto it = targetsToResume->begin(); it != targetsToResume->end(); ++it) {
        resumeTarget(*it);
    }
}

// ---- the frame ----

void EMScheduler::update(float dt)
{
    m_updateHashLocked = true;
    if (m_timeScale != 1.0f) {
        dt *= m_timeScale;
    }

    // The next entry is read before the call; entries removed meanwhile are only marked.
    List* lists[3] = {&m_updatesNegList, &m_updates0List, &m_updatesPosList};
    for (List* list : lists) {
        // Cursors ahead of the walk: the farthest asks for its target's first line, the others call
        // the targets' prefetch stages. Marked entries stay linked (and their targets retained)
        // until the walk is over, so every cursor stays valid.
        ListEntry* ahead[kAheadCursors];
        for (int c = 0; c < kAheadCursors; ++c) {
            ahead[c] = list->head;
            for (int n = 0; ahead[c] && n < kAhead[c]; ++n) {
                ahead[c] = ahead[c]->next;
            }
        }
        for (ListEntry* entry = list->head; entry;) {
            ListEntry* next = entry->next;
            if (ListEntry* far = ahead[kAheadCursors - 1]) {
                // Entries are scattered on the heap: the farthest cursor's next one, and its target.
                __builtin_prefetch(far->next);
                __builtin_prefetch(far->target);
            }
            for (int stage = EMObject::kPrefetchStages - 1; stage >= 0; --stage) {
                ListEntry* at = ahead[stage];
                if (at && !at->paused && !at->markedForDeletion) {
                    at->target->prefetchUpdate(stage);
                }
            }
            for (ListEntry*& at : ahead) {
                at = at ? at->next : nullptr;
            }
            if (!entry->paused && !entry->markedForDeletion) {
                entry->target->update(dt);
            }
            entry = next;
        }
    }

    // Timers, target by target in scheduling order. The successor is read only after the
    // target's own pass, so targets removed or added during it are handled; the current target
    // itself is only freed afterwards.
    for (TimerEntry* element = m_timersHead; element;) {
        m_currentTarget = element;
        m_currentTargetSalvaged = false;
        __builtin_prefetch(element->next);
        if (!element->paused) {
            // By index: timers removed during a call move the index back, so none is skipped.
            for (element->timerIndex = 0; element->timerIndex < element->timers->count; ++element->timerIndex) {
                element->currentTimer = static_cast<EMTimer*>(element->timers->items[element->timerIndex]);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        element = element->next;
        if (m_currentTargetSalvaged && m_currentTarget->timers->count == 0) {
            removeHashElement(m_currentTarget);
        }
    }

    // Only when an entry was marked: a crowd's entries are not walked a second time each frame.
    if (m_updatesMarked) {
        m_updatesMarked = false;
        for (List* list : lists) {
            for (ListEntry* entry = list->head; entry;) {
                ListEntry* next = entry->next;
                if (entry->markedForDeletion) {
                    removeUpdateFromHash(entry);
                }
                entry = next;
            }
        }
    }

    m_updateHashLocked = false;
    m_currentTarget = nullptr;
}

NS_EM_END
