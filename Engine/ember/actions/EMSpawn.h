// Actions in parallel: the shorter of a pair is lengthened with a delay so both end together.
// Larger spawns nest to the left like sequences. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMArray;

class EMSpawn : public EMActionInterval
{
public:
    // Both non-null.
    static EMSpawn* createPair(EMFiniteTimeAction* one, EMFiniteTimeAction* two);
    // The list ends with null; null when the first action is null.
    static EMFiniteTimeAction* create(EMFiniteTimeAction* first, ...);
    // Null for an empty (or null) array.
    static EMFiniteTimeAction* createFromArray(EMArray* actions);

    bool initWithPair(EMFiniteTimeAction* one, EMFiniteTimeAction* two);
    ~EMSpawn() override;

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void stop() override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

private:
    EMFiniteTimeAction* m_one = nullptr;
    EMFiniteTimeAction* m_two = nullptr;
    // Instant actions side by side would otherwise run at both of the spawn's updates (t = 0 and
    // t = 1); each runs once, at the first update after a start.
    bool m_instantsRun = false;
    bool m_oneInstant = false;
    bool m_twoInstant = false;
};

NS_EM_END
