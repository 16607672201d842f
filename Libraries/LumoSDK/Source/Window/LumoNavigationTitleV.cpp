/*
 * Shows the account panel's title bar. build() creates the four children with zero frames and
 * picks images and fonts by device kind; layoutSubviews() later places them from the bar's size
 * and the measured title, and drawRect() adds the bottom line. Whoever changes the text through
 * lblTitle() must ask for a layout afterwards, because the position of the logo depends on the
 * title's width too.
 */
#include "LumoNavigationTitleV.h"

#include "CALayer.h"
#include "CGContext.h"
#include "LumoDeviceHandle.h"
#include "LumoFoundation.h"
#include "LumoResourceHandle.h"
#include "UIBezierPath.h"

USING_NS_EM;

LumoNavigationTitleV* LumoNavigationTitleV::create()
{
    auto* v = new LumoNavigationTitleV();
    v->build();
    v->autorelease();
    return v;
}

bool LumoNavigationTitleV::build()
{
    initWithFrame(EMBounds(0, 0, 0, 0));
    setBackgroundColor(UIColor::whiteColor());
    m_deviceType = LumoDeviceHandle::deviceType();
    m_imgvLogo = UIImageView::create(EMBounds(0, 0, 0, 0));
    m_imgvLogo->retain();
    m_lblTitle = UILabel::create(EMBounds(0, 0, 0, 0));
    m_lblTitle->retain();
    m_lblTitle->setTextColor(UIColor::grayColor());
    m_lblTitle->setBackgroundColor(UIColor::clearColor());
    m_btnBack = UIButton::buttonWithType(kUIButtonTypeCustom);
    m_btnBack->retain();
    m_btnClose = UIButton::buttonWithType(kUIButtonTypeCustom);
    m_btnClose->retain();
    // Kinds other than 1 and 2 get neither images nor a title font from this code; the views are
    // still created, so layout and the accessors work on real objects.
    if (m_deviceType == 2) {
        m_imgvLogo->setImage(LumoResourceHandle::imageAt("User/iPad/logo"));
        m_lblTitle->setFont(UIFont::systemFontOfSize(28));
        m_btnBack->setBackgroundImage(LumoResourceHandle::imageAt("User/iPad/goback"), kUIControlStateNormal);
    } else if (m_deviceType == 1) {
        m_imgvLogo->setImage(LumoResourceHandle::imageAt("User/iPhone/logo"));
        m_lblTitle->setFont(UIFont::systemFontOfSize(17));
        m_btnBack->setBackgroundImage(LumoResourceHandle::imageAt("User/iPhone/goback"), kUIControlStateNormal);
    }
    if (m_deviceType == 1 || m_deviceType == 2)
        m_btnClose->setBackgroundImage(LumoResourceHandle::imageAt("User/Common/rowDelete"), kUIControlStateNormal);
    addSubview(m_imgvLogo);
    addSubview(m_lblTitle);
    addSubview(m_btnBack);
    addSubview(m_btnClose);
    return true;
}

LumoNavigationTitleV::~LumoNavigationTitleV()
{
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (UIView* v : { static_cast<UIView*>(m_imgvLogo), static_cast<UIView*>(m_lblTitle),
                       static_cast<UIView*>(m_btnBack), static_cast<UIView*>(m_btnClose) })
        if (v)
            v->release();
}

void LumoNavigationTitleV::layoutSubviews()
{
    UIView::layoutSubviews();
    const float w = frame().size.width;
    const float h = frame().size.height;
    // Built anew on each pass, because the path is fixed to the bounds it was made from and would
    // cut a resized bar wrongly.
    CAShapeLayer* mask = CAShapeLayer::layer();
    mask->setFrame(bounds());
    // The corner set 3 is UIKit's top left (1) plus top right (2), so the bottom corners stay
    // square against the content.
    mask->setPath(UIBezierPath::bezierPathWithRoundedRect(bounds(), 3, EMExtent(3, 3)));
    layer()->setMask(mask);
    EMExtent logo;
    if (LumoDeviceHandle::deviceType() == 1) {
        m_btnBack->setFrame(EMBounds(15, (h - 20) / 2, 25, 20));
        m_btnClose->setFrame(EMBounds(w - 15 - 25, (h - 25) / 2, 25, 25));
        logo = EMExtent(102, 25);
    } else {
        // Sizes for every kind but 1, so an unknown kind is laid out like a pad.
        m_btnBack->setFrame(EMBounds(30, (h - 30) / 2, 40, 30));
        m_btnClose->setFrame(EMBounds(w - 30 - 40, (h - 40) / 2, 40, 40));
        logo = EMExtent(176, 44);
    }
    const float t = LumoFoundation::measureSinglelineStringWidth(m_lblTitle->text().c_str(), m_lblTitle->font());
    // Logo, a gap of 4 and the title are centred as one block. In a bar 300 wide with a title of
    // 68, a = 102 + 4 + 68 = 174: the logo starts at 63, the title at 169 and ends at 237, leaving
    // 63 on the right.
    const float a = logo.width + 4 + t;
    m_imgvLogo->setFrame(EMBounds((w - a) / 2, (h - logo.height) / 2 - 1, logo.width, logo.height));
    m_lblTitle->setFrame(EMBounds(m_imgvLogo->frame().origin.x + logo.width + 4, 0, t, h));
    // The bottom line is drawn from the bar's size, so it is drawn again after each layout.
    setNeedsDisplay();
}

void LumoNavigationTitleV::drawRect(CGContext* context, const EMBounds&)
{
    if (!context)
        return;
    const float w = frame().size.width;
    const float h = frame().size.height;
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithRGB255(199, 199, 199));
    CGContextSetLineWidth(context, 1);
    CGContextBeginPath(context);
    // The path runs on the bottom edge itself, so only the upper half of the stroke's width lies
    // inside the bar.
    CGContextMoveToPoint(context, 0, h);
    CGContextAddLineToPoint(context, w, h);
    CGContextStrokePath(context);
}
