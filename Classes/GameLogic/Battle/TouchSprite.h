// Sprites the player can tap (the battle's drops): they take part in the targeted touch dispatch
// with a priority and optional swallowing, test touches against their own rectangle (the whole
// content when it is the zero rectangle), tell a press from a drag (more than 10 points) and report
// to a selector record. Main thread only.
#pragma once

#include "EMSprite.h"
#include "EMTouchDelegate.h"
#include "ITargetedSpriteTouchSelector.h"

class ITouchSprite : public ember::EMSprite
{
public:
    virtual bool Activate() = 0;
    virtual void SetTouchRect(const ember::EMBounds& rect) { m_touchRect = rect; }
    virtual bool IsTouchEnabled() const { return m_touchEnabled; }
    virtual const ember::EMBounds& GetTouchRect() const { return m_touchRect; }

protected:
    // The touch in the sprite's own coordinates, and whether it lies in the touch area.
    bool HitTest(ember::EMTouch* touch, ember::EMCoord& point);

    ember::EMCoord m_beginPoint;
    bool m_touchEnabled = false;
    bool m_pressed = false;
    ember::EMBounds m_touchRect;
};

struct TouchSpriteSelector
{
    ITargetedSpriteTouchSelector* target = nullptr;
    SpriteTouchEventHandler onEvent = nullptr;
    SpriteClickHandler onClick = nullptr;
    SpriteTouchHandler onPress = nullptr;
    SpriteTouchHandler onRelease = nullptr;
};

class CTargetedTouchSprite : public ITouchSprite, public ember::EMTargetedTouchDelegate
{
public:
    // Null when the image does not load.
    static CTargetedTouchSprite* create(const char* imageFile);

    bool Activate() override;
    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchMoved(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchEnded(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchCancelled(ember::EMTouch* touch, ember::EMEvent* event) override;
    virtual TouchSpriteSelector GetSelector() const { return m_selector; }
    // Only enabled exactly 1 registers a disabled sprite; 0 unregisters an enabled one.
    virtual void SetTouchEnabled(int enabled, int priority, bool swallows);
    virtual void SetSelector(const TouchSpriteSelector& selector) { m_selector = selector; }
    void onExit() override;
    bool IsPressed() const { return m_pressed; }

private:
    void CancelPress();

    TouchSpriteSelector m_selector;
};
