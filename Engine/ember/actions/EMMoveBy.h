// Straight moves over time, by a delta or to a position. Moves stack: whatever moved the node since
// the last update (another move, a jump, game code) shifts the rest of the path by the same amount.
// Main thread only.
#pragma once

#include "EMActionInterval.h"
#include "EMGeometry.h"

NS_EM_BEGIN

// The stacking rule shared by every moving action: adds what moved the node since the last
// update to the base, places the node at base + offset and remembers where it put it.
void emStackedMove(EMNode* target, EMCoord& startPosition, EMCoord& previousPosition, const EMCoord& offset);
// Where the stacking rule puts a node standing at CURRENT once the offset is OFFSET.
EMCoord emStackedEnd(const EMCoord& current, const EMCoord& startPosition, const EMCoord& previousPosition,
                     const EMCoord& offset);

class EMMoveBy : public EMActionInterval
{
public:
    static EMMoveBy* create(float duration, const EMCoord& delta);

    bool initWithDuration(float duration, const EMCoord& delta);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

protected:
    EMCoord m_positionDelta;
    EMCoord m_startPosition;
    EMCoord m_previousPosition;
};

class EMMoveTo : public EMMoveBy
{
public:
    static EMMoveTo* create(float duration, const EMCoord& position);

    bool initWithDuration(float duration, const EMCoord& position);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    unsigned settle(EMNodePlace& place, bool started) const override;

private:
    EMCoord m_endPosition;
};

NS_EM_END
