/*
 * Turns a node on its X and Y rotation separately, towards an angle or by an angle. Starting
 * records the node's angles, and each update writes start plus a share of the turn, so rotation
 * set by other code meanwhile is overwritten, unlike with the moves. settle gives the angles that
 * progress 1 would give, starting from the place it receives if the action has not started.
 */
#include "EMRotateTo.h"

#include <cmath>

#include "EMNode.h"

NS_EM_BEGIN

namespace {
// Start angle normalised into (-360, 360) and the turn towards the destination folded into
// [-180, 180], so the node takes the shorter way.
void rotateToAxis(float current, float destination, float& start, float& diff)
{
    // fmodf takes its sign from the first argument, so 370 becomes 10 and -370 becomes -10.
    start = fmodf(current, current > 0.0f ? 360.0f : -360.0f);
    diff = destination - start;
    // From 350 to 10 the plain difference is -340, which becomes a turn of +20. A difference of
    // exactly 180 or -180 is left as it is.
    if (diff > 180.0f) {
        diff -= 360.0f;
    }
    if (diff < -180.0f) {
        diff += 360.0f;
    }
}
} // namespace

EMRotateTo* EMRotateTo::create(float duration, float angle)
{
    EMRotateTo* action = new EMRotateTo();
    // One angle serves both axes, but each still gets its own turn, as the node's X and Y rotation
    // may differ.
    action->initWithAngles(duration, angle, angle);
    action->autorelease();
    return action;
}

bool EMRotateTo::initWithAngles(float duration, float angleX, float angleY)
{
    initWithDuration(duration);
    m_dstAngleX = angleX;
    m_dstAngleY = angleY;
    return true;
}

EMObject* EMRotateTo::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMRotateTo* copy = emCopyInto<EMRotateTo>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithAngles(getDuration(), m_dstAngleX, m_dstAngleY);
    return copy;
}

void EMRotateTo::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    // The start angle is the normalised one, so a node standing at 370 is first set to 10, which
    // looks the same.
    rotateToAxis(target->getRotationX(), m_dstAngleX, m_startAngleX, m_diffAngleX);
    rotateToAxis(target->getRotationY(), m_dstAngleY, m_startAngleY, m_diffAngleY);
}

void EMRotateTo::update(float t)
{
    EMNode* target = getTarget();
    if (!target) {
        return;
    }
    target->setRotationX(m_startAngleX + m_diffAngleX * t);
    target->setRotationY(m_startAngleY + m_diffAngleY * t);
}

unsigned EMRotateTo::settle(EMNodePlace& place, bool started) const
{
    float startX = m_startAngleX, diffX = m_diffAngleX, startY = m_startAngleY, diffY = m_diffAngleY;
    // An action not yet started has no start angles for this run, so they are worked out from the
    // place into locals and the fields stay untouched.
    if (!started) {
        rotateToAxis(place.rotationX, m_dstAngleX, startX, diffX);
        rotateToAxis(place.rotationY, m_dstAngleY, startY, diffY);
    }
    // The end may differ from the destination by a full turn: from 350 towards 10 it is 370, just
    // as update leaves it at t = 1.
    place.rotationX = startX + diffX;
    place.rotationY = startY + diffY;
    return kEMPlaceRotation;
}

EMRotateBy* EMRotateBy::create(float duration, float angle)
{
    return create(duration, angle, angle);
}

EMRotateBy* EMRotateBy::create(float duration, float angleX, float angleY)
{
    EMRotateBy* action = new EMRotateBy();
    action->initWithDuration(duration, angleX, angleY);
    action->autorelease();
    return action;
}

bool EMRotateBy::initWithDuration(float duration, float angleX, float angleY)
{
    EMActionInterval::initWithDuration(duration);
    m_angleX = angleX;
    m_angleY = angleY;
    return true;
}

EMObject* EMRotateBy::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMRotateBy* copy = emCopyInto<EMRotateBy>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_angleX, m_angleY);
    return copy;
}

void EMRotateBy::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    m_startAngleX = target->getRotationX();
    m_startAngleY = target->getRotationY();
}

void EMRotateBy::update(float t)
{
    EMNode* target = getTarget();
    if (!target) {
        return;
    }
    // The angle is not folded, so a turn of 720 makes two full rounds.
    target->setRotationX(m_startAngleX + m_angleX * t);
    target->setRotationY(m_startAngleY + m_angleY * t);
}

unsigned EMRotateBy::settle(EMNodePlace& place, bool started) const
{
    // Once started, the end counts from the recorded start and not from the current angle, which
    // already includes part of the turn.
    place.rotationX = (started ? m_startAngleX : place.rotationX) + m_angleX;
    place.rotationY = (started ? m_startAngleY : place.rotationY) + m_angleY;
    return kEMPlaceRotation;
}

EMActionInterval* EMRotateBy::reverse()
{
    // Negated angles undo the turn from wherever the node stands when the reversed action starts.
    return EMRotateBy::create(getDuration(), -m_angleX, -m_angleY);
}

NS_EM_END
