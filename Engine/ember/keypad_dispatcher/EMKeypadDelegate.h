// Objects that want the back and menu keys implement EMKeypadDelegate; the dispatcher keeps one
// EMKeypadHandler per registration, holding the delegate's object. Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMKeypadDelegate
{
public:
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class EMKeypadHandler : public EMObject
{
public:
    ~EMKeypadHandler() override;

    // Autoreleased, or null when the initialiser refuses.
    static EMKeypadHandler* create(EMKeypadDelegate* delegate);
    virtual bool initWithDelegate(EMKeypadDelegate* delegate);

    EMKeypadDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(EMKeypadDelegate* delegate);

protected:
    EMKeypadHandler() = default;

    EMKeypadDelegate* m_pDelegate = nullptr;

private:
    EMObject* m_pDelegateObject = nullptr;
};

NS_EM_END
