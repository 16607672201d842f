// Blinking: the target is hidden in the first half and shown in the second half of each blink;
// stopping puts back the visibility it found. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMBlink : public EMActionInterval
{
public:
    static EMBlink* create(float duration, unsigned int blinks);

    bool initWithDuration(float duration, unsigned int blinks);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void stop() override;
    void update(float t) override;
    EMActionInterval* reverse() override;

private:
    uint32_t m_times = 0;
    bool m_originalState = false;
};

NS_EM_END
