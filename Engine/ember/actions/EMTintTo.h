// Colour over time, towards a colour, for a target with colour support (others are left alone).
// Main thread only.
#pragma once

#include "EMActionInterval.h"
#include "EMRGBAProtocol.h"

NS_EM_BEGIN

class EMTintTo : public EMActionInterval
{
public:
    static EMTintTo* create(float duration, unsigned char red, unsigned char green, unsigned char blue);

    bool initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;

private:
    emRgb8 m_to = {0, 0, 0};
    emRgb8 m_from = {0, 0, 0};
};

NS_EM_END
