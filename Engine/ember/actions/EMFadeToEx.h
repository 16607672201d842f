// Fades of a whole subtree: the opacity of the target and of every descendant with colour support
// is set to one value, so a panel with labels, sprites and buttons fades as one. Nothing is
// restored when they stop. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

// From the target's own opacity at the start (0 when it has no colour support) to a value.
class EMFadeToEx : public EMActionInterval
{
public:
    static EMFadeToEx* create(float duration, unsigned char opacity);

    bool initWithDuration(float duration, unsigned char opacity);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void update(float t) override;

private:
    unsigned char m_toOpacity = 0;
    unsigned char m_fromOpacity = 0;
};

// 0 to 255, whatever the opacity was.
class EMFadeInEx : public EMActionInterval
{
public:
    static EMFadeInEx* create(float duration);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

// 255 to 0, whatever the opacity was.
class EMFadeOutEx : public EMActionInterval
{
public:
    static EMFadeOutEx* create(float duration);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

NS_EM_END
