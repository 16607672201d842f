/*
 * Turns the touch dispatcher's began, moved and ended calls into callbacks on the selector's
 * target. A touch that hits the armature starts a press; moving too far or off the armature turns
 * it into a drag, which gives up the click. The shared state is the began point and the pressed
 * flag: HitTest supplies the points, CancelPress ends a press early, and emTouchEnded does nothing
 * unless a press still stands.
 */
#include "TargetedTouchArmature.h"

#include "EMDirector.h"
#include "EMSprite.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"

using ember::EMBounds;
using ember::EMCoord;
using ember::EMTouch;

TargetedTouchArmature* TargetedTouchArmature::create(const char* name)
{
    TargetedTouchArmature* armature = new TargetedTouchArmature();
    if (!armature->init(name)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

// Only a change of the enabled state reaches the dispatcher. To give an enabled armature another
// priority or swallow flag, disable it first.
void TargetedTouchArmature::SetTouchEnabled(bool enabled, int priority, bool swallows)
{
    if (enabled == m_touchEnabled) {
        return;
    }
    m_touchEnabled = enabled;
    ember::EMTouchDispatcher* dispatcher = ember::EMDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) {
        return;
    }
    if (enabled) {
        dispatcher->addTargetedDelegate(this, priority, swallows);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void TargetedTouchArmature::onExit()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        if (ember::EMTouchDispatcher* dispatcher = director->getTouchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    EMArmature::onExit();
}

// A click without a touch: click handlers must accept a null touch, and the point they get is
// zero.
void TargetedTouchArmature::PerformClick()
{
    if (m_selector.target && m_selector.click) {
        const EMCoord zero;
        (m_selector.target->*m_selector.click)(this, nullptr, &zero);
    }
}

ember::EMNode* TargetedTouchArmature::GetBoneDisplayNode(const char* name)
{
    ember::extension::EMBone* bone = name ? getBone(name) : nullptr;
    // Only a sprite display has an image to hit-test; an armature, a particle system or no display
    // gives none.
    if (!bone || bone->getDisplayRenderNodeType() != 0) {
        return nullptr;
    }
    return bone->getDisplayManagerCurrentNode();
}

EMBounds TargetedTouchArmature::GetBoneTextureRect(const char* name)
{
    ember::EMSprite* sprite = dynamic_cast<ember::EMSprite*>(GetBoneDisplayNode(name));
    return sprite ? sprite->getTextureRect() : ember::EMBoundsZero;
}

// Tests in the parent's space, or its own without a parent. Apart from a null touch, `point` is
// filled even when the test fails, so a drag that leaves the armature can still be measured.
bool TargetedTouchArmature::HitTest(EMTouch* touch, EMCoord& point)
{
    if (!touch) {
        return false;
    }
    ember::EMNode* space = getParent() ? getParent() : this;
    point = space->convertToNodeSpace(touch->getLocation());
    EMBounds rect = m_touchRect;
    if (rect.equals(ember::EMBoundsZero)) {
        const EMBounds image = GetBoneTextureRect(getName().c_str());
        const EMCoord& anchor = space->getAnchorPoint();
        // The rectangle is laid around the space's origin by its anchor: a 40 by 80 image under a
        // parent anchored at (0.5, 0) gives x from -20 to 20 and y from 0 to 80.
        rect = EMBounds(-image.size.width * anchor.x, -image.size.height * anchor.y, image.size.width,
                        image.size.height);
        if (image.size.width <= 0 || image.size.height <= 0) {
            return false;
        }
    }
    return rect.containsPoint(point);
}

void TargetedTouchArmature::CancelPress(EMTouch* touch)
{
    // Cleared before the callback, so the end of this touch finds no press and the release is not
    // reported twice.
    m_pressed = false;
    if (m_selector.target && m_selector.release) {
        (m_selector.target->*m_selector.release)(this, touch);
    }
}

bool TargetedTouchArmature::emTouchBegan(EMTouch* touch, ember::EMEvent*)
{
    EMCoord p;
    if (!isVisible() || !HitTest(touch, p)) {
        return false;
    }
    m_beganPoint = p;
    m_pressed = true;
    // The callbacks may release the target's hold on this armature; it stays until the dispatch ends.
    retain();
    if (m_selector.target && m_selector.press) {
        (m_selector.target->*m_selector.press)(this, touch);
    }
    if (m_selector.target && m_selector.touchEvent) {
        (m_selector.target->*m_selector.touchEvent)(0, touch, &p, this);
    }
    autorelease();
    return true;
}

void TargetedTouchArmature::emTouchMoved(EMTouch* touch, ember::EMEvent*)
{
    EMCoord p;
    if (!isVisible()) {
        return;
    }
    const bool hit = HitTest(touch, p);
    // Once a press has become a drag, moves over the armature are reported as kind 1; while the
    // press stands, moves are not reported.
    if (hit && !m_pressed) {
        if (m_selector.target && m_selector.touchEvent) {
            (m_selector.target->*m_selector.touchEvent)(1, touch, &p, this);
        }
        return;
    }
    if (!m_pressed) {
        return;
    }
    const float dx = p.x - m_beganPoint.x;
    const float dy = p.y - m_beganPoint.y;
    // A press that moves more than 10 points, or off the armature, is a drag.
    if (!hit || dx * dx + dy * dy > 100.0f) {
        CancelPress(touch);
    }
}

void TargetedTouchArmature::emTouchEnded(EMTouch* touch, ember::EMEvent*)
{
    if (!isVisible() || !m_pressed) {
        return;
    }
    m_pressed = false;
    EMCoord p;
    retain();
    // Lifted on the armature, the target gets ended, click and release in that order; lifted
    // elsewhere, only the release.
    if (HitTest(touch, p)) {
        if (m_selector.target && m_selector.touchEvent) {
            (m_selector.target->*m_selector.touchEvent)(2, touch, &p, this);
        }
        if (m_selector.target && m_selector.click) {
            (m_selector.target->*m_selector.click)(this, touch, &p);
        }
    }
    if (m_selector.target && m_selector.release) {
        (m_selector.target->*m_selector.release)(this, touch);
    }
    autorelease();
}

void TargetedTouchArmature::emTouchCancelled(EMTouch*, ember::EMEvent*) {}
