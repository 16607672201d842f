/*
 * Keeps a list of handlers, one for each registration, and each handler ties a delegate to the
 * object that keeps it alive. Adding wraps the delegate in a new handler, and removing or counting
 * searches the list by delegate address.
 */
#include "EMKeypadDispatcher.h"

#include "EMArray.h"

NS_EM_BEGIN

EMKeypadHandler::~EMKeypadHandler()
{
    EM_SAFE_RELEASE(m_pDelegateObject);
}

EMKeypadHandler* EMKeypadHandler::create(EMKeypadDelegate* delegate)
{
    EMKeypadHandler* handler = new EMKeypadHandler();
    if (handler->initWithDelegate(delegate)) {
        handler->autorelease();
        return handler;
    }
    handler->release();
    return nullptr;
}

bool EMKeypadHandler::initWithDelegate(EMKeypadDelegate* delegate)
{
    setDelegate(delegate);
    return true;
}

void EMKeypadHandler::setDelegate(EMKeypadDelegate* delegate)
{
    // The delegate interface has no reference count, so the object behind it is looked up by a
    // cast. A delegate that is no EMObject gives null here, is not retained, and must outlive its
    // handler.
    EMObject* object = dynamic_cast<EMObject*>(delegate);
    // Retaining before releasing keeps the object alive when the same delegate is set again.
    EM_SAFE_RETAIN(object);
    EM_SAFE_RELEASE(m_pDelegateObject);
    m_pDelegateObject = object;
    m_pDelegate = delegate;
}

EMKeypadDispatcher::EMKeypadDispatcher()
{
    m_pDelegates = new EMArray();
}

EMKeypadDispatcher::~EMKeypadDispatcher()
{
    EM_SAFE_RELEASE(m_pDelegates);
}

void EMKeypadDispatcher::addDelegate(EMKeypadDelegate* delegate)
{
    if (delegate) {
        forceAddDelegate(delegate);
    }
}

void EMKeypadDispatcher::removeDelegate(EMKeypadDelegate* delegate)
{
    if (delegate) {
        forceRemoveDelegate(delegate);
    }
}

void EMKeypadDispatcher::forceAddDelegate(EMKeypadDelegate* delegate)
{
    if (EMKeypadHandler* handler = EMKeypadHandler::create(delegate)) {
        m_pDelegates->addObject(handler);
    }
}

void EMKeypadDispatcher::forceRemoveDelegate(EMKeypadDelegate* delegate)
{
    for (uint32_t i = 0; i < m_pDelegates->count(); ++i) {
        EMKeypadHandler* handler = static_cast<EMKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (!handler) {
            break;
        }
        if (handler->getDelegate() == delegate) {
            // Takes away one registration only, so a delegate added twice stays registered once.
            m_pDelegates->removeObjectAtIndex(i);
            break;
        }
    }
}

uint32_t EMKeypadDispatcher::countOf(EMKeypadDelegate* delegate) const
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < m_pDelegates->count(); ++i) {
        EMKeypadHandler* handler = static_cast<EMKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (handler && (!delegate || handler->getDelegate() == delegate)) {
            ++n;
        }
    }
    return n;
}

NS_EM_END
