/*
 * Reads the sprite's lightness once at the start and interpolates from that value on each update,
 * so changes made to it in between are overwritten.
 */
#include "EMLightnessRestore.h"

#include "EMSprite.h"

NS_EM_BEGIN

EMLightnessRestore* EMLightnessRestore::create(float duration)
{
    EMLightnessRestore* action = new EMLightnessRestore();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

EMObject* EMLightnessRestore::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMLightnessRestore>(context, local);
    return EMActionInterval::copyWithZone(context);
}

void EMLightnessRestore::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    // The cast yields null for a null target as well as for another node type.
    if (EMSprite* sprite = dynamic_cast<EMSprite*>(target)) {
        m_startLightness = sprite->getLightness();
    }
}

void EMLightnessRestore::update(float t)
{
    if (EMSprite* sprite = dynamic_cast<EMSprite*>(getTarget())) {
        // A start of 80 gives 60 at t = 0.25 and 0 at t = 1.
        sprite->setLightness(m_startLightness + t * (0.0f - m_startLightness));
    }
}

NS_EM_END
