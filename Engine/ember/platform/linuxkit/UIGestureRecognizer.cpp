/*
 * Follows one touch from its start and sends the target its action if the touch ends as a tap.
 * touchBegan records the touch and its starting point and resets the state; the tap's move and end
 * phases measure from that point, and a failed state lasts until the next touchBegan.
 */
#include "UIGestureRecognizer.h"

#include "UIKitToolkit.h"

#include <cmath>

NS_EM_BEGIN

UIGestureRecognizer::UIGestureRecognizer()
{
    uikitInstallToolkit();
}

UIGestureRecognizer::~UIGestureRecognizer() {}

bool UIGestureRecognizer::initWithTarget(EMObject* target, UIGestureAction action)
{
    m_target = target;
    m_action = action;
    return true;
}

int UIGestureRecognizer::touchBegan(UITouch* touch)
{
    if (!m_enabled || !touch) {
        return UIViewToolkit::kIgnored;
    }
    if (m_delegate && !m_delegate->gestureRecognizerShouldReceiveTouch(this, touch)) {
        return UIViewToolkit::kIgnored;
    }
    m_touch = *touch;
    m_start = touch->locationInRoot();
    m_state = kUIGestureRecognizerStatePossible;
    return UIViewToolkit::kFollowed;
}

void UIGestureRecognizer::sendAction()
{
    if (m_target && m_action) {
        // The action may drop the last outside reference to the recognizer; this one keeps it
        // alive until the call returns.
        retain();
        (m_target->*m_action)(this);
        release();
    }
}

UITapGestureRecognizer* UITapGestureRecognizer::create(EMObject* target, UIGestureAction action)
{
    UITapGestureRecognizer* r = new UITapGestureRecognizer();
    r->initWithTarget(target, action);
    r->autorelease();
    return r;
}

int UITapGestureRecognizer::touchMoved(UITouch* touch)
{
    m_touch = *touch;
    EMCoord p = touch->locationInRoot();
    // Straight-line distance: a move of (6, 8) is exactly 10 and still a tap, (8, 8) is about 11.3
    // and fails, even if the finger comes back.
    if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kSlop) {
        m_state = kUIGestureRecognizerStateFailed;
    }
    return UIViewToolkit::kFollowed;
}

int UITapGestureRecognizer::touchEnded(UITouch* touch)
{
    m_touch = *touch;
    EMCoord p = touch->locationInRoot();
    if (m_state == kUIGestureRecognizerStatePossible && std::hypot(p.x - m_start.x, p.y - m_start.y) <= kSlop) {
        m_state = kUIGestureRecognizerStateEnded;
        sendAction();
    } else {
        m_state = kUIGestureRecognizerStateFailed;
    }
    return UIViewToolkit::kFollowed;
}

NS_EM_END
