// One action after another: the most used composite. A sequence of more than two actions nests to
// the left (((a then b) then c)). Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMArray;

class EMSequence : public EMActionInterval
{
public:
    // Both non-null; the duration is the sum of theirs.
    static EMSequence* createPair(EMFiniteTimeAction* first, EMFiniteTimeAction* second);
    // The list ends with null; null when the first action is null. A single action is paired with
    // an ExtraAction so it still lasts exactly its own length.
    static EMFiniteTimeAction* create(EMFiniteTimeAction* first, ...);
    // Null for an empty (or null) array.
    static EMFiniteTimeAction* createFromArray(EMArray* actions);

    bool initWithTwoActions(EMFiniteTimeAction* first, EMFiniteTimeAction* second);
    ~EMSequence() override;

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void stop() override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

private:
    EMFiniteTimeAction* m_actions[2] = {nullptr, nullptr};
    float m_split = 0.0f;
    int32_t m_last = -1;
};

NS_EM_END
