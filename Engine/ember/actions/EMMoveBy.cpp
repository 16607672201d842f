/*
 * Moves a node along a straight line and holds the stacking arithmetic that the jumps use too. An
 * action keeps a base position and the position it last set; the gap between the latter and the
 * node's present position is what others moved it by. update applies that rule to the node, while
 * settle computes the same end on a plain place record. EMMoveTo is a move by a delta that is
 * worked out when it starts.
 */
#include "EMMoveBy.h"

#include "EMNode.h"

NS_EM_BEGIN

void emStackedMove(EMNode* target, EMCoord& startPosition, EMCoord& previousPosition, const EMCoord& offset)
{
    EMCoord current = target->getPosition();
    // With a base of 0, a last set x of 10 and the node now at 13, the base becomes 3. An offset
    // of 20 then puts the node at 23, not 20.
    startPosition = startPosition + (current - previousPosition);
    EMCoord position = startPosition + offset;
    target->setPosition(position);
    // Without this the action's own step would count as outside movement in the next update.
    previousPosition = position;
}

EMCoord emStackedEnd(const EMCoord& current, const EMCoord& startPosition, const EMCoord& previousPosition,
                     const EMCoord& offset)
{
    // The same sum as emStackedMove, but the base and the last set position stay unchanged, so a
    // running action can be asked for its end.
    return startPosition + (current - previousPosition) + offset;
}

EMMoveBy* EMMoveBy::create(float duration, const EMCoord& delta)
{
    EMMoveBy* action = new EMMoveBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool EMMoveBy::initWithDuration(float duration, const EMCoord& delta)
{
    EMActionInterval::initWithDuration(duration);
    m_positionDelta = delta;
    return true;
}

EMObject* EMMoveBy::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMMoveBy* copy = emCopyInto<EMMoveBy>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_positionDelta);
    return copy;
}

void EMMoveBy::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    m_previousPosition = m_startPosition = target->getPosition();
}

void EMMoveBy::update(float t)
{
    EMNode* target = getTarget();
    if (!target) {
        return;
    }
    emStackedMove(target, m_startPosition, m_previousPosition, m_positionDelta * t);
}

unsigned EMMoveBy::settle(EMNodePlace& place, bool started) const
{
    place.position = started ? emStackedEnd(place.position, m_startPosition, m_previousPosition, m_positionDelta)
                             : place.position + m_positionDelta;
    return kEMPlacePosition;
}

EMActionInterval* EMMoveBy::reverse()
{
    return EMMoveBy::create(getDuration(), -m_positionDelta);
}

EMMoveTo* EMMoveTo::create(float duration, const EMCoord& position)
{
    EMMoveTo* action = new EMMoveTo();
    action->initWithDuration(duration, position);
    action->autorelease();
    return action;
}

bool EMMoveTo::initWithDuration(float duration, const EMCoord& position)
{
    EMActionInterval::initWithDuration(duration);
    m_endPosition = position;
    return true;
}

EMObject* EMMoveTo::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMMoveTo* copy = emCopyInto<EMMoveTo>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_endPosition);
    // initWithDuration sets just the end position here, so a delta already worked out is carried
    // over separately.
    copy->m_positionDelta = m_positionDelta;
    return copy;
}

void EMMoveTo::startWithTarget(EMNode* target)
{
    EMMoveBy::startWithTarget(target);
    // The base start has recorded this same position, so base + delta is the end position unless
    // something else moves the node.
    m_positionDelta = m_endPosition - target->getPosition();
}

unsigned EMMoveTo::settle(EMNodePlace& place, bool started) const
{
    if (started) {
        return EMMoveBy::settle(place, true);
    }
    // Before a start the delta does not yet describe this run, so the place goes straight to the
    // end position.
    place.position = m_endPosition;
    return kEMPlacePosition;
}

NS_EM_END
