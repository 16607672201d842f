/*
 * Makes the registrations a touch dispatcher works from. Each factory allocates a handler, runs
 * its init and returns it autoreleased, so whoever keeps it must retain it; the targeted init runs
 * the base one first.
 */
#include "EMTouchHandler.h"

#include "EMSet.h"

NS_EM_BEGIN

EMTouchHandler::~EMTouchHandler()
{
    EM_SAFE_RELEASE(m_pDelegateObject);
}

bool EMTouchHandler::initWithDelegate(EMTouchDelegate* delegate, int32_t priority)
{
    m_pDelegate = delegate;
    m_nPriority = priority;
    EMObject* object = dynamic_cast<EMObject*>(delegate);
    // Retained before the old one goes, so a repeated init with the same delegate cannot free it
    // in between; a delegate that is no EMObject casts to null and is not held.
    EM_SAFE_RETAIN(object);
    EM_SAFE_RELEASE(m_pDelegateObject);
    m_pDelegateObject = object;
    m_nEnabledSelectors = 0;
    return true;
}

EMStandardTouchHandler* EMStandardTouchHandler::create(EMTouchDelegate* delegate, int32_t priority)
{
    EMStandardTouchHandler* handler = new EMStandardTouchHandler();
    handler->initWithDelegate(delegate, priority);
    handler->autorelease();
    return handler;
}

EMTargetedTouchHandler::~EMTargetedTouchHandler()
{
    EM_SAFE_RELEASE(m_pClaimedTouches);
}

EMTargetedTouchHandler* EMTargetedTouchHandler::create(EMTouchDelegate* delegate, int32_t priority, bool swallow)
{
    EMTargetedTouchHandler* handler = new EMTargetedTouchHandler();
    handler->initWithDelegate(delegate, priority, swallow);
    handler->autorelease();
    return handler;
}

bool EMTargetedTouchHandler::initWithDelegate(EMTouchDelegate* delegate, int32_t priority, bool swallow)
{
    if (!EMTouchHandler::initWithDelegate(delegate, priority)) {
        return false;
    }
    EM_SAFE_RELEASE(m_pClaimedTouches);
    m_pClaimedTouches = new EMSet();
    m_bSwallowsTouches = swallow;
    return true;
}

NS_EM_END
