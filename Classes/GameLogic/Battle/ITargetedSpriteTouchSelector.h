// The receiver side of the touchable battle sprites (the drops on the battle map): a sprite's
// selector record names one of these and up to four of its member handlers. The four hooks do
// nothing here; selectors add their handlers. Main thread only.
#pragma once

#include "EMGeometry.h"

class CTargetedTouchSprite;

class ITargetedSpriteTouchSelector
{
public:
    virtual void OnSelectorHook0(void*) {}
    virtual void OnSelectorHook1(void*) {}
    virtual void OnSelectorHook2(void*) {}
    virtual void OnSelectorHook3(void*) {}
    virtual ~ITargetedSpriteTouchSelector() = default;
};

// kind 0 press began, 1 moved over the sprite unpressed, 2 released over it.
typedef void (ITargetedSpriteTouchSelector::*SpriteTouchEventHandler)(int kind, const ember::EMCoord& point,
                                                                        CTargetedTouchSprite* sprite);
typedef void (ITargetedSpriteTouchSelector::*SpriteClickHandler)(CTargetedTouchSprite* sprite,
                                                                   const ember::EMCoord& point);
typedef void (ITargetedSpriteTouchSelector::*SpriteTouchHandler)(CTargetedTouchSprite* sprite);
