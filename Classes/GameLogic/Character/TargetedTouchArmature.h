// The armature every character view shows, able to take single touches from the touch dispatcher:
// it tests a touch against its touch rectangle (or the image of its bone named like the armature),
// tells a press from a drag, and reports began, moves, ends, clicks, presses and releases to member
// callbacks of one target object. Main thread only.
#pragma once

#include "EMArmature.h"
#include "EMGeometry.h"
#include "EMTouchDelegate.h"

namespace ember {
class EMTouch;
}

class TargetedTouchArmature;

// Base of the classes that receive the armature's callbacks; the armature never calls these four
// hooks, the callbacks proper are the member functions named in the selector.
class ITargetedArmatureTouchSelector
{
public:
    virtual void OnSelectorHook0(void*) {}
    virtual void OnSelectorHook1(void*) {}
    virtual void OnSelectorHook2(void*) {}
    virtual void OnSelectorHook3(void*) {}
    virtual ~ITargetedArmatureTouchSelector() = default;
};

// kind 0 began, 1 moved, 2 ended; the point is in the hit-test space (the armature's parent's).
typedef void (ITargetedArmatureTouchSelector::*ArmatureTouchEventCallback)(int kind, ember::EMTouch* touch,
                                                                         const ember::EMCoord* point,
                                                                         TargetedTouchArmature* armature);
typedef void (ITargetedArmatureTouchSelector::*ArmatureClickCallback)(TargetedTouchArmature* armature,
                                                                    ember::EMTouch* touch,
                                                                    const ember::EMCoord* point);
typedef void (ITargetedArmatureTouchSelector::*ArmaturePressCallback)(TargetedTouchArmature* armature,
                                                                    ember::EMTouch* touch);
#define armature_touch_event_selector(_S) static_cast<ArmatureTouchEventCallback>(&_S)
#define armature_click_selector(_S) static_cast<ArmatureClickCallback>(&_S)
#define armature_press_selector(_S) static_cast<ArmaturePressCallback>(&_S)

struct TouchSelector
{
    ITargetedArmatureTouchSelector* target = nullptr;
    ArmatureTouchEventCallback touchEvent = nullptr;
    ArmatureClickCallback click = nullptr;
    ArmaturePressCallback press = nullptr;
    ArmaturePressCallback release = nullptr;
};

class ITouchArmature : public ember::extension::EMArmature
{
public:
    virtual void PerformClick() = 0;
    virtual void SetTouchRect(const ember::EMBounds& rect) { m_touchRect = rect; }
    virtual bool IsTouchEnabled() { return m_touchEnabled; }
    virtual const ember::EMBounds& GetTouchRect() { return m_touchRect; }

protected:
    ember::EMCoord m_beganPoint;
    bool m_touchEnabled = false;
    bool m_pressed = false;
    // The zero rectangle: the armature's own image is hit-tested.
    ember::EMBounds m_touchRect;
};

class TargetedTouchArmature : public ITouchArmature, public ember::EMTargetedTouchDelegate
{
public:
    // Autoreleased; null when no armature data of that name is registered.
    static TargetedTouchArmature* create(const char* name);

    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchMoved(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchEnded(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchCancelled(ember::EMTouch* touch, ember::EMEvent* event) override;
    virtual const TouchSelector& GetTouchSelector() { return m_selector; }
    virtual void SetTouchEnabled(bool enabled, int priority, bool swallows);
    virtual void SetTouchSelector(const TouchSelector& selector) { m_selector = selector; }

    // Leaving the scene drops the registration; the enabled flag keeps its value.
    void onExit() override;
    void PerformClick() override;

    // The node of the named bone's display when that display is a sprite, else null.
    ember::EMNode* GetBoneDisplayNode(const char* name);
    // The texture rectangle of that sprite, or the zero rectangle.
    ember::EMBounds GetBoneTextureRect(const char* name);

    bool IsPressed() const { return m_pressed; }

private:
    bool HitTest(ember::EMTouch* touch, ember::EMCoord& point);
    void CancelPress(ember::EMTouch* touch);

    TouchSelector m_selector;
};
