/*
 * Stacks a title bar over one replaceable content view and fits both to the parent's bounds on
 * each layout pass. The content is questioned through LumoContainerSubviewProtocol, which tells
 * the field being edited, its rectangle and whether the version label shows. setContentView()
 * swaps the views and asks for a layout, which then sets the frames. Keyboard notices, observed
 * from build() until the destructor, move the frame of the whole container and not that of the
 * content alone.
 */
#include "LumoContainerV.h"

#include "CALayer.h"
#include "LumoDeviceHandle.h"
#include "NSNotificationCenter.h"
#include "UIWindow.h"

#include <algorithm>
#include <cstdlib>

USING_NS_EM;

namespace {

LumoContainerSubviewProtocol* Subview(UIView* view)
{
    // Gives null both for a null view and for one that does not answer the protocol; callers take
    // either as no field and no version label.
    return dynamic_cast<LumoContainerSubviewProtocol*>(view);
}

bool PortraitStatusBar()
{
    int o = UIApplication::sharedApplication()->statusBarOrientation();
    // 1 and 2 are UIKit's portrait and portrait upside down.
    return o == 1 || o == 2;
}

} // namespace

LumoContainerV* LumoContainerV::create(const EMBounds& frame)
{
    auto* c = new LumoContainerV();
    c->build(frame);
    c->autorelease();
    return c;
}

bool LumoContainerV::build(const EMBounds& frame)
{
    initWithFrame(frame);
    m_navTitle = LumoNavigationTitleV::create();
    m_navTitle->retain();
    addSubview(m_navTitle);
    NSNotificationCenter* centre = NSNotificationCenter::defaultCenter();
    centre->addObserver(this, nsnotification_selector(LumoContainerV::keyboardWillShow), UIKeyboardWillShowNotification,
                        nullptr);
    centre->addObserver(this, nsnotification_selector(LumoContainerV::keyboardWillHide), UIKeyboardWillHideNotification,
                        nullptr);
    m_verlable = UILabel::create(EMBounds(0, 0, 0, 0));
    m_verlable->retain();
    m_verlable->setText("v1.7.3");
    m_verlable->setBackgroundColor(UIColor::clearColor());
    m_verlable->setTextColor(UIColor::grayColor());
    m_verlable->setFont(UIFont::systemFontOfSize(LumoDeviceHandle::deviceType() == 2 ? 12 : 10));
    addSubview(m_verlable);
    return true;
}

LumoContainerV::~LumoContainerV()
{
    // Undoes both registrations made in build(), so no keyboard notice is sent to a destroyed
    // container.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    if (m_vContent)
        m_vContent->release();
    m_verlable->release();
    m_navTitle->release();
}

void LumoContainerV::setTitle(const std::string& title)
{
    m_navTitle->lblTitle()->setText(title);
    // The bar centres logo and title by the measured text width, so a new text needs a new layout.
    m_navTitle->setNeedsLayout();
}

void LumoContainerV::addBackBtnClickedTarget(EMObject* target, UIControlAction action)
{
    m_navTitle->btnBack()->addTarget(target, action, kUIControlEventTouchUpInside);
}

void LumoContainerV::setContentView(UIView* view, int transitionType)
{
    // Retained before the old one goes, so setting the same view again keeps it on screen.
    if (view)
        view->retain();
    if (m_vContent) {
        m_vContent->removeFromSuperview();
        m_vContent->release();
    }
    m_vContent = view;
    if (m_vContent)
        addSubview(m_vContent);
    setNeedsLayout();
    LumoContainerSubviewProtocol* sub = Subview(m_vContent);
    // Hidden unless the content answers the protocol and asks for the label; with null content it
    // is hidden too.
    m_verlable->setHidden(!(sub && sub->showsVersion()));
    if (transitionType == 0)
        return;
    CATransition* push = CATransition::animation();
    push->setDuration(0.3f);
    push->setType(kCATransitionPush);
    push->setSubtype(transitionType == 1 ? CATransition::kFromLeft : CATransition::kFromRight);
    layer()->addAnimation(push, "push");
}

