/*
 * Routes keyboard input to one delegate at a time and keyboard notifications to all listed ones.
 * Delegates enter and leave the list through the EMIMEDelegate constructor and destructor, and
 * their attach and detach calls end here. The holder changes only after the delegates concerned
 * agree through their can... methods; the did... calls follow the change. Text and backspaces with
 * no holder are dropped.
 */
#include "EMTextInputDispatcher.h"

#include <algorithm>
#include <vector>

NS_EM_BEGIN

EMIMEDelegate::EMIMEDelegate()
{
    EMTextInputDispatcher::sharedDispatcher()->addDelegate(this);
}

// The derived part is already destroyed here, so removal must not call back into the delegate: it
// only clears the holder and the list entry, without asking canDetachWithIME or announcing
// didDetachWithIME.
EMIMEDelegate::~EMIMEDelegate()
{
    EMTextInputDispatcher::sharedDispatcher()->removeDelegate(this);
}

bool EMIMEDelegate::attachWithIME()
{
    return EMTextInputDispatcher::sharedDispatcher()->attachDelegateWithIME(this);
}

bool EMIMEDelegate::detachWithIME()
{
    return EMTextInputDispatcher::sharedDispatcher()->detachDelegateWithIME(this);
}

EMTextInputDispatcher* EMTextInputDispatcher::sharedDispatcher()
{
    // Made inside the first delegate's construction, so it outlives every delegate at exit.
    static EMTextInputDispatcher dispatcher;
    return &dispatcher;
}

bool EMTextInputDispatcher::isListed(EMIMEDelegate* delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void EMTextInputDispatcher::addDelegate(EMIMEDelegate* delegate)
{
    if (!delegate || isListed(delegate)) {
        return;
    }
    m_delegates.push_front(delegate);
}

void EMTextInputDispatcher::removeDelegate(EMIMEDelegate* delegate)
{
    if (!delegate || !isListed(delegate)) {
        return;
    }
    if (m_holder == delegate) {
        m_holder = nullptr;
    }
    m_delegates.remove(delegate);
}

bool EMTextInputDispatcher::attachDelegateWithIME(EMIMEDelegate* delegate)
{
    // The list is searched by address alone, so a pointer that is not listed is turned away
    // without being dereferenced.
    if (!delegate || !isListed(delegate)) {
        return false;
    }
    if (m_holder) {
        EMIMEDelegate* holder = m_holder;
        // Both sides are asked before anything changes, so a refusal from either leaves the old
        // holder in place.
        if (!holder->canDetachWithIME() || !delegate->canAttachWithIME()) {
            return false;
        }
        // Cleared before the callback, so a holder reading getIMEHolder in didDetachWithIME no
        // longer finds itself there.
        m_holder = nullptr;
        holder->didDetachWithIME();
    } else if (!delegate->canAttachWithIME()) {
        return false;
    }
    m_holder = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool EMTextInputDispatcher::detachDelegateWithIME(EMIMEDelegate* delegate)
{
    if (!delegate || m_holder != delegate || !delegate->canDetachWithIME()) {
        return false;
    }
    m_holder = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void EMTextInputDispatcher::dispatchInsertText(const char* text, int length)
{
    if (!text || !m_holder || length <= 0) {
        return;
    }
    m_holder->insertText(text, length);
}

void EMTextInputDispatcher::dispatchDeleteBackward()
{
    if (m_holder) {
        m_holder->deleteBackward();
    }
}

// Delegates are called newest first, and one added during the walk is not notified. All get the
// same info object, so a change made by one is seen by the next.
template <typename F> void EMTextInputDispatcher::notifyAll(F call)
{
    // A snapshot, so a delegate that leaves the list while notified does not break the walk;
    // delegates removed meanwhile are skipped.
    std::vector<EMIMEDelegate*> snapshot(m_delegates.begin(), m_delegates.end());
    for (EMIMEDelegate* delegate : snapshot) {
        if (isListed(delegate)) {
            call(delegate);
        }
    }
}

void EMTextInputDispatcher::dispatchKeyboardWillShow(EMKeyboardNotificationInfo& info)
{
    notifyAll([&](EMIMEDelegate* d) { d->keyboardWillShow(info); });
}

void EMTextInputDispatcher::dispatchKeyboardDidShow(EMKeyboardNotificationInfo& info)
{
    notifyAll([&](EMIMEDelegate* d) { d->keyboardDidShow(info); });
}

void EMTextInputDispatcher::dispatchKeyboardWillHide(EMKeyboardNotificationInfo& info)
{
    notifyAll([&](EMIMEDelegate* d) { d->keyboardWillHide(info); });
}

void EMTextInputDispatcher::dispatchKeyboardDidHide(EMKeyboardNotificationInfo& info)
{
    notifyAll([&](EMIMEDelegate* d) { d->keyboardDidHide(info); });
}

NS_EM_END
