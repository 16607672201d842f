/*
 * Interpolates a progress timer's percentage from the value read at the start to the requested
 * one. Each update writes an absolute percentage, so a value set by other code in between is
 * replaced.
 */
#include "EMProgressTo.h"

#include "EMProgressTimer.h"

NS_EM_BEGIN

EMProgressTo* EMProgressTo::create(float duration, float percentage)
{
    EMProgressTo* action = new EMProgressTo();
    action->initWithDuration(duration, percentage);
    action->autorelease();
    return action;
}

bool EMProgressTo::initWithDuration(float duration, float percentage)
{
    EMActionInterval::initWithDuration(duration);
    m_to = percentage;
    return true;
}

EMObject* EMProgressTo::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMProgressTo* copy = emCopyInto<EMProgressTo>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_to);
    // The starting percentage is not copied, since startWithTarget reads it from the timer.
    return copy;
}

void EMProgressTo::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    // Checked rather than assumed: any other node type would be read as a timer.
    if (EMProgressTimer* timer = dynamic_cast<EMProgressTimer*>(target)) {
        m_from = timer->getPercentage();
        // Going from 100 to 30 therefore fills from 0 up to 30 instead of draining; the comparison
        // is exact, so 99.9 still counts down.
        if (m_from == 100.0f) {
            m_from = 0.0f;
        }
    }
}

void EMProgressTo::update(float t)
{
    if (EMProgressTimer* timer = dynamic_cast<EMProgressTimer*>(getTarget())) {
        timer->setPercentage(m_from + (m_to - m_from) * t);
    }
}

NS_EM_END
