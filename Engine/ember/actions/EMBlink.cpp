/*
 * Switches a node's visibility by where t falls within equal slices of the duration, one slice per
 * blink. Starting saves the visibility and stop writes it back, so a start without a stop can
 * leave the node hidden.
 */
#include "EMBlink.h"

#include <cmath>

#include "EMNode.h"

NS_EM_BEGIN

EMBlink* EMBlink::create(float duration, unsigned int blinks)
{
    EMBlink* action = new EMBlink();
    action->initWithDuration(duration, blinks);
    action->autorelease();
    return action;
}

bool EMBlink::initWithDuration(float duration, unsigned int blinks)
{
    EMActionInterval::initWithDuration(duration);
    m_times = blinks;
    return true;
}

EMObject* EMBlink::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMBlink* copy = emCopyInto<EMBlink>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_times);
    return copy;
}

void EMBlink::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    m_originalState = target->isVisible();
}

void EMBlink::stop()
{
    // Restored ahead of the base class's stop, so the target is read before that runs.
    if (getTarget()) {
        getTarget()->setVisible(m_originalState);
    }
    EMActionInterval::stop();
}

void EMBlink::update(float t)
{
    // The final update arrives when the action is already done and leaves the node as it is.
    EMNode* target = getTarget();
    if (!target || isDone()) {
        return;
    }
    float slice = 1.0f / static_cast<float>(m_times);
    // With 2 blinks a slice is 0.5: t = 0.1 hides, 0.3 shows and 0.6 hides again. At t = 1 the
    // remainder is 0, which would hide the node if a finished action got this far.
    target->setVisible(fmodf(t, slice) > slice / 2.0f);
}

EMActionInterval* EMBlink::reverse()
{
    return EMBlink::create(getDuration(), m_times);
}

NS_EM_END