void LumoContainerV::hideKeyboard()
{
    if (LumoContainerSubviewProtocol* sub = Subview(m_vContent))
        if (UIView* field = sub->findFirstResponder())
            field->resignFirstResponder();
}

void LumoContainerV::touchesBegan(UITouch*, UIEvent*)
{
    hideKeyboard();
}

void LumoContainerV::keyboardWillShow(NSNotification* notice)
{
    if (!notice)
        return;
    const EMBounds end = notice->keyboardFrameEnd;
    float keyboard = end.size.height;
    // In landscape the keyboard's frame can arrive with its sides swapped, so the shorter side
    // counts as the height: 162 wide by 480 high gives 162.
    if (!PortraitStatusBar())
        keyboard = std::min(end.size.width, end.size.height);
    LumoContainerSubviewProtocol* sub = Subview(m_vContent);
    const EMBounds field = sub ? sub->findFirstResponderRect() : EMBounds(0, 0, 0, 0);
    const float bottom = field.origin.y + field.size.height;
    const EMBounds f = frame();
    // Moves only when the keyboard would cover the field. In a container 480 high, a field at y
    // 300 and 40 high has its bottom at 340, leaving 140 below it; a keyboard of 216 gives y = 480
    // - 340 - 216 = -76, which puts the field's bottom at 264, the keyboard's top edge. The y is
    // worked out afresh, not added to the present one, so a repeated notice does not shift twice.
    // With no field, bottom is 0.
    if (f.size.height - bottom < keyboard) {
        const EMBounds moved(f.origin.x, f.size.height - bottom - keyboard, f.size.width, f.size.height);
        UIView::animateWithDuration(static_cast<float>(notice->keyboardAnimationDuration),
                                    [this, moved] { setFrame(moved); });
    }
}

void LumoContainerV::keyboardWillHide(NSNotification*)
{
    const EMBounds f = frame();
    // Puts the origin back to zero without animation and keeps the size.
    setFrame(EMBounds(0, 0, f.size.width, f.size.height));
}

void LumoContainerV::layoutSubviews()
{
    UIView::layoutSubviews();
    // Comes before the width and height are read, since the frames below are worked out from them.
    if (UIView* parent = superview())
        setFrame(parent->bounds());
    const float w = frame().size.width;
    const float h = frame().size.height;
    const int kind = LumoDeviceHandle::deviceType();
    EMBounds bar;
    float contentMargin = 0;
    EMBounds version;
    if (kind == 2) {
        bar = EMBounds(45, 50, w - 90, 100);
        contentMargin = 50;
        // The label's y counts from the container's top, not from the bar: 100 + 30 = 130 lies in
        // the last 20 points of a bar that ends at 150. It shows over the bar because it was added
        // after it.
        version = EMBounds((w - 20) / 2, bar.size.height + 30, 40, 20);
    } else if (kind == 1 && PortraitStatusBar()) {
        bar = EMBounds(10, 30, w - 20, 60);
        contentMargin = 30;
        version = EMBounds((w - 15) / 2, bar.size.height + 15, 30, 10);
    } else if (kind == 1) {
        bar = EMBounds(18, 10, w - 36, 50);
        contentMargin = 10;
        version = EMBounds((w - 15) / 2, bar.size.height - 4, 30, 10);
    } else {
        // Any other device kind keeps the frames the children already have.
        return;
    }
    m_navTitle->setFrame(bar);
    // The content shares the bar's x and width and ends contentMargin above the container's
    // bottom. On a portrait phone of 320 by 480 the bar ends at 30 + 60 = 90, so the content is
    // 300 wide and 480 - 90 - 30 = 360 high.
    const float barBottom = bar.origin.y + bar.size.height;
    if (m_vContent)
        m_vContent->setFrame(EMBounds(bar.origin.x, barBottom, bar.size.width, h - barBottom - contentMargin));
    m_verlable->setFrame(version);
    // Systems up to 5 lay the content out once more.
    if (m_vContent && std::atoi(UIDevice::currentDevice()->systemVersion().substr(0, 1).c_str()) <= 5)
        m_vContent->setNeedsLayout();
}
