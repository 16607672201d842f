/*
 * Steps the running actions of each target once per update. A target has one entry, reachable
 * through a hash lookup and through a linked list that fixes the update order; the entry holds a
 * reference to the target and an array of its actions. Actions may add or remove actions, even
 * themselves, while being stepped. For that reason the entry and action in progress are never
 * freed on the spot: removal marks them as salvaged, and update lets them go once it has finished
 * with them.
 */
#include "EMActionManager.h"

#include "EMAction.h"
#include "EMNode.h"
#include "EMSet.h"
#include "emArrayStorage.h"

#include <vector>

NS_EM_BEGIN

EMActionManager::~EMActionManager()
{
    removeAllActions();
}

void EMActionManager::removeAllActions()
{
    // Held while the entries go: a target's release may free another target, and its entry with it.
    std::vector<EMNode*> targets;
    // The targets are gathered first because removal deletes entries, and walking the list at the
    // same time would follow links in freed memory.
    for (emActionTargetEntry* element = m_head; element; element = element->next) {
        element->target->retain();
        targets.push_back(element->target);
    }
    for (EMNode* target : targets) {
        removeAllActionsFromTarget(target);
        target->release();
    }
}

emActionTargetEntry* EMActionManager::find(const EMNode* target) const
{
    // Only the pointer value is looked up; the node is not touched. Null finds nothing, since
    // addAction never files a null target.
    auto it = m_targets.find(target);
    return it == m_targets.end() ? nullptr : it->second;
}

void EMActionManager::removeTargetElement(emActionTargetEntry* element)
{
    // Out of the table before the target is released: its destructor may call back in.
    m_targets.erase(element->target);
    if (element->prev) {
        element->prev->next = element->next;
    } else {
        m_head = element->next;
    }
    if (element->next) {
        element->next->prev = element->prev;
    } else {
        m_tail = element->prev;
    }
    emArrayFree(&element->actions);
    // Saved because the entry is deleted first. The release comes last as it may destroy the node,
    // and by then neither the table nor the list refers to the entry.
    EMNode* target = element->target;
    delete element;
    target->release();
}

void EMActionManager::ensureActionCapacity(emActionTargetEntry* element)
{
    // The array is made on first use with room for 4; the fifth action doubles it to 8.
    if (!element->actions) {
        element->actions = emArrayNew(4);
    } else if (element->actions->count == element->actions->capacity) {
        emArrayDoubleCapacity(element->actions);
    }
}

void EMActionManager::addAction(EMAction* action, EMNode* target, bool paused)
{
    if (!action || !target) {
        return;
    }
    emActionTargetEntry* element = find(target);
    if (!element) {
        element = new emActionTargetEntry();
        // The paused argument counts only for a target's first action. An existing entry keeps its
        // state, so an action added to a paused target waits whatever is passed here.
        element->paused = paused;
        target->retain();
        element->target = target;
        element->prev = m_tail;
        if (m_tail) {
            m_tail->next = element;
        } else {
            m_head = element;
        }
        m_tail = element;
        m_targets.emplace(target, element);
    }
    ensureActionCapacity(element);
    emArrayAppendObject(element->actions, action);
    // Sets the start target that removeAction later uses to find the entry. If this happens during
    // the target's own pass, the new action can still be reached in that pass, as the loop reads
    // the count afresh.
    action->startWithTarget(target);
}

void EMActionManager::removeAction(EMAction* action)
{
    if (!action || m_targets.empty()) {
        return;
    }
    // The action is looked up through the target it was started on, so one that was never added is
    // ignored.
    emActionTargetEntry* element = find(action->getStartTarget());
    if (!element || !element->actions) {
        return;
    }
    uint32_t i = emArrayGetIndexOfObject(element->actions, action);
    if (i != UINT_MAX) {
        removeActionAtIndex(i, element);
    }
}

