// The receiver side of the touchable battle sprites (the drops on the battle map): a sprite's touch
// record names one of these and a member handler taking the sprite. The four hooks do nothing
// here; selectors add their handlers. Main thread only.
#pragma once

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

typedef void (ITargetedSpriteTouchSelector::*SpriteTouchHandler)(CTargetedTouchSprite* sprite);
