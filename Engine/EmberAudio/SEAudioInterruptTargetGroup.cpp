/*
 * Keeps a list of targets and passes changes of the mute and enabled flags on to them. A group is
 * itself a target, so groups can be nested and a change runs down through them.
 */
#include "SEAudioInterruptTargetGroup.h"

#include "EMArray.h"

NS_EM_BEGIN

SEAudioInterruptTargetGroup::SEAudioInterruptTargetGroup()
{
    children_ = EMArray::createWithCapacity(32);
    children_->retain();
}

SEAudioInterruptTargetGroup::~SEAudioInterruptTargetGroup()
{
    EM_SAFE_RELEASE(children_);
}

SEAudioInterruptTargetGroup* SEAudioInterruptTargetGroup::create()
{
    SEAudioInterruptTargetGroup* group = new SEAudioInterruptTargetGroup();
    group->autorelease();
    return group;
}

bool SEAudioInterruptTargetGroup::addAudioInterruptTarget(EMObject* target)
{
    SEAudioInterruptTarget* t = dynamic_cast<SEAudioInterruptTarget*>(target);
    if (!t) {
        return false;
    }
    // The setters below pass on only changes, so a newcomer must be brought to the current values
    // here.
    t->setMute(mute_);
    t->setEnabled(enabled_);
    children_->addObject(target);
    return true;
}

void SEAudioInterruptTargetGroup::removeAudioInterruptTarget(EMObject* target)
{
    children_->removeObject(target);
}

uint32_t SEAudioInterruptTargetGroup::count() const
{
    return children_->count();
}

void SEAudioInterruptTargetGroup::setMute(bool mute)
{
    // A child changed on its own keeps its value until the group's flag really flips.
    if (mute == mute_) {
        return;
    }
    mute_ = mute;
    for (uint32_t i = 0; i < children_->count(); ++i) {
        // The cast cannot give null, because adding refuses objects that are no target.
        dynamic_cast<SEAudioInterruptTarget*>(children_->objectAtIndex(i))->setMute(mute);
    }
}

void SEAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    for (uint32_t i = 0; i < children_->count(); ++i) {
        dynamic_cast<SEAudioInterruptTarget*>(children_->objectAtIndex(i))->setEnabled(enabled);
    }
}

NS_EM_END
