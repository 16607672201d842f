// The touch target every character embeds for its armature's touch callbacks. Empty until the map's
// NPC walks land: nothing registers its operations yet.
#pragma once

#include "TargetedTouchArmature.h"

class CharacterEvent : public ITargetedArmatureTouchSelector
{
};
