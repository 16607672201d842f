// Eases: an ease wraps one interval action and re-times it, running for the inner action's
// duration and passing it a reshaped time f(t) at each update. The linear base and the stock
// exponential, sine, elastic, bounce and back curves, each as In, Out and InOut. Main thread only.
#pragma once

#include "EMActionInterval.h"

NS_EM_BEGIN

class EMActionEase : public EMActionInterval
{
public:
    // Null when the inner action is null.
    static EMActionEase* create(EMActionInterval* action);

    // Takes the inner action's duration and retains it; the inner action is only ever updated,
    // never stepped, so its own elapsed time stays 0.
    bool initWithAction(EMActionInterval* action);
    ~EMActionEase() override;

    EMObject* copyWithZone(EMCopyContext* context) override;
    void startWithTarget(EMNode* target) override;
    void stop() override;
    void update(float t) override;
    unsigned settle(EMNodePlace& place, bool started) const override;
    // Null when the inner action has no reverse (for every ease).
    EMActionInterval* reverse() override;
    virtual EMActionInterval* getInnerAction();

protected:
    EMActionInterval* m_pInner = nullptr;
};

// Base of the elastic eases; never created by itself.
class EMEaseElastic : public EMActionEase
{
public:
    using EMActionEase::initWithAction;
    bool initWithAction(EMActionInterval* action, float period);

    float getPeriod() const { return m_period; }
    void setPeriod(float period) { m_period = period; }

protected:
    float m_period = 0.3f;
};

// Base of the bounce eases; never created by itself.
class EMEaseBounce : public EMActionEase
{
public:
    static float bounceTime(float t);
};

class EMEaseExponentialIn : public EMActionEase
{
public:
    static EMEaseExponentialIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseExponentialOut : public EMActionEase
{
public:
    static EMEaseExponentialOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseExponentialInOut : public EMActionEase
{
public:
    static EMEaseExponentialInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseSineIn : public EMActionEase
{
public:
    static EMEaseSineIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseSineOut : public EMActionEase
{
public:
    static EMEaseSineOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseSineInOut : public EMActionEase
{
public:
    static EMEaseSineInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseElasticIn : public EMEaseElastic
{
public:
    static EMEaseElasticIn* create(EMActionInterval* action, float period);
    // Period 0.3.
    static EMEaseElasticIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseElasticOut : public EMEaseElastic
{
public:
    static EMEaseElasticOut* create(EMActionInterval* action, float period);
    // Period 0.3.
    static EMEaseElasticOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseElasticInOut : public EMEaseElastic
{
public:
    static EMEaseElasticInOut* create(EMActionInterval* action, float period);
    // Period 0.3.
    static EMEaseElasticInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseBounceIn : public EMEaseBounce
{
public:
    static EMEaseBounceIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseBounceOut : public EMEaseBounce
{
public:
    static EMEaseBounceOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseBounceInOut : public EMEaseBounce
{
public:
    static EMEaseBounceInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseBackIn : public EMActionEase
{
public:
    static EMEaseBackIn* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseBackOut : public EMActionEase
{
public:
    static EMEaseBackOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

class EMEaseBackInOut : public EMActionEase
{
public:
    static EMEaseBackInOut* create(EMActionInterval* action);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override;
    EMActionInterval* reverse() override;
};

NS_EM_END
