// Moves a progress timer's percentage to a value over the duration (experience and loading bars).
// A timer standing full starts again from empty. A target that is not a progress timer is left
// alone. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMProgressTo : public EMActionInterval
{
public:
    static EMProgressTo* create(float duration, float percentage);

    bool initWithDuration(float duration, float percentage);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;

private:
    float m_to = 0.0f;
    float m_from = 0.0f;
};

NS_EM_END
