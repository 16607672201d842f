/*
 * Moves a node in parabolic hops, by a delta or to a position, as a function of the progress t.
 * Starting records where the node stands, and each update turns t into an offset that
 * emStackedMove applies, so movement from elsewhere is kept. settle works out the end place
 * without touching a node. EMJumpTo reuses this path and differs in deriving its delta when it
 * starts.
 */
#include "EMJumpBy.h"

#include <cmath>

#include "EMMoveBy.h"
#include "EMNode.h"

NS_EM_BEGIN

EMJumpBy* EMJumpBy::create(float duration, const EMCoord& delta, float height, unsigned int jumps)
{
    EMJumpBy* action = new EMJumpBy();
    action->initWithDuration(duration, delta, height, jumps);
    action->autorelease();
    return action;
}

bool EMJumpBy::initWithDuration(float duration, const EMCoord& delta, float height, unsigned int jumps)
{
    EMActionInterval::initWithDuration(duration);
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return true;
}

EMObject* EMJumpBy::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMJumpBy* copy = emCopyInto<EMJumpBy>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_delta, m_height, m_jumps);
    return copy;
}

void EMJumpBy::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    // Both positions begin equal, so the first update sees outside movement only if the node moved
    // after this start.
    m_previousPosition = m_startPosition = target->getPosition();
}

void EMJumpBy::update(float t)
{
    EMNode* target = getTarget();
    if (!target) {
        return;
    }
    // frac is the progress inside the current hop, and 4 * frac * (1 - frac) peaks at 1 when frac
    // is 0.5. With height 100 and 2 jumps, t = 0.25 gives frac 0.5 and a lift of 100; t = 1 gives
    // frac 0, which leaves just the delta.
    float frac = fmodf(t * static_cast<float>(m_jumps), 1.0f);
    float y = m_height * 4.0f * frac * (1.0f - frac) + m_delta.y * t;
    float x = m_delta.x * t;
    emStackedMove(target, m_startPosition, m_previousPosition, EMCoord(x, y));
}

unsigned EMJumpBy::settle(EMNodePlace& place, bool started) const
{
    // Every hop lands back on the straight path: the end is the delta's.
    place.position = started ? emStackedEnd(place.position, m_startPosition, m_previousPosition, m_delta)
                             : place.position + m_delta;
    return kEMPlacePosition;
}

EMActionInterval* EMJumpBy::reverse()
{
    return EMJumpBy::create(getDuration(), -m_delta, m_height, m_jumps);
}

EMJumpTo* EMJumpTo::create(float duration, const EMCoord& position, float height, unsigned int jumps)
{
    EMJumpTo* action = new EMJumpTo();
    action->initWithDuration(duration, position, height, jumps);
    action->autorelease();
    return action;
}

bool EMJumpTo::initWithDuration(float duration, const EMCoord& position, float height, unsigned int jumps)
{
    // The delta stays (0, 0) until the first start computes it.
    EMJumpBy::initWithDuration(duration, EMCoord(0.0f, 0.0f), height, jumps);
    m_endPosition = position;
    return true;
}

EMObject* EMJumpTo::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMJumpTo* copy = emCopyInto<EMJumpTo>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_endPosition, m_height, m_jumps);
    // Must follow initWithDuration, which resets the delta to (0, 0).
    copy->m_delta = m_delta;
    return copy;
}

void EMJumpTo::startWithTarget(EMNode* target)
{
    EMJumpBy::startWithTarget(target);
    // Relies on the start position that the base call has just recorded.
    m_delta = m_endPosition - m_startPosition;
}

unsigned EMJumpTo::settle(EMNodePlace& place, bool started) const
{
    if (started) {
        return EMJumpBy::settle(place, true);
    }
    // Before a start the delta is still zero or left from an earlier run, so the end position is
    // used instead.
    place.position = m_endPosition;
    return kEMPlacePosition;
}

NS_EM_END
