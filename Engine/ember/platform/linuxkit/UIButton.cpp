/*
 * Turns touches on a control into calls on its targets, and draws a button from a background, an
 * image and a title label. A touch that begins while the control is enabled starts tracking, moves
 * update the highlight, and an end inside the bounds sends the touch-up-inside event; a cancel
 * only clears the state. addTarget() does not retain its target, so a target must be removed
 * before it goes. The button keeps its looks for the normal state alone and ignores values set for
 * other states.
 */
#include "UIButton.h"

#include "UIKitToolkit.h"

#include <algorithm>

NS_EM_BEGIN

UIControl::UIControl()
{
    uikitInstallToolkit();
}

void UIControl::addTarget(EMObject* target, UIControlAction action, int events)
{
    if (!action || events == 0) {
        return;
    }
    // The same target and action share one entry whose event bits are merged, so adding events 1
    // and then 2 leaves a single entry with 3, called once per send.
    for (Target& t : m_targets) {
        if (t.target == target && t.action == action) {
            t.events |= events;
            return;
        }
    }
    m_targets.push_back(Target{ target, action, events });
}

void UIControl::removeTarget(EMObject* target, UIControlAction action, int events)
{
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [&](const Target& t) {
                                       // A null target or null action matches any entry, so
                                       // passing null for both selects by the event bits alone.
                                       return (!target || t.target == target) && (!action || t.action == action) &&
                                              (t.events & events);
                                   }),
                    m_targets.end());
}

void UIControl::sendActionsForControlEvents(int events, UIEvent* event)
{
    // A copy: an action may change the targets or drop the control.
    std::vector<Target> list = m_targets;
    // Keeps the control alive while its actions run. The matching release may destroy it, so no
    // member may be touched after that.
    retain();
    for (const Target& t : list) {
        // addTarget() accepts a null target, which is passed over here.
        if ((t.events & events) && t.target) {
            (t.target->*t.action)(this, event);
        }
    }
    release();
}

bool UIControl::touchBegan(const EMCoord& point)
{
    // The base class still sees the touch, but its answer is not used: a control claims the touch,
    // even when disabled.
    UIView::touchBegan(point);
    return true;
}

void UIControl::touchesBegan(UITouch* touch, UIEvent* event)
{
    // Without tracking, the later move and end return early, so enabling the control halfway
    // through a touch does not make that touch fire.
    if (!m_enabled) {
        return;
    }
    m_tracking = true;
    m_highlighted = true;
}

void UIControl::touchesMoved(UITouch* touch, UIEvent* event)
{
    if (!m_tracking || !touch) {
        return;
    }
    EMCoord p = touch->locationInView(this);
    EMBounds b = bounds();
    // Points on the edges count as inside. Dragging out clears the highlight and dragging back
    // restores it, since tracking goes on until the touch ends or is cancelled.
    m_highlighted = p.x >= b.getMinX() && p.y >= b.getMinY() && p.x <= b.getMaxX() && p.y <= b.getMaxY();
}

void UIControl::touchesEnded(UITouch* touch, UIEvent* event)
{
    if (!m_tracking || !touch) {
        return;
    }
    // Cleared before the send, so an action finds the control at rest and nothing has to be
    // written to it afterwards, when it may be gone.
    m_tracking = false;
    m_highlighted = false;
    EMCoord p = touch->locationInView(this);
    EMBounds b = bounds();
    bool inside = p.x >= b.getMinX() && p.y >= b.getMinY() && p.x <= b.getMaxX() && p.y <= b.getMaxY();
    // Checked again at the end because the control may have been disabled or hidden since the
    // touch began.
    if (inside && m_enabled && !isHidden()) {
        sendActionsForControlEvents(kUIControlEventTouchUpInside, event);
    }
}

void UIControl::touchesCancelled(UITouch* touch, UIEvent* event)
{
    m_tracking = false;
    m_highlighted = false;
}

UIButton* UIButton::buttonWithType(int type)
{
    UIButton* b = new UIButton();
    b->initWithFrame(EMBounds(0, 0, 0, 0));
    b->autorelease();
    return b;
}

UIButton::UIButton()
{
    // The label belongs to the button through this reference, released in the destructor. It
    // starts with an empty frame and gets its size in layoutSubviews().
    m_titleLabel = new UILabel();
    m_titleLabel->initWithFrame(EMBounds(0, 0, 0, 0));
    m_titleLabel->setTextColor(UIColor::whiteColor());
    m_titleLabel->setFont(UIFont::systemFontOfSize(15));
    m_titleLabel->setTextAlignment(kNSTextAlignmentCenter);
    addSubview(m_titleLabel);
}

UIButton::~UIButton()
{
    EM_SAFE_RELEASE_NULL(m_titleLabel);
    EM_SAFE_RELEASE_NULL(m_image);
    EM_SAFE_RELEASE_NULL(m_background);
}

bool UIButton::initWithFrame(const EMBounds& frame)
{
    UIView::initWithFrame(frame);
    return true;
}

void UIButton::setTitle(const std::string& title, int state)
{
    if (state == kUIControlStateNormal) {
        m_titleLabel->setText(title);
        setNeedsLayout();
    }
}

void UIButton::setTitleColor(const UIColor& colour, int state)
{
    if (state == kUIControlStateNormal) {
        m_titleLabel->setTextColor(colour);
    }
}

void UIButton::setImage(UIImage* image, int state)
{
    if (state != kUIControlStateNormal || image == m_image) {
        return;
    }
    // The new image is retained before the old one is released, so it survives even if the old one
    // held the last reference to it.
    EM_SAFE_RETAIN(image);
    EM_SAFE_RELEASE(m_image);
    m_image = image;
}

void UIButton::setBackgroundImage(UIImage* image, int state)
{
    if (state != kUIControlStateNormal || image == m_background) {
        return;
    }
    EM_SAFE_RETAIN(image);
    EM_SAFE_RELEASE(m_background);
    m_background = image;
}

void UIButton::layoutSubviews()
{
    // The title over the whole button, centred by the label.
    m_titleLabel->setFrame(EMBounds(0, 0, frame().size.width, frame().size.height));
}

void UIButton::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    UIView::drawRect(painter, r);
    const emRgbaF white = { 1, 1, 1, 1 };
    // Drawn before the image so that it lies underneath, and stretched to the whole rectangle.
    if (m_background && m_background->texture()) {
        painter.drawTexture(m_background->texture(), r, white);
    }
    // Drawn at its own size, centred and not scaled: a 20 by 20 image in a 100 by 40 button starts
    // 40 from the left and 10 from the top. A larger image gets negative offsets and reaches past
    // the edges evenly.
    if (m_image && m_image->texture()) {
        EMExtent s = m_image->size();
        painter.drawTexture(m_image->texture(),
                            EMBounds(r.getMinX() + (r.size.width - s.width) / 2,
                                     r.getMinY() + (r.size.height - s.height) / 2, s.width, s.height),
                            white);
    }
}

NS_EM_END
