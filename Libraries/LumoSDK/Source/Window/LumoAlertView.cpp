/*
 * Shows a dark rounded panel in the centre of a view that covers its superview, in one of two
 * modes. setInfo stores the text and the mode and then calls relocationSubViews, which does all
 * the sizing; layoutSubviews calls it too, so a change of the superview's size is picked up at the
 * next layout. The indicator and label are children of the panel and are placed in its
 * coordinates.
 */
#include "LumoAlertView.h"

#include "CALayer.h"
#include "LumoDeviceHandle.h"
#include "UIIndicatorViewEx.h"

USING_NS_EM;

LumoAlertView* LumoAlertView::create()
{
    auto* v = new LumoAlertView();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoAlertView::build()
{
    if (!initWithFrame(EMBounds(0, 0, 0, 0)))
        return false;
    m_imgvAlertBg = new UIView();
    m_imgvAlertBg->initWithFrame(EMBounds(0, 0, 0, 0));
    m_imgvAlertBg->setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.8f));
    if (CALayer* layer = m_imgvAlertBg->layer())
        layer->setCornerRadius(6);
    addSubview(m_imgvAlertBg);
    m_act = new UIActivityIndicatorView();
    m_act->init();
    // Started once here; the modes only hide or show the indicator.
    m_act->startAnimating();
    m_imgvAlertBg->addSubview(m_act);
    m_lblInfo = UILabel::create(EMBounds(0, 0, 0, 0));
    m_lblInfo->retain();
    m_lblInfo->setTextColor(UIColor::whiteColor());
    m_lblInfo->setBackgroundColor(UIColor::clearColor());
    m_lblInfo->setTextAlignment(kNSTextAlignmentCenter);
    m_lblInfo->setNumberOfLines(0);
    m_imgvAlertBg->addSubview(m_lblInfo);
    return true;
}

LumoAlertView::~LumoAlertView()
{
    // Each member can still be null when build() failed at its first step and create() released
    // the object.
    if (m_lblInfo)
        m_lblInfo->release();
    if (m_act)
        m_act->release();
    if (m_imgvAlertBg)
        m_imgvAlertBg->release();
}

void LumoAlertView::setInfo(const std::string& text, bool isForWait)
{
    m_lblInfo->setText(text);
    m_isForWait = isForWait;
    // The mode decides the label's size and place, so the views are arranged at once instead of at
    // the next layout pass.
    relocationSubViews();
}

void LumoAlertView::layoutSubviews()
{
    UIView::layoutSubviews();
    relocationSubViews();
}

// Can be called repeatedly, as each frame is computed afresh. Without a superview the current
// frame is kept and the panel is centred in that.
void LumoAlertView::relocationSubViews()
{
    if (UIView* parent = superview())
        setFrame(parent->bounds());
    EMExtent panel(0, 0);
    EMExtent indicator(0, 0);
    float labelRow = 0;
    switch (LumoDeviceHandle::deviceType()) {
    case 2:
        indicator = EMExtent(42.5f, 42.5f);
        m_lblInfo->setFont(m_lblInfo->font().fontWithSize(24));
        panel = EMExtent(240, 176);
        labelRow = 80;
        break;
    case 1:
        indicator = EMExtent(28, 28);
        m_lblInfo->setFont(m_lblInfo->font().fontWithSize(13));
        panel = EMExtent(150, 110);
        labelRow = 40;
        break;
    // Other device types keep the zero sizes, so the panel collapses to nothing at the centre.
    default:
        break;
    }
    EMCoord centre = EMCoord(frame().size.width / 2, frame().size.height / 2);
    // On a 320 x 480 phone view the 150 x 110 panel lands at (85, 185).
    m_imgvAlertBg->setFrame(EMBounds(centre.x - panel.width / 2, centre.y - panel.height / 2, panel.width, panel.height));
    m_act->setFrame(EMBounds(0, 0, indicator.width, indicator.height));
    // Waiting mode puts the indicator above the text. On a phone its centre is at 110 / 4 + 10 =
    // 37.5, so it ends at 51.5, and the 40-point label centred at 82.5 begins at 62.5.
    m_act->setCenter(EMCoord(panel.width / 2, panel.height / 4 + 10));
    if (m_isForWait) {
        m_act->setHidden(false);
        m_lblInfo->setFrame(EMBounds(0, 0, panel.width - 6, labelRow));
        m_lblInfo->setCenter(EMCoord(panel.width / 2, panel.height * 3 / 4));
    } else {
        m_act->setHidden(true);
        // With no indicator the label gets twice the height and the panel's centre: on a phone 80
        // points, from 15 to 95 of 110.
        m_lblInfo->setFrame(EMBounds(0, 0, panel.width - 6, 2 * labelRow));
        m_lblInfo->setCenter(EMCoord(panel.width / 2, panel.height / 2));
    }
}
