// Keeps the running actions of every target node and steps them once per frame; the director
// schedules its update before every other per-frame update. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "EMAction.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMAction;
class EMNode;
class EMSet;
struct emArray;

// One node's running actions.
struct emActionTargetEntry {
    // In the order they were added; the array holds one reference to each.
    emArray* actions = nullptr;
    // Retained while the record exists.
    EMNode* target = nullptr;
    // The action being stepped during the pass.
    uint32_t actionIndex = 0;
    EMAction* currentAction = nullptr;
    // The current action was removed during its own step; the manager holds an extra reference
    // until the step returns.
    bool currentActionSalvaged = false;
    bool paused = false;
    // Insertion order, the order of the per-frame pass.
    emActionTargetEntry* prev = nullptr;
    emActionTargetEntry* next = nullptr;
};

class EMActionManager : public EMObject
{
public:
    EMActionManager() {}
    ~EMActionManager() override;

    // Files the action under the target and starts it. A target that already has actions keeps
    // its paused state. Both must be non-null and the action not already running.
    void addAction(EMAction* action, EMNode* target, bool paused);
    void removeAction(EMAction* action);
    void removeActionAtIndex(uint32_t index, emActionTargetEntry* element);
    void removeAllActionsFromTarget(EMNode* target);
    void removeAllActions();
    void removeTargetElement(emActionTargetEntry* element);
    void ensureActionCapacity(emActionTargetEntry* element);

    void pauseTarget(EMNode* target);
    void resumeTarget(EMNode* target);
    uint32_t numberOfRunningActionsInTarget(const EMNode* target) const;
    // The target's running actions in the order they were added (not retained).
    std::vector<EMAction*> runningActionsOf(const EMNode* target) const;
    // Where the target's running actions leave it when they end, each settled in turn from where
    // it stands now (one that never ends: its parts where it began); the target is not changed.
    EMNodePlace settledPlaceOf(EMNode* target) const;
    // The autoreleased set of the targets it paused (not those paused before).
    EMSet* pauseAllRunningActions();
    void resumeTargets(EMSet* targetsToResume);

    // The per-frame pass.
    void update(float dt) override;

private:
    emActionTargetEntry* find(const EMNode* target) const;

    // Keyed by the full target address.
    std::unordered_map<const EMNode*, emActionTargetEntry*> m_targets;
    emActionTargetEntry* m_head = nullptr;
    emActionTargetEntry* m_tail = nullptr;
    emActionTargetEntry* m_currentTarget = nullptr;
    bool m_currentTargetSalvaged = false;
};

NS_EM_END