void EMActionManager::removeActionAtIndex(uint32_t index, emActionTargetEntry* element)
{
    EMAction* action = static_cast<EMAction*>(element->actions->items[index]);
    if (action == element->currentAction && !element->currentActionSalvaged) {
        // Removed inside its own step: keep it alive until the step returns.
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    emArrayRemoveObjectAtIndex(element->actions, index, true);
    // The pass goes on with the action that followed the removed one; an index of 0 wraps and
    // the pass's increment brings it back to 0.
    if (element->actionIndex >= index) {
        // With A, B, C and B at index 1 removing itself, the index drops to 0, the loop raises it
        // to 1, and C is next. Outside a pass the value does not matter, as each pass starts from
        // 0.
        element->actionIndex--;
    }
    if (element->actions->count == 0) {
        // update still reads the entry in progress, so it is only marked here and removed when its
        // pass ends.
        if (m_currentTarget == element) {
            m_currentTargetSalvaged = true;
        } else {
            removeTargetElement(element);
        }
    }
}

void EMActionManager::removeAllActionsFromTarget(EMNode* target)
{
    if (!target || m_targets.empty()) {
        return;
    }
    emActionTargetEntry* element = find(target);
    if (!element) {
        return;
    }
    if (element->actions) {
        // The flag test stops a second retain when the running action was already removed in this
        // step; update releases it just once.
        if (element->currentAction && emArrayContainsObject(element->actions, element->currentAction) &&
            !element->currentActionSalvaged) {
            element->currentAction->retain();
            element->currentActionSalvaged = true;
        }
        emArrayRemoveAllObjects(element->actions);
    }
    if (m_currentTarget == element) {
        m_currentTargetSalvaged = true;
    } else {
        removeTargetElement(element);
    }
}

uint32_t EMActionManager::numberOfRunningActionsInTarget(const EMNode* target) const
{
    const emActionTargetEntry* element = find(target);
    return element && element->actions ? element->actions->count : 0;
}

std::vector<EMAction*> EMActionManager::runningActionsOf(const EMNode* target) const
{
    // A snapshot, so later changes to the array don't disturb a caller's loop. The pointers carry
    // no references, so an action removed meanwhile may be gone. Paused actions are included.
    std::vector<EMAction*> out;
    const emActionTargetEntry* element = find(target);
    if (element && element->actions) {
        for (uint32_t i = 0; i < element->actions->count; ++i) {
            out.push_back(static_cast<EMAction*>(element->actions->items[i]));
        }
    }
    return out;
}

EMNodePlace EMActionManager::settledPlaceOf(EMNode* target) const
{
    // Starts from where the node is now and lets each action in turn adjust the place, in the
    // order they were added. The node itself is not moved.
    EMNodePlace place = EMNodePlace::of(target);
    for (EMAction* action : runningActionsOf(target)) {
        action->settle(place, true);
    }
    return place;
}

void EMActionManager::pauseTarget(EMNode* target)
{
    if (emActionTargetEntry* element = find(target)) {
        element->paused = true;
    }
}

void EMActionManager::resumeTarget(EMNode* target)
{
    if (emActionTargetEntry* element = find(target)) {
        element->paused = false;
    }
}

EMSet* EMActionManager::pauseAllRunningActions()
{
    EMSet* paused = new EMSet();
    paused->autorelease();
    for (emActionTargetEntry* element = m_head; element; element = element->next) {
        if (!element->paused) {
            element->paused = true;
            // Only targets paused by this call are collected, so passing the set to resumeTargets
            // leaves those paused earlier as they were.
            paused->addObject(element->target);
        }
    }
    return paused;
}

void EMActionManager::resumeTargets(EMSet* targetsToResume)
{
    if (!targetsToResume) {
        return;
    }
    for (auto it = targetsToResume->begin(); it != targetsToResume->end(); ++it) {
        resumeTarget(static_cast<EMNode*>(*it));
    }
}

void EMActionManager::update(float dt)
{
    // The successor is read only after a record's own pass, so records removed or appended
    // meanwhile are handled; the current record itself is freed only at the end of its pass.
    for (emActionTargetEntry* element = m_head; element;) {
        m_currentTarget = element;
        m_currentTargetSalvaged = false;
        // Records are scattered on the heap: fetch the next one while this one's actions step.
        __builtin_prefetch(element->next);
        // The paused flag is read once per target: if an action pauses its own target, the
        // remaining actions are still stepped in this pass.
        if (!element->paused && element->actions && element->actions->count > 0) {
            for (element->actionIndex = 0; element->actionIndex < element->actions->count; ++element->actionIndex) {
                element->currentAction = static_cast<EMAction*>(element->actions->items[element->actionIndex]);
                if (element->currentAction) {
                    element->currentActionSalvaged = false;
                    element->currentAction->step(dt);
                    if (element->currentActionSalvaged) {
                        // Removed during its own step: give back the removal's reference and ask
                        // it nothing more.
                        element->currentAction->release();
                    } else if (element->currentAction->isDone()) {
                        element->currentAction->stop();
                        EMAction* action = element->currentAction;
                        // Cleared before the removal so that removeActionAtIndex does not take it
                        // for an action inside its step and retain it, a reference nobody would
                        // give back. The removal also relies on stop leaving the start target set.
                        element->currentAction = nullptr;
                        removeAction(action);
                    }
                }
                element->currentAction = nullptr;
            }
        }
        emActionTargetEntry* next = element->next;
        // The count is checked again because an action may have been added after the last one was
        // removed; the entry is then still in use and stays.
        if (m_currentTargetSalvaged && element->actions->count == 0) {
            removeTargetElement(element);
        }
        element = next;
    }
    m_currentTarget = nullptr;
}

NS_EM_END
