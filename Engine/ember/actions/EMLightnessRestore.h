// Brings a sprite's lightness offset back to 0 over the duration (a brightened sprite returns to
// its normal look). Any other target is left alone. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMLightnessRestore : public EMActionInterval
{
public:
    static EMLightnessRestore* create(float duration);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;

private:
    float m_startLightness = 0.0f;
};

NS_EM_END
