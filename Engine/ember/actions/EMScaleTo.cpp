/*
 * Scales a node linearly on each axis from the scale it has at the start. EMScaleTo and EMScaleBy
 * share update, which needs just a start and a delta; they differ in how the start method fills
 * the delta. As the end fields mean a scale in one and a factor in the other, settle has to treat
 * an action that has not started separately in each class.
 */
#include "EMScaleTo.h"

#include "EMNode.h"

NS_EM_BEGIN

EMScaleTo* EMScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

EMScaleTo* EMScaleTo::create(float duration, float scaleX, float scaleY)
{
    EMScaleTo* action = new EMScaleTo();
    action->initWithDuration(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

bool EMScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    EMActionInterval::initWithDuration(duration);
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
    return true;
}

EMObject* EMScaleTo::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMScaleTo* copy = emCopyInto<EMScaleTo>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_endScaleX, m_endScaleY);
    return copy;
}

void EMScaleTo::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
    // From a scale of 1 to 3 the delta is 2, and t = 0.5 gives 2.
    m_deltaX = m_endScaleX - m_startScaleX;
    m_deltaY = m_endScaleY - m_startScaleY;
}

void EMScaleTo::update(float t)
{
    EMNode* target = getTarget();
    if (!target) {
        return;
    }
    target->setScaleX(m_startScaleX + m_deltaX * t);
    target->setScaleY(m_startScaleY + m_deltaY * t);
}

unsigned EMScaleTo::settle(EMNodePlace& place, bool started) const
{
    // The started case uses start + delta and not the end field, because EMScaleBy calls this too
    // and its end field is a factor.
    place.scaleX = started ? m_startScaleX + m_deltaX : m_endScaleX;
    place.scaleY = started ? m_startScaleY + m_deltaY : m_endScaleY;
    return kEMPlaceScale;
}

EMScaleBy* EMScaleBy::create(float duration, float factor)
{
    return create(duration, factor, factor);
}

EMScaleBy* EMScaleBy::create(float duration, float factorX, float factorY)
{
    EMScaleBy* action = new EMScaleBy();
    action->initWithDuration(duration, factorX, factorY);
    action->autorelease();
    return action;
}

EMObject* EMScaleBy::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    // Makes the copy an EMScaleBy before the base method fills in the duration and the factors.
    emCopyInto<EMScaleBy>(context, local);
    return EMScaleTo::copyWithZone(context);
}

void EMScaleBy::startWithTarget(EMNode* target)
{
    EMScaleTo::startWithTarget(target);
    // Replaces the delta from the base start, which took the factor for a scale. A start of 2 with
    // factor 3 gives 2 * 3 - 2 = 4, so the node ends at 6.
    m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
    m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

unsigned EMScaleBy::settle(EMNodePlace& place, bool started) const
{
    if (started) {
        return EMScaleTo::settle(place, true);
    }
    // The factor applies to whatever scale earlier actions have left in the place.
    place.scaleX *= m_endScaleX;
    place.scaleY *= m_endScaleY;
    return kEMPlaceScale;
}

EMActionInterval* EMScaleBy::reverse()
{
    // A factor of 2 is undone by 0.5; this needs factors other than 0.
    return EMScaleBy::create(getDuration(), 1.0f / m_endScaleX, 1.0f / m_endScaleY);
}

NS_EM_END
