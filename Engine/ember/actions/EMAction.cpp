#include "EMAction.h"

NS_EM_BEGIN

EMAction* EMAction::create()
{
    EMAction* action = new EMAction();
    action->autorelease();
    return action;
}

EMObject* EMAction::copyWithZone(EMCopyContext* context)
{
    EMCopyContext* newContext = nullptr;
    EMAction* copy = nullptr;
    if (context && context->m_pCopyObject) {
        copy = static_cast<EMAction*>(context->m_pCopyObject);
    } else {
        copy = new EMAction();
        context = newContext = new EMCopyContext(copy);
    }
    copy->m_tag = m_tag;
    delete newContext;
    return copy;
}

bool EMAction::isDone()
{
    return true;
}

void EMAction::startWithTarget(EMNode* target)
{
    m_startTarget = target;
    m_target = target;
}

void EMAction::stop()
{
    m_target = nullptr;
}

NS_EM_END
