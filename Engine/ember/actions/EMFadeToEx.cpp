/*
 * Applies one opacity, worked out from t, to the target and its descendants through
 * emSetOpacityRecursively on each update. The fade to a value starts from the target's own
 * opacity, read once at the start; the in and out forms run between fixed ends and reverse into
 * each other. Differences in opacity within the subtree are lost at the first update and do not
 * come back.
 */
#include "EMFadeToEx.h"

#include "EMNodeRGBA.h"

NS_EM_BEGIN

EMFadeToEx* EMFadeToEx::create(float duration, unsigned char opacity)
{
    EMFadeToEx* action = new EMFadeToEx();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool EMFadeToEx::initWithDuration(float duration, unsigned char opacity)
{
    EMActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

EMObject* EMFadeToEx::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMFadeToEx* copy = emCopyInto<EMFadeToEx>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_toOpacity);
    return copy;
}

void EMFadeToEx::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    if (EMRGBAProtocol* rgba = target ? dynamic_cast<EMRGBAProtocol*>(target) : nullptr) {
        // Only the target is asked, so its descendants take over its value: in a panel at 200, a
        // label at 100 jumps to about 200 on the first update.
        m_fromOpacity = rgba->getOpacity();
    }
}

void EMFadeToEx::update(float t)
{
    // The difference is taken as a signed int so that it can be negative. From 255 to 55 it is
    // -200, and t = 0.25 gives 205.
    int difference = static_cast<int>(m_toOpacity) - static_cast<int>(m_fromOpacity);
    emSetOpacityRecursively(getTarget(), static_cast<unsigned char>(m_fromOpacity + difference * t));
}

EMFadeInEx* EMFadeInEx::create(float duration)
{
    EMFadeInEx* action = new EMFadeInEx();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

EMObject* EMFadeInEx::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMFadeInEx>(context, local);
    // With no fields to carry over, the base class's copy is all that is needed.
    return EMActionInterval::copyWithZone(context);
}

void EMFadeInEx::update(float t)
{
    emSetOpacityRecursively(getTarget(), static_cast<unsigned char>(t * 255));
}

EMActionInterval* EMFadeInEx::reverse()
{
    // A new action with the same duration that starts from 255, not from the opacity this fade had
    // reached.
    return EMFadeOutEx::create(getDuration());
}

EMFadeOutEx* EMFadeOutEx::create(float duration)
{
    EMFadeOutEx* action = new EMFadeOutEx();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

EMObject* EMFadeOutEx::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMFadeOutEx>(context, local);
    return EMActionInterval::copyWithZone(context);
}

void EMFadeOutEx::update(float t)
{
    // At t = 0 the whole subtree becomes fully opaque, even parts that were faint before; t = 0.5
    // gives 127 after the fraction is dropped.
    emSetOpacityRecursively(getTarget(), static_cast<unsigned char>((1 - t) * 255));
}

EMActionInterval* EMFadeOutEx::reverse()
{
    return EMFadeInEx::create(getDuration());
}

NS_EM_END
