/*
 * Makes instant actions do their work through a single update(1), with an autoreleased copy as
 * their reverse.
 */
#include "EMActionInstant.h"

#include "EMActionInterval.h"

NS_EM_BEGIN

EMObject* EMActionInstant::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    // May repoint context at local, so the base fills the same object.
    emCopyInto<EMActionInstant>(context, local);
    return EMFiniteTimeAction::copyWithZone(context);
}

void EMActionInstant::step(float dt)
{
    update(1.0f);
}

EMFiniteTimeAction* EMActionInstant::reverse()
{
    EMFiniteTimeAction* action = static_cast<EMFiniteTimeAction*>(copy());
    action->autorelease();
    return action;
}

NS_EM_END
