/*
 * Turns a step of an action sequence into a call on another object. update passes control to the
 * virtual execute, and each class overrides that to call its own kind of selector, with the
 * running node and a data pointer where the signature takes them. The object called is retained
 * from initWithTarget until the action is destroyed, and is separate from the node that
 * getTarget() returns.
 */
#include "EMCallFunc.h"

#include <cctype>

#include "EMActionInterval.h"

NS_EM_BEGIN

EMCallFunc* EMCallFunc::create(EMObject* selectorTarget, CallFuncSelector selector)
{
    EMCallFunc* action = new EMCallFunc();
    action->initWithTarget(selectorTarget);
    action->m_pCallFunc = selector;
    action->autorelease();
    return action;
}

EMCallFunc::~EMCallFunc()
{
    EM_SAFE_RELEASE(m_pSelectorTarget);
}

bool EMCallFunc::initWithTarget(EMObject* selectorTarget)
{
    // Given the object already held, releasing first could drop its last reference and destroy it
    // before the retain.
    EM_SAFE_RETAIN(selectorTarget);
    EM_SAFE_RELEASE(m_pSelectorTarget);
    m_pSelectorTarget = selectorTarget;
    return true;
}

EMObject* EMCallFunc::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMCallFunc* copy = emCopyInto<EMCallFunc>(context, local);
    EMActionInstant::copyWithZone(context);
    copy->initWithTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    return copy;
}

void EMCallFunc::update(float t)
{
    // The value of t plays no part: each call to update fires the callback once.
    execute();
}

EMFiniteTimeAction* EMCallFunc::reverse()
{
    // A call has no opposite, so the reverse is a copy that makes the same call. The copy's own
    // reference is handed to the autorelease pool.
    EMFiniteTimeAction* action = static_cast<EMFiniteTimeAction*>(copy());
    action->autorelease();
    return action;
}

void EMCallFunc::execute()
{
    if (m_pCallFunc && m_pSelectorTarget) {
        (m_pSelectorTarget->*m_pCallFunc)();
    }
}

EMCallFuncN* EMCallFuncN::create(EMObject* selectorTarget, CallFuncSelectorN selector)
{
    EMCallFuncN* action = new EMCallFuncN();
    action->EMCallFunc::initWithTarget(selectorTarget);
    action->m_pCallFuncN = selector;
    action->autorelease();
    return action;
}

bool EMCallFuncN::initWithTarget(EMObject* selectorTarget, CallFuncSelectorN selector)
{
    EMCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncN = selector;
    return true;
}

EMObject* EMCallFuncN::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMCallFuncN* copy = emCopyInto<EMCallFuncN>(context, local);
    // Goes straight to the instant action's copy, passing over EMCallFunc's; the two-argument init
    // below then supplies both the object and the selector.
    EMActionInstant::copyWithZone(context);
    copy->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return copy;
}

void EMCallFuncN::execute()
{
    // The members are read into locals first, so none of them is read once the callback is
    // running.
    CallFuncSelectorN selector = m_pCallFuncN;
    EMObject* object = m_pSelectorTarget;
    EMNode* node = getTarget();
    if (selector && object) {
        (object->*selector)(node);
    }
}

uint32_t EMCallFuncN::getClassTypeInfo()
{
    // Hashed once from the name of the call-function class; the static's initialisation is safe
    // against concurrent first callers.
    static const uint32_t id = [] {
        uint32_t h = 0;
        for (const char* c = "EMCallFunc"; *c; ++c) {
            // Multiplying before mixing in the letter makes the order of letters count, and the
            // unsigned product wraps modulo 2^32. Since h starts at 0, the first letter E simply
            // gives 69.
            h = h * 16777619u;
            // Upper-casing makes the id independent of letter case. The cast to unsigned char
            // matters because toupper is undefined for negative values other than EOF.
            h = h ^ static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(*c)));
        }
        return h;
    }();
    return id;
}

EMCallFuncND* EMCallFuncND::create(EMObject* selectorTarget, CallFuncSelectorND selector, void* data)
{
    EMCallFuncND* action = new EMCallFuncND();
    action->EMCallFunc::initWithTarget(selectorTarget);
    action->m_pData = data;
    action->m_pCallFuncND = selector;
    action->autorelease();
    return action;
}

bool EMCallFuncND::initWithTarget(EMObject* selectorTarget, CallFuncSelectorND selector, void* data)
{
    EMCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncND = selector;
    m_pData = data;
    return true;
}

EMObject* EMCallFuncND::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMCallFuncND* copy = emCopyInto<EMCallFuncND>(context, local);
    EMActionInstant::copyWithZone(context);
    // The copy shares the same data pointer, so the data must outlive both actions.
    copy->initWithTarget(m_pSelectorTarget, m_pCallFuncND, m_pData);
    return copy;
}

void EMCallFuncND::execute()
{
    CallFuncSelectorND selector = m_pCallFuncND;
    EMObject* object = m_pSelectorTarget;
    EMNode* node = getTarget();
    if (selector && object) {
        (object->*selector)(node, m_pData);
    }
}

NS_EM_END
