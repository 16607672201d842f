/*
 * Each class writes one fixed value to the target's visible flag when updated, ignoring t, and
 * does nothing without a target. The two are mirror images, so the reverse of one is a new
 * instance of the other.
 */
#include "EMShow.h"

#include "EMActionInterval.h"
#include "EMNode.h"

NS_EM_BEGIN

EMShow* EMShow::create()
{
    EMShow* action = new EMShow();
    action->autorelease();
    return action;
}

EMObject* EMShow::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMShow>(context, local);
    return EMActionInstant::copyWithZone(context);
}

void EMShow::update(float t)
{
    if (getTarget()) {
        getTarget()->setVisible(true);
    }
}

EMFiniteTimeAction* EMShow::reverse()
{
    // The opposite is fixed, not remembered: reversing a show hides even a node that was visible
    // before it.
    return EMHide::create();
}

EMHide* EMHide::create()
{
    EMHide* action = new EMHide();
    action->autorelease();
    return action;
}

EMObject* EMHide::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    emCopyInto<EMHide>(context, local);
    return EMActionInstant::copyWithZone(context);
}

void EMHide::update(float t)
{
    if (getTarget()) {
        getTarget()->setVisible(false);
    }
}

EMFiniteTimeAction* EMHide::reverse()
{
    return EMShow::create();
}

NS_EM_END
