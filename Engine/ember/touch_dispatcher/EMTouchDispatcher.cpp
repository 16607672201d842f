/*
 * Delivers each touch set from touchesBegan, touchesMoved, touchesEnded or touchesCancelled
 * through touches, which walks the targeted list and then the standard one. While it runs,
 * m_bLocked makes registration calls work on two queues and a quit flag instead of the lists, and
 * touches applies these at its end: removals, additions, then a full clear. A targeted handler's
 * claimed set outlives the dispatch and links a began to the later phases of the same touch. init
 * must run first, since the lists are null and dispatching is off until then.
 */
#include "EMTouchDispatcher.h"

#include "EMArray.h"
#include "EMSet.h"
#include "EMTouch.h"
#include "EMTouchHandler.h"
#include "emArrayStorage.h"

NS_EM_BEGIN

EMTouchDispatcher::~EMTouchDispatcher()
{
    EM_SAFE_RELEASE(m_pTargetedHandlers);
    EM_SAFE_RELEASE(m_pStandardHandlers);
    EM_SAFE_RELEASE(m_pHandlersToAdd);
    if (m_pHandlersToRemove) {
        emCArrayFree(m_pHandlersToRemove);
        m_pHandlersToRemove = nullptr;
    }
}

// Drops what an earlier call built, so it can run again; registrations and queued changes from
// before are lost.
bool EMTouchDispatcher::init()
{
    EM_SAFE_RELEASE(m_pTargetedHandlers);
    EM_SAFE_RELEASE(m_pStandardHandlers);
    EM_SAFE_RELEASE(m_pHandlersToAdd);
    if (m_pHandlersToRemove) {
        emCArrayFree(m_pHandlersToRemove);
    }
    m_bDispatchEvents = true;
    m_pTargetedHandlers = new EMArray();
    m_pTargetedHandlers->initWithCapacity(8);
    m_pStandardHandlers = new EMArray();
    m_pStandardHandlers->initWithCapacity(4);
    m_pHandlersToAdd = new EMArray();
    m_pHandlersToAdd->initWithCapacity(8);
    m_pHandlersToRemove = emCArrayNew(8);
    m_bToRemove = false;
    m_bToAdd = false;
    m_bToQuit = false;
    m_bLocked = false;
    return true;
}

// Keeps the list in ascending priority by counting the handlers with a strictly lower one and
// inserting at that index. With priorities 0, 5, 5 in the list, a new 5 gets index 1 and goes
// ahead of both older ones. The duplicate check covers only the list passed in, so one delegate
// can hold both a targeted and a standard registration.
void EMTouchDispatcher::forceAddHandler(EMTouchHandler* handler, EMArray* array)
{
    uint32_t u = 0;
    for (uint32_t i = 0; i < array->count(); ++i) {
        EMTouchHandler* h = static_cast<EMTouchHandler*>(array->objectAtIndex(i));
        if (!h) {
            break;
        }
        if (h->getPriority() < handler->getPriority()) {
            ++u;
        }
        // A second registration of the same delegate is ignored; the first one stays.
        if (h->getDelegate() == handler->getDelegate()) {
            return;
        }
    }
    array->insertObject(handler, u);
}

