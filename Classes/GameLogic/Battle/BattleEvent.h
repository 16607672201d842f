// The touch selector of the battle map's drops: the battle layer owns one and binds its drops'
// touch records to the two handlers, which hand the sprite to the running battle layer (open the
// chest, or take the drop). Main thread only.
#pragma once

#include "ITargetedSpriteTouchSelector.h"

class BattleEvent : public ITargetedSpriteTouchSelector
{
public:
    ~BattleEvent() override = default;
    void OnOpenDrop(CTargetedTouchSprite* sprite);
    void OnCollectDrop(CTargetedTouchSprite* sprite);
};
