/*
 * Moves a node along a cubic curve as an offset from where it stood when the action started.
 * Starting records that position, and each update turns t into an offset that emStackedMove
 * applies using the recorded start and previous positions. settle works out the end position in
 * the caller's record and leaves the node alone.
 */
#include "EMBezierBy.h"

#include "EMEaseCurves.h"
#include "EMMoveBy.h"
#include "EMNode.h"

NS_EM_BEGIN

EMBezierBy* EMBezierBy::create(float duration, const emBezierPath& path)
{
    EMBezierBy* action = new EMBezierBy();
    action->initWithDuration(duration, path);
    action->autorelease();
    return action;
}

bool EMBezierBy::initWithDuration(float duration, const emBezierPath& path)
{
    EMActionInterval::initWithDuration(duration);
    m_path = path;
    return true;
}

EMObject* EMBezierBy::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMBezierBy* copy = emCopyInto<EMBezierBy>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_path);
    return copy;
}

void EMBezierBy::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    m_previousPosition = m_startPosition = target->getPosition();
}

void EMBezierBy::update(float t)
{
    EMNode* target = getTarget();
    if (!target) {
        return;
    }
    // The same cubic as the Bezier ease, from (0, 0) through both control points to the end.
    float x = emEaseBezier(t, 0.0f, m_path.controlPoint1.x, m_path.controlPoint2.x, m_path.endPosition.x);
    float y = emEaseBezier(t, 0.0f, m_path.controlPoint1.y, m_path.controlPoint2.y, m_path.endPosition.y);
    emStackedMove(target, m_startPosition, m_previousPosition, EMCoord(x, y));
}

unsigned EMBezierBy::settle(EMNodePlace& place, bool started) const
{
    // Once the action has started, part of the offset may already be in the position, so adding
    // the whole end offset would count that part twice.
    place.position = started ? emStackedEnd(place.position, m_startPosition, m_previousPosition, m_path.endPosition)
                             : place.position + m_path.endPosition;
    return kEMPlacePosition;
}

EMActionInterval* EMBezierBy::reverse()
{
    // The way back begins at the old end, so the points are taken relative to it and the control
    // points swap roles. End (100, 0) with controls (20, 50) and (80, 50) becomes end (-100, 0)
    // with controls (-20, 50) and (-80, 50).
    emBezierPath path;
    path.endPosition = -m_path.endPosition;
    path.controlPoint1 = m_path.controlPoint2 - m_path.endPosition;
    path.controlPoint2 = m_path.controlPoint1 - m_path.endPosition;
    return EMBezierBy::create(getDuration(), path);
}

NS_EM_END
