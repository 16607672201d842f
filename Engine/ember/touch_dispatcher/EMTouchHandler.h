// A registration with the touch dispatcher: the delegate (its object retained while registered) and
// its priority; the targeted form adds the swallow flag and the touches it has claimed.
// Main thread only.
#pragma once

#include "EMObject.h"
#include "EMTouchDelegate.h"

NS_EM_BEGIN

class EMSet;

class EMTouchHandler : public EMObject
{
public:
    ~EMTouchHandler() override;

    virtual bool initWithDelegate(EMTouchDelegate* delegate, int32_t priority);

    EMTouchDelegate* getDelegate() const { return m_pDelegate; }
    int32_t getPriority() const { return m_nPriority; }
    void setPriority(int32_t priority) { m_nPriority = priority; }
    int32_t getEnabledSelectors() const { return m_nEnabledSelectors; }

protected:
    EMTouchHandler() = default;

    EMTouchDelegate* m_pDelegate = nullptr;
    int32_t m_nPriority = 0;
    int32_t m_nEnabledSelectors = 0;

private:
    // The delegate's object part, held for as long as the registration lives.
    EMObject* m_pDelegateObject = nullptr;
};

class EMStandardTouchHandler : public EMTouchHandler
{
public:
    static EMStandardTouchHandler* create(EMTouchDelegate* delegate, int32_t priority);
};

class EMTargetedTouchHandler : public EMTouchHandler
{
public:
    ~EMTargetedTouchHandler() override;

    static EMTargetedTouchHandler* create(EMTouchDelegate* delegate, int32_t priority, bool swallow);
    bool initWithDelegate(EMTouchDelegate* delegate, int32_t priority, bool swallow);

    bool isSwallowing() const { return m_bSwallowsTouches; }
    void setSwallowing(bool swallow) { m_bSwallowsTouches = swallow; }
    EMSet* getClaimedSet() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches = false;
    EMSet* m_pClaimedTouches = nullptr;
};

NS_EM_END
