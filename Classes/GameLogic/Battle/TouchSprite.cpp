/*
 * Turns the dispatcher's touch calls into press, click, release and event callbacks on a selector
 * record. A touch that begins inside the area sets m_pressed; dragging or leaving the area clears
 * it, and only a touch still pressed at its end can click. The event callback gets 0 for a begin,
 * 1 for a move and 2 for an end.
 */
#include "TouchSprite.h"

#include "EMDirector.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"

using ember::EMCoord;

bool ITouchSprite::HitTest(ember::EMTouch* touch, EMCoord& point)
{
    if (!touch) {
        return false;
    }
    // The point is written even when the test fails; only a null touch leaves it unchanged.
    point = convertToNodeSpace(touch->getLocation());
    ember::EMBounds area = m_touchRect;
    if (area.equals(ember::EMBoundsZero)) {
        area = ember::EMBounds(0, 0, getContentSize().width, getContentSize().height);
    }
    return area.containsPoint(point);
}

CTargetedTouchSprite* CTargetedTouchSprite::create(const char* imageFile)
{
    CTargetedTouchSprite* sprite = new CTargetedTouchSprite();
    if (!sprite->initWithFile(imageFile)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// Runs the click handler without a touch, passing the point (0, 0); visibility and the enabled
// flag aren't consulted.
bool CTargetedTouchSprite::Activate()
{
    if (!m_selector.target || !m_selector.onClick) {
        return false;
    }
    (m_selector.target->*m_selector.onClick)(this, EMCoord());
    return true;
}

void CTargetedTouchSprite::SetTouchEnabled(int enabled, int priority, bool swallows)
{
    // The old value is needed to register or unregister only on a change, so repeated calls don't
    // add the delegate twice.
    const bool was = m_touchEnabled;
    m_touchEnabled = enabled != 0;
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    ember::EMTouchDispatcher* dispatcher = director ? director->getTouchDispatcher() : nullptr;
    if (!dispatcher) {
        return;
    }
    if (was && !m_touchEnabled) {
        dispatcher->removeDelegate(this);
    } else if (!was && enabled == 1) {
        dispatcher->addTargetedDelegate(this, priority, swallows);
    }
}

void CTargetedTouchSprite::onExit()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        if (ember::EMTouchDispatcher* dispatcher = director->getTouchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    ITouchSprite::onExit();
}

bool CTargetedTouchSprite::emTouchBegan(ember::EMTouch* touch, ember::EMEvent*)
{
    EMCoord point;
    if (!isVisible() || !HitTest(touch, point)) {
        // Refusing the touch here means the dispatcher sends this sprite none of its later moves
        // or its end.
        return false;
    }
    m_beginPoint = point;
    m_pressed = true;
    // A handler may take the sprite off the layer; it stays alive until the dispatch ends.
    retain();
    if (m_selector.target && m_selector.onPress) {
        (m_selector.target->*m_selector.onPress)(this);
    }
    if (m_selector.target && m_selector.onEvent) {
        (m_selector.target->*m_selector.onEvent)(0, point, this);
    }
    autorelease();
    return true;
}

void CTargetedTouchSprite::CancelPress()
{
    // The release is reported here, and the cleared flag then keeps emTouchEnded from reporting it
    // again or clicking.
    if (m_selector.target && m_selector.onRelease) {
        (m_selector.target->*m_selector.onRelease)(this);
    }
    m_pressed = false;
}

void CTargetedTouchSprite::emTouchMoved(ember::EMTouch* touch, ember::EMEvent*)
{
    if (!isVisible()) {
        return;
    }
    EMCoord point;
    const bool hit = HitTest(touch, point);
    // Reached after a press was cancelled, when the same finger is back inside the area; moves
    // during a live press send no event.
    if (hit && !m_pressed) {
        if (m_selector.target && m_selector.onEvent) {
            (m_selector.target->*m_selector.onEvent)(1, point, this);
        }
        return;
    }
    if (!m_pressed) {
        return;
    }
    const float dx = point.x - m_beginPoint.x;
    const float dy = point.y - m_beginPoint.y;
    // Squared distances save a root: a drag of (6, 8) gives 100 and keeps the press, while (7, 8)
    // gives 113 and cancels it.
    if (!hit || dx * dx + dy * dy > 100.0f) {
        CancelPress();
    }
}

void CTargetedTouchSprite::emTouchEnded(ember::EMTouch* touch, ember::EMEvent*)
{
    if (!isVisible()) {
        return;
    }
    if (m_pressed) {
        // Cleared before the handlers run, so they already see the sprite as not pressed. The
        // order is event, click, release, and the release comes even if the touch ended outside.
        m_pressed = false;
        retain();
        EMCoord point;
        if (HitTest(touch, point)) {
            if (m_selector.target && m_selector.onEvent) {
                (m_selector.target->*m_selector.onEvent)(2, point, this);
            }
            if (m_selector.target && m_selector.onClick) {
                (m_selector.target->*m_selector.onClick)(this, point);
            }
        }
        if (m_selector.target && m_selector.onRelease) {
            (m_selector.target->*m_selector.onRelease)(this);
        }
        autorelease();
    }
    m_pressed = false;
}

void CTargetedTouchSprite::emTouchCancelled(ember::EMTouch*, ember::EMEvent*) {}
