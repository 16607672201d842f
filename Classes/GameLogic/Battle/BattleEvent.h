// The touch selector of the battle map's drops: the battle layer owns one and binds its drops'
// click handlers to these two, which hand the sprite to the running battle layer (open the chest,
// or take the heal drop). Main thread only.
#pragma once

#include "ITargetedSpriteTouchSelector.h"

class BattleEvent : public ITargetedSpriteTouchSelector
{
public:
    ~BattleEvent() override = default;
    void OnOpenDrop(CTargetedTouchSprite* sprite, const ember::EMCoord& point = ember::EMCoord());
    void OnCollectDrop(CTargetedTouchSprite* sprite, const ember::EMCoord& point = ember::EMCoord());
};
