/*
 * Builds the payment panel, a gradient title bar above one replaceable content view. On each
 * layout pass the panel takes its parent's bounds, pins the bar across the top and gives the
 * content what is left; the bar places its own children from the size it was given.
 * setContentView() sets no frame itself but asks for a layout. Children kept in fields are
 * retained, and the destructors give those references back.
 */
#include "LumoPayContainerV.h"

#include "CALayer.h"
#include "LumoDeviceHandle.h"
#include "LumoFoundation.h"
#include "LumoResourceHandle.h"

USING_NS_EM;

LumoPayNavigationTitleV* LumoPayNavigationTitleV::create()
{
    auto* v = new LumoPayNavigationTitleV();
    v->build();
    v->autorelease();
    return v;
}

bool LumoPayNavigationTitleV::build()
{
    initWithFrame(EMBounds(0, 0, 0, 0));
    m_layBg = CAGradientLayer::layer();
    m_layBg->retain();
    m_layBg->setColors(UIColor::colorWithRGB255(180, 203, 220), UIColor::colorWithRGB255(86, 116, 149));
    // Added before the subviews, so the gradient lies beneath the logo, title and buttons.
    layer()->addSublayer(m_layBg);
    m_imgvLogo = UIImageView::create(EMBounds(0, 0, 0, 0));
    m_imgvLogo->retain();
    m_imgvLogo->setImage(LumoResourceHandle::imageAt("Payment/Common/paylogo"));
    m_btnBack = UIButton::buttonWithType(kUIButtonTypeCustom);
    m_btnBack->retain();
    m_btnBack->setBackgroundImage(LumoResourceHandle::imageAt("Payment/Common/gobackbtn"), kUIControlStateNormal);
    m_lblTitle = UILabel::create(EMBounds(0, 0, 0, 0));
    m_lblTitle->retain();
    m_lblTitle->setBackgroundColor(UIColor::clearColor());
    m_lblTitle->setTextColor(UIColor::whiteColor());
    m_lblTitle->setTextAlignment(kNSTextAlignmentCenter);
    m_btnClose = UIButton::buttonWithType(kUIButtonTypeCustom);
    m_btnClose->retain();
    m_btnClose->setBackgroundImage(LumoResourceHandle::imageAt("Payment/Common/closeBtn"), kUIControlStateNormal);
    addSubview(m_imgvLogo);
    addSubview(m_btnBack);
    addSubview(m_lblTitle);
    addSubview(m_btnClose);
    return true;
}

LumoPayNavigationTitleV::~LumoPayNavigationTitleV()
{
    // No null checks are needed while create() stays the only way to make a bar, as build() fills
    // each of these fields.
    m_layBg->release();
    for (UIView* v : { static_cast<UIView*>(m_imgvLogo), static_cast<UIView*>(m_lblTitle),
                       static_cast<UIView*>(m_btnBack), static_cast<UIView*>(m_btnClose) })
        v->release();
}

void LumoPayNavigationTitleV::layoutSubviews()
{
    UIView::layoutSubviews();
    const float w = frame().size.width;
    const float h = frame().size.height;
    // The gradient is a plain sublayer and does not follow the view's size, so its frame is set on
    // each pass.
    m_layBg->setFrame(bounds());
    // The text is set on each pass, so one set from outside lasts only until the next layout. It
    // must come before the measuring below.
    m_lblTitle->setText(LumoDeviceHandle::deviceType() == 1 ? "支付平台" : "游戏中心支付平台");
    const float t = LumoFoundation::measureSinglelineStringWidth(m_lblTitle->text().c_str(), m_lblTitle->font());
    // 83 is the logo's width of 80 plus a gap of 3. With w = 320 and t = 77 the logo starts at
    // (320 - 160) / 2 = 80, the title at 163 and ends at 240, leaving 80 on either side.
    m_imgvLogo->setFrame(EMBounds((w - (t + 83)) / 2, 13, 80, h - 26));
    m_lblTitle->setFrame(EMBounds(m_imgvLogo->frame().origin.x + 83, 0, t, h));
    m_btnBack->setFrame(EMBounds(10, (h - 30) / 2, 50, 30));
    m_btnClose->setFrame(EMBounds(w - 50 - 10, (h - 30) / 2, 50, 30));
}

LumoPayContainerV* LumoPayContainerV::create(const EMBounds& frame)
{
    auto* c = new LumoPayContainerV();
    c->initWithFrame(frame);
    c->m_vNavTitle = LumoPayNavigationTitleV::create();
    c->m_vNavTitle->retain();
    c->addSubview(c->m_vNavTitle);
    // The new panel is left to the autorelease pool, so the caller must retain it or add it to a
    // view.
    c->autorelease();
    return c;
}

LumoPayContainerV::~LumoPayContainerV()
{
    if (m_vContent)
        m_vContent->release();
    m_vNavTitle->release();
}

void LumoPayContainerV::setContentView(UIView* view)
{
    // Retained before the old view is released, so passing the current view again cannot destroy
    // it.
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
}

void LumoPayContainerV::layoutSubviews()
{
    UIView::layoutSubviews();
    if (UIView* parent = superview())
        setFrame(parent->bounds());
    const float w = frame().size.width;
    const float h = frame().size.height;
    m_vNavTitle->setFrame(EMBounds(0, 0, w, 46));
    const EMBounds bar = m_vNavTitle->frame();
    // In a panel of 320 by 480 the content starts at y 46 and is 480 - 46 = 434 high.
    if (m_vContent)
        m_vContent->setFrame(EMBounds(bar.origin.x, bar.origin.y + bar.size.height, bar.size.width, h - bar.size.height));
}
