/*
 * Blends the target's colour linearly from the one it had at the start to m_to. startWithTarget
 * captures the starting colour, and each update computes the three channels afresh from both ends,
 * so rounding does not build up. A target without EMRGBAProtocol keeps its colour through start
 * and update.
 */
#include "EMTintTo.h"

#include "EMNodeRGBA.h"

NS_EM_BEGIN

namespace {
unsigned char channelAt(unsigned char from, unsigned char to, float t)
{
    // Signed, so a channel can fall as well as rise: 200 to 100 at t = 0.25 gives 200 - 25 = 175.
    // The cast drops the fraction, and with t from 0 to 1 the result stays within the two ends and
    // fits a byte.
    int difference = static_cast<int>(to) - static_cast<int>(from);
    return static_cast<unsigned char>(from + difference * t);
}
} // namespace

EMTintTo* EMTintTo::create(float duration, unsigned char red, unsigned char green, unsigned char blue)
{
    EMTintTo* action = new EMTintTo();
    action->initWithDuration(duration, red, green, blue);
    action->autorelease();
    return action;
}

bool EMTintTo::initWithDuration(float duration, unsigned char red, unsigned char green, unsigned char blue)
{
    EMActionInterval::initWithDuration(duration);
    m_to.r = red;
    m_to.g = green;
    m_to.b = blue;
    return true;
}

EMObject* EMTintTo::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMTintTo* copy = emCopyInto<EMTintTo>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_to.r, m_to.g, m_to.b);
    return copy;
}

void EMTintTo::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    if (EMRGBAProtocol* rgba = dynamic_cast<EMRGBAProtocol*>(target)) {
        m_from = rgba->getColor();
    }
}

void EMTintTo::update(float t)
{
    EMNode* target = getTarget();
    EMRGBAProtocol* rgba = target ? dynamic_cast<EMRGBAProtocol*>(target) : nullptr;
    if (!rgba) {
        return;
    }
    emRgb8 colour = m_from;
    colour.r = channelAt(m_from.r, m_to.r, t);
    colour.g = channelAt(m_from.g, m_to.g, t);
    colour.b = channelAt(m_from.b, m_to.b, t);
    rgba->setColor(colour);
}

NS_EM_END
