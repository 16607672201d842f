// Base of the actions that take no time: they do their work in one update and are done.
// Main thread only.
#pragma once

#include "EMAction.h"

NS_EM_BEGIN

class EMActionInstant : public EMFiniteTimeAction
{
public:
    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override {}
    bool isDone() override { return true; }
    // Whatever the delta: the work happens on the first pass after the start.
    void step(float dt) override;
    // Runs the same work again.
    EMFiniteTimeAction* reverse() override;
};

NS_EM_END
