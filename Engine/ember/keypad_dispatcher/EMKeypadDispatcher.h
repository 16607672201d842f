// The director's keypad dispatcher: the registrations of objects that want hardware-key events. This
// platform has no such keys, so nothing is ever delivered; it only keeps the list. Adding a delegate
// twice registers it twice. Main thread only.
#pragma once

#include "EMKeypadDelegate.h"

NS_EM_BEGIN

class EMArray;

class EMKeypadDispatcher : public EMObject
{
public:
    EMKeypadDispatcher();
    ~EMKeypadDispatcher() override;

    void addDelegate(EMKeypadDelegate* delegate);
    void removeDelegate(EMKeypadDelegate* delegate);
    void forceAddDelegate(EMKeypadDelegate* delegate);
    void forceRemoveDelegate(EMKeypadDelegate* delegate);

    // The number of registrations of a delegate (null: of all).
    uint32_t countOf(EMKeypadDelegate* delegate) const;

protected:
    EMArray* m_pDelegates = nullptr;
};

NS_EM_END
