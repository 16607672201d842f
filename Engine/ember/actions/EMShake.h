// Jitters the target around where it stood when the shake started, with a jitter that grows from
// nothing to the full strength over the action's time; the node is put back when the shake ends.
// The battle shakes its layer with it. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMShake : public EMActionInterval
{
public:
    static EMShake* create(float duration, float strength);
    static EMShake* create(float duration, float strengthX, float strengthY);

    bool initWithDuration(float duration, float strengthX, float strengthY);

    // A copy shakes like the original (duration and both strengths).
    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    // Puts the node back. Removing the action without a stop leaves the node where the last
    // update put it.
    void stop() override;

private:
    float m_startX = 0.0f;
    float m_startY = 0.0f;
    float m_strengthX = 0.0f;
    float m_strengthY = 0.0f;
};

NS_EM_END
