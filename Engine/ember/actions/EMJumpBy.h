// Jumps over time: parabolic hops of a given height along a straight path, by a delta or to a
// position. They stack with the other moving actions. Main thread only.
#pragma once

#include "EMActionInterval.h"
#include "EMGeometry.h"

NS_EM_BEGIN

class EMJumpBy : public EMActionInterval
{
public:
    static EMJumpBy* create(float duration, const EMCoord& delta, float height, unsigned int jumps);

    bool initWithDuration(float duration, const EMCoord& delta, float height, unsigned int jumps);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

protected:
    EMCoord m_startPosition;
    EMCoord m_delta;
    float m_height = 0.0f;
    uint32_t m_jumps = 0;
    EMCoord m_previousPosition;
};

// The end position has a field of its own, so a second start computes its delta from the end
// position again rather than from the delta of the first run.
class EMJumpTo : public EMJumpBy
{
public:
    static EMJumpTo* create(float duration, const EMCoord& position, float height, unsigned int jumps);

    bool initWithDuration(float duration, const EMCoord& position, float height, unsigned int jumps);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    unsigned settle(EMNodePlace& place, bool started) const override;

private:
    EMCoord m_endPosition;
};

NS_EM_END
