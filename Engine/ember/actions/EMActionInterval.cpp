/*
 * Keeps the clock shared by timed actions: a start resets it, each step advances it and calls
 * update with the elapsed fraction, and isDone compares it with the duration. The delay reuses
 * that clock and does nothing in update, while the filler action has no clock at all.
 */
#include "EMActionInterval.h"

#include <algorithm>
#include <cfloat>

NS_EM_BEGIN

bool EMActionInterval::initWithDuration(float duration)
{
    setDuration(duration == 0.0f ? FLT_EPSILON : duration);
    m_elapsed = 0.0f;
    m_firstTick = true;
    return true;
}

EMObject* EMActionInterval::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMActionInterval* copy = emCopyInto<EMActionInterval>(context, local);
    EMFiniteTimeAction::copyWithZone(context);
    // Sets the duration and resets the clock, so a copy of a half-run action starts from the
    // beginning.
    copy->initWithDuration(getDuration());
    return copy;
}

bool EMActionInterval::isDone()
{
    return m_elapsed >= getDuration();
}

void EMActionInterval::startWithTarget(EMNode* target)
{
    EMFiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0f;
    m_firstTick = true;
}

void EMActionInterval::step(float dt)
{
    if (m_firstTick) {
        m_firstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }
    // Elapsed time may pass the duration, so the fraction is clamped below. With duration 2 and
    // steps of 0.5, 0.5 and 3, elapsed is 0, 0.5, 3.5 and update gets 0, 0.25, 1.
    float t = m_elapsed / std::max(getDuration(), FLT_EPSILON);
    update(t <= 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f));
}

EMActionInterval* EMActionInterval::reverse()
{
    return nullptr;
}

ExtraAction* ExtraAction::create()
{
    ExtraAction* action = new ExtraAction();
    action->autorelease();
    return action;
}

EMObject* ExtraAction::copyWithZone(EMCopyContext* context)
{
    return new ExtraAction();
}

ExtraAction* ExtraAction::reverse()
{
    return ExtraAction::create();
}

EMDelayTime* EMDelayTime::create(float duration)
{
    EMDelayTime* action = new EMDelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

EMObject* EMDelayTime::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMDelayTime>(context, local);
    return EMActionInterval::copyWithZone(context);
}

EMDelayTime* EMDelayTime::reverse()
{
    return EMDelayTime::create(getDuration());
}

NS_EM_END
