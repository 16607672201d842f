// Opacity over time for a target with colour support (others are left alone): fade in, fade out
// and fade to a value. Only the target's own opacity changes; the tree fades change whole subtrees.
// Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMFadeIn : public EMActionInterval
{
public:
    static EMFadeIn* create(float duration);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMFadeOut : public EMActionInterval
{
public:
    static EMFadeOut* create(float duration);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMFadeTo : public EMActionInterval
{
public:
    static EMFadeTo* create(float duration, unsigned char opacity);

    bool initWithDuration(float duration, unsigned char opacity);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;

private:
    unsigned char m_toOpacity = 0;
    unsigned char m_fromOpacity = 0;
};

NS_EM_END
