// Showing and hiding the target as an instant action. Main thread only.
#pragma once

#include "EMActionInstant.h"

NS_EM_BEGIN

class EMShow : public EMActionInstant
{
public:
    static EMShow* create();

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMFiniteTimeAction* reverse() override;
};

class EMHide : public EMActionInstant
{
public:
    static EMHide* create();

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMFiniteTimeAction* reverse() override;
};

NS_EM_END
