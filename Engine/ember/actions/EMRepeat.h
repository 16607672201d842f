// Repetition: an action run a given number of times, or for ever. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMRepeat : public EMActionInterval
{
public:
    // count at least 1.
    static EMRepeat* create(EMFiniteTimeAction* action, unsigned int count);

    bool initWithAction(EMFiniteTimeAction* action, unsigned int count);
    ~EMRepeat() override;

    EMFiniteTimeAction* getInnerAction() const { return m_innerAction; }

    EMObject* copyWithZone(EMCopyContext* context) override;
    bool isDone() override;
    void startWithTarget(EMNode* target) override;
    void stop() override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

private:
    uint32_t m_times = 0;
    uint32_t m_total = 0;
    float m_nextDt = 0.0f;
    bool m_actionInstant = false;
    EMFiniteTimeAction* m_innerAction = nullptr;
};

// Restarts its inner action whenever it finishes and never ends by itself; the only composite
// that steps its inner action, so the time past the end of a cycle carries into the next.
class EMRepeatForever : public EMActionInterval
{
public:
    static EMRepeatForever* create(EMActionInterval* action);

    bool initWithAction(EMActionInterval* action);
    ~EMRepeatForever() override;

    EMActionInterval* getInnerAction() const { return m_innerAction; }

    EMObject* copyWithZone(EMCopyContext* context) override;
    bool isDone() override { return false; }
    void startWithTarget(EMNode* target) override;
    void step(float dt) override;
    // Stopping it leaves the inner action as it is.
    void stop() override { EMAction::stop(); }
    void update(float t) override {}
    unsigned settle(EMNodePlace& place, bool started) const override;
    EMActionInterval* reverse() override;

private:
    EMActionInterval* m_innerAction = nullptr;
    // Where the target stood when the loop began.
    EMNodePlace m_base;
};

NS_EM_END
