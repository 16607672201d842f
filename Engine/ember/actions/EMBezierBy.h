// A move along a cubic Bezier curve relative to where the action starts; stacks with the other
// moving actions. Main thread only.
#pragma once

#include "EMActionInterval.h"
#include "EMGeometry.h"

NS_EM_BEGIN

// All three points relative to the position where the action starts.
struct emBezierPath
{
    EMCoord endPosition;
    EMCoord controlPoint1;
    EMCoord controlPoint2;
};

class EMBezierBy : public EMActionInterval
{
public:
    static EMBezierBy* create(float duration, const emBezierPath& path);

    bool initWithDuration(float duration, const emBezierPath& path);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

private:
    emBezierPath m_path;
    EMCoord m_startPosition;
    EMCoord m_previousPosition;
};

NS_EM_END