void EMTouchDispatcher::addStandardDelegate(EMTouchDelegate* delegate, int32_t priority)
{
    if (!delegate || !m_pStandardHandlers) {
        return;
    }
    EMTouchHandler* handler = EMStandardTouchHandler::create(delegate, priority);
    if (!m_bLocked) {
        forceAddHandler(handler, m_pStandardHandlers);
        return;
    }
    // Taking back a removal queued in this dispatch keeps the earlier registration as it was.
    if (emCArrayContainsValue(m_pHandlersToRemove, delegate)) {
        emCArrayRemoveValue(m_pHandlersToRemove, delegate);
        return;
    }
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void EMTouchDispatcher::addTargetedDelegate(EMTouchDelegate* delegate, int32_t priority, bool swallowsTouches)
{
    if (!delegate || !m_pTargetedHandlers) {
        return;
    }
    EMTouchHandler* handler = EMTargetedTouchHandler::create(delegate, priority, swallowsTouches);
    if (!m_bLocked) {
        forceAddHandler(handler, m_pTargetedHandlers);
        return;
    }
    // As in addStandardDelegate, cancelling the queued removal discards the new handler, and with
    // it the priority and swallow setting passed in.
    if (emCArrayContainsValue(m_pHandlersToRemove, delegate)) {
        emCArrayRemoveValue(m_pHandlersToRemove, delegate);
        return;
    }
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

// Removes at most one handler from each list, which is enough because forceAddHandler admits a
// delegate once per list. The inner break also means the index is not used again after the removal
// shifts the rest.
void EMTouchDispatcher::forceRemoveDelegate(EMTouchDelegate* delegate)
{
    for (EMArray* list : { m_pStandardHandlers, m_pTargetedHandlers }) {
        for (uint32_t i = 0; i < list->count(); ++i) {
            EMTouchHandler* h = static_cast<EMTouchHandler*>(list->objectAtIndex(i));
            if (h && h->getDelegate() == delegate) {
                list->removeObjectAtIndex(i);
                break;
            }
        }
    }
}

void EMTouchDispatcher::removeDelegate(EMTouchDelegate* delegate)
{
    if (!delegate || !m_pStandardHandlers) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // A registration queued in this dispatch is simply dropped.
    if (EMTouchHandler* handler = findHandler(m_pHandlersToAdd, delegate)) {
        m_pHandlersToAdd->removeObject(handler);
        return;
    }
    // The pointer is queued without looking for a registration; if neither list has one,
    // forceRemoveDelegate later finds nothing to do. Until then a registered delegate still
    // receives the rest of this dispatch.
    emCArrayAppendValue(m_pHandlersToRemove, delegate);
    m_bToRemove = true;
}

void EMTouchDispatcher::removeAllDelegates()
{
    if (!m_pStandardHandlers) {
        return;
    }
    if (!m_bLocked) {
        m_pStandardHandlers->removeAllObjects();
        m_pTargetedHandlers->removeAllObjects();
    } else {
        // Handlers stay listed, and go on receiving the current touches, until touches reaches its
        // last step.
        m_bToQuit = true;
    }
}

EMTouchHandler* EMTouchDispatcher::findHandler(EMTouchDelegate* delegate)
{
    if (!m_pStandardHandlers) {
        return nullptr;
    }
    // The targeted list is searched first, so a delegate in both lists yields its targeted
    // handler.
    if (EMTouchHandler* h = findHandler(m_pTargetedHandlers, delegate)) {
        return h;
    }
    return findHandler(m_pStandardHandlers, delegate);
}

EMTouchHandler* EMTouchDispatcher::findHandler(EMArray* array, EMTouchDelegate* delegate)
{
    for (uint32_t i = 0; i < array->count(); ++i) {
        EMTouchHandler* h = static_cast<EMTouchHandler*>(array->objectAtIndex(i));
        if (h && h->getDelegate() == delegate) {
            return h;
        }
    }
    return nullptr;
}

void EMTouchDispatcher::touches(EMSet* touches, EMEvent* event, uint32_t index)
{
    if (!touches || index >= emTouchMax || !m_pStandardHandlers) {
        return;
    }
    // From here until the unlock, add and remove calls made by callbacks leave both lists alone,
    // so the counts below and the loop indices stay valid.
    m_bLocked = true;
    const int32_t type = m_sHandlerHelperData[index];
    const uint32_t targetedCount = m_pTargetedHandlers->count();
    const uint32_t standardCount = m_pStandardHandlers->count();
    // A copy is needed only when swallowing must hide touches from standard handlers: the loop
    // below walks the caller's set while removals go to the copy. With touches A and B and A
    // swallowed, standard handlers get a set holding only B; if both are swallowed, they are not
    // called.
    const bool needsMutableSet = targetedCount > 0 && standardCount > 0;
    EMSet* mutableTouches = needsMutableSet ? touches->copy() : touches;

    if (targetedCount > 0) {
        for (EMObject* object : *touches) {
            EMTouch* touch = static_cast<EMTouch*>(object);
            for (uint32_t i = 0; i < m_pTargetedHandlers->count(); ++i) {
                EMTargetedTouchHandler* handler = static_cast<EMTargetedTouchHandler*>(m_pTargetedHandlers->objectAtIndex(i));
                if (!handler) {
                    break;
                }
                EMTouchDelegate* delegate = handler->getDelegate();
                EMSet* claimed = handler->getClaimedSet();
                bool claimedNow = false;
                // Only a began can create a claim. A handler whose delegate answers false gains
                // none, so the later phases of that touch pass it by.
                if (type == emTouchBegan) {
                    claimedNow = delegate->emTouchBegan(touch, event);
                    if (claimedNow && !claimed->containsObject(touch)) {
                        claimed->addObject(touch);
                    }
                } else if (claimed->containsObject(touch)) {
                    claimedNow = true;
                    // The touch stays alive through the callback even when it leaves the set.
                    touch->retain();
                    if (type == emTouchMoved) {
                        delegate->emTouchMoved(touch, event);
                    } else if (type == emTouchEnded) {
                        delegate->emTouchEnded(touch, event);
                        // Dropped after the callback, so the claim is still in place while the
                        // delegate runs.
                        claimed->removeObject(touch);
                    } else {
                        delegate->emTouchCancelled(touch, event);
                        claimed->removeObject(touch);
                    }
                    touch->release();
                }
                // claimedNow is also true for the later phases of a claimed touch, so swallowing
                // hides those as well, both from the remaining targeted handlers and from the
                // standard ones.
                if (claimedNow && handler->isSwallowing()) {
                    // Without a copy, mutableTouches is the caller's own set, which is being
                    // iterated and must keep its touches.
                    if (needsMutableSet) {
                        mutableTouches->removeObject(touch);
                    }
                    break;
                }
            }
        }
    }

    if (standardCount > 0 && mutableTouches->count() > 0) {
        for (uint32_t i = 0; i < m_pStandardHandlers->count(); ++i) {
            EMStandardTouchHandler* handler = static_cast<EMStandardTouchHandler*>(m_pStandardHandlers->objectAtIndex(i));
            if (!handler) {
                break;
            }
            EMTouchDelegate* delegate = handler->getDelegate();
            switch (type) {
            case emTouchBegan:
                delegate->emTouchesBegan(mutableTouches, event);
                break;
            case emTouchMoved:
                delegate->emTouchesMoved(mutableTouches, event);
                break;
            case emTouchEnded:
                delegate->emTouchesEnded(mutableTouches, event);
                break;
            default:
                delegate->emTouchesCancelled(mutableTouches, event);
                break;
            }
        }
    }

    if (needsMutableSet) {
        mutableTouches->release();
    }
    m_bLocked = false;

    if (m_bToRemove) {
        m_bToRemove = false;
        for (uint32_t i = 0; i < m_pHandlersToRemove->count; ++i) {
            forceRemoveDelegate(static_cast<EMTouchDelegate*>(m_pHandlersToRemove->items[i]));
        }
        emCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (uint32_t i = 0; i < m_pHandlersToAdd->count(); ++i) {
            EMTouchHandler* handler = static_cast<EMTouchHandler*>(m_pHandlersToAdd->objectAtIndex(i));
            if (!handler) {
                break;
            }
            // The queue mixes both kinds and does not record the target list, so the handler's
            // run-time type picks it.
            if (dynamic_cast<EMTargetedTouchHandler*>(handler)) {
                forceAddHandler(handler, m_pTargetedHandlers);
            } else {
                forceAddHandler(handler, m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    // Comes last so that it also clears the handlers added just above: removeAllDelegates during a
    // dispatch wins over additions queued in it.
    if (m_bToQuit) {
        m_bToQuit = false;
        m_pStandardHandlers->removeAllObjects();
        m_pTargetedHandlers->removeAllObjects();
    }
}

void EMTouchDispatcher::touchesBegan(EMSet* touches, EMEvent* event)
{
    if (m_bDispatchEvents) {
        // The explicit this is required, because the parameter touches hides the method of the
        // same name.
        this->touches(touches, event, emTouchBegan);
    }
}

void EMTouchDispatcher::touchesMoved(EMSet* touches, EMEvent* event)
{
    if (m_bDispatchEvents) {
        this->touches(touches, event, emTouchMoved);
    }
}

void EMTouchDispatcher::touchesEnded(EMSet* touches, EMEvent* event)
{
    if (m_bDispatchEvents) {
        this->touches(touches, event, emTouchEnded);
    }
}

void EMTouchDispatcher::touchesCancelled(EMSet* touches, EMEvent* event)
{
    if (m_bDispatchEvents) {
        this->touches(touches, event, emTouchCancelled);
    }
}

NS_EM_END
