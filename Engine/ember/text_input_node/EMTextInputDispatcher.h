// The one process-wide text-input dispatcher: the list of IME delegates (not owned, newest first),
// the delegate holding the IME, and the entry points the platform view feeds with typed text,
// backspaces and keyboard notifications. Main thread only.
#pragma once

#include <list>

#include "EMIMEDelegate.h"

NS_EM_BEGIN

class EMTextInputDispatcher
{
public:
    static EMTextInputDispatcher* sharedDispatcher();

    void addDelegate(EMIMEDelegate* delegate);
    void removeDelegate(EMIMEDelegate* delegate);
    bool attachDelegateWithIME(EMIMEDelegate* delegate);
    bool detachDelegateWithIME(EMIMEDelegate* delegate);

    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();
    void dispatchKeyboardWillShow(EMKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(EMKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(EMKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(EMKeyboardNotificationInfo& info);

    EMIMEDelegate* getIMEHolder() const { return m_holder; }
    bool isListed(EMIMEDelegate* delegate) const;

private:
    EMTextInputDispatcher() {}
    template <typename F> void notifyAll(F call);

    std::list<EMIMEDelegate*> m_delegates;
    EMIMEDelegate* m_holder = nullptr;
};

NS_EM_END
