/*
 * Random jitter around a remembered point: startWithTarget records the node's position, and an
 * update places the node at that point plus a fresh random offset scaled by t. Since the offset is
 * taken from the recorded point and not from the current one, offsets do not add up. stop moves
 * the node back, and settle reports the same resting place without touching the node.
 */
#include "EMShake.h"

#include <cstdlib>

#include "EMNode.h"

NS_EM_BEGIN

namespace {
// A draw from the shared generator in [0, 1).
float unitRandom()
{
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}
} // namespace

EMShake* EMShake::create(float duration, float strength)
{
    return create(duration, strength, strength);
}

EMShake* EMShake::create(float duration, float strengthX, float strengthY)
{
    EMShake* action = new EMShake();
    action->initWithDuration(duration, strengthX, strengthY);
    action->autorelease();
    return action;
}

bool EMShake::initWithDuration(float duration, float strengthX, float strengthY)
{
    EMActionInterval::initWithDuration(duration);
    m_strengthX = strengthX;
    m_strengthY = strengthY;
    return true;
}

EMObject* EMShake::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMShake* copy = emCopyInto<EMShake>(context, local);
    EMActionInterval::copyWithZone(context);
    copy->initWithDuration(getDuration(), m_strengthX, m_strengthY);
    return copy;
}

void EMShake::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    const EMCoord& position = target->getPosition();
    m_startX = position.x;
    m_startY = position.y;
}

void EMShake::update(float t)
{
    EMNode* target = getTarget();
    if (!target) {
        return;
    }
    // The x offset always takes the first of the two draws.
    float r1 = unitRandom();
    float r2 = unitRandom();
    // Maps a draw to the range from -strength to +strength, then scales it by t: strength 10, draw
    // 0.75 and t 0.5 give 0.5 * (15 - 10), an offset of 2.5.
    float x = m_startX + t * (2.0f * m_strengthX * r1 - m_strengthX);
    float y = m_startY + t * (2.0f * m_strengthY * r2 - m_strengthY);
    target->setPosition(EMCoord(x, y));
}

unsigned EMShake::settle(EMNodePlace& place, bool started) const
{
    // The end puts the node back where the shake found it.
    if (started) {
        // Before a start the recorded point means nothing, so the place is left as it came in.
        place.position = EMCoord(m_startX, m_startY);
    }
    return kEMPlacePosition;
}

void EMShake::stop()
{
    if (EMNode* target = getTarget()) {
        target->setPosition(EMCoord(m_startX, m_startY));
    }
    EMActionInterval::stop();
}

NS_EM_END
