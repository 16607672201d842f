// Scaling over time, to a scale or by a factor. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMScaleTo : public EMActionInterval
{
public:
    static EMScaleTo* create(float duration, float scale);
    static EMScaleTo* create(float duration, float scaleX, float scaleY);

    // EMScaleBy inherits this and passes its factors through the same parameters.
    bool initWithDuration(float duration, float scaleX, float scaleY);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;

protected:
    // The start scales and deltas are rewritten by each start and are not set by initWithDuration.
    float m_startScaleX = 0.0f;
    float m_startScaleY = 0.0f;
    float m_endScaleX = 0.0f;
    float m_endScaleY = 0.0f;
    // The full change over the run: end - start in EMScaleTo, start * factor - start in EMScaleBy.
    float m_deltaX = 0.0f;
    float m_deltaY = 0.0f;
};

// The end scale fields hold the factors.
class EMScaleBy : public EMScaleTo
{
public:
    static EMScaleBy* create(float duration, float factor);
    static EMScaleBy* create(float duration, float factorX, float factorY);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    // Overridden because before a start the factors must multiply the place's scale, not replace
    // it.
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;
};

NS_EM_END
