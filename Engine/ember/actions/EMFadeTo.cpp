/*
 * Sets a node's opacity from t on each update, through the colour interface found by a cast at run
 * time. Fade in and fade out use fixed ends and are each other's reverse, while the fade to a
 * value reads its starting opacity from the target when it starts. A target without that interface
 * still runs the action for its full time, with no visible effect.
 */
#include "EMFadeTo.h"

#include "EMNodeRGBA.h"

NS_EM_BEGIN

namespace {
EMRGBAProtocol* colourOf(EMNode* target)
{
    // The cast goes from the node to an interface that only some node classes implement, and gives
    // null for the rest.
    return target ? dynamic_cast<EMRGBAProtocol*>(target) : nullptr;
}
} // namespace

EMFadeIn* EMFadeIn::create(float duration)
{
    EMFadeIn* action = new EMFadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

EMObject* EMFadeIn::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMFadeIn>(context, local);
    // The fade has no fields of its own, so the base class's copy is complete.
    return EMActionInterval::copyWithZone(context);
}

void EMFadeIn::update(float t)
{
    if (EMRGBAProtocol* rgba = colourOf(getTarget())) {
        // The cast drops the fraction: t = 0.5 gives 127, and only t = 1 reaches 255. The first
        // update therefore takes an opaque node down to nearly 0.
        rgba->setOpacity(static_cast<unsigned char>(t * 255));
    }
}

EMActionInterval* EMFadeIn::reverse()
{
    return EMFadeOut::create(getDuration());
}

EMFadeOut* EMFadeOut::create(float duration)
{
    EMFadeOut* action = new EMFadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

EMObject* EMFadeOut::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMFadeOut>(context, local);
    return EMActionInterval::copyWithZone(context);
}

void EMFadeOut::update(float t)
{
    if (EMRGBAProtocol* rgba = colourOf(getTarget())) {
        rgba->setOpacity(static_cast<unsigned char>((1 - t) * 255));
    }
}

EMActionInterval* EMFadeOut::reverse()
{
    return EMFadeIn::create(getDuration());
}

EMFadeTo* EMFadeTo::create(float duration, unsigned char opacity)
{
    EMFadeTo* action = new EMFadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool EMFadeTo::initWithDuration(float duration, unsigned char opacity)
{
    EMActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    return true;
}

EMObject* EMFadeTo::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMFadeTo* copy = emCopyInto<EMFadeTo>(context, local);
    EMActionInterval::copyWithZone(context);
    // The starting opacity is not copied, because the copy reads it afresh from its own target
    // when it starts.
    copy->initWithDuration(getDuration(), m_toOpacity);
    return copy;
}

void EMFadeTo::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    if (EMRGBAProtocol* rgba = colourOf(target)) {
        m_fromOpacity = rgba->getOpacity();
    }
}

void EMFadeTo::update(float t)
{
    if (EMRGBAProtocol* rgba = colourOf(getTarget())) {
        // Signed, since a fade down needs a negative difference: from 200 to 50 it is -150, and t
        // = 0.5 gives 125.
        int difference = static_cast<int>(m_toOpacity) - static_cast<int>(m_fromOpacity);
        rgba->setOpacity(static_cast<unsigned char>(m_fromOpacity + difference * t));
    }
}

NS_EM_END
