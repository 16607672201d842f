/*
 * Adds a message label and a corner close button to the shared alert panel. create() builds the
 * common part first and then its own views; the base class calls layoutOwnViews during its layout
 * pass, once the panel frame and title are in place. Font sizes, images and distances depend on
 * whether the device type is 2.
 */
#include "LumoActionAlertV.h"

#include "LumoDeviceHandle.h"
#include "LumoResourceHandle.h"

USING_NS_EM;

LumoActionAlertV* LumoActionAlertV::create()
{
    auto* a = new LumoActionAlertV();
    a->buildPanel(0);
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    a->m_lblInfo = UILabel::create(EMBounds(0, 0, 0, 0));
    a->m_lblInfo->retain();
    a->m_lblInfo->setFont(UIFont::systemFontOfSize(pad ? 30 : 14));
    a->m_lblInfo->setTextColor(UIColor::grayColor());
    a->m_lblInfo->setNumberOfLines(0);
    a->m_lblInfo->setTextAlignment(kNSTextAlignmentCenter);
    a->m_lblInfo->setBackgroundColor(UIColor::clearColor());
    a->m_btnClose = UIButton::buttonWithType(kUIButtonTypeCustom);
    a->m_btnClose->retain();
    a->m_btnClose->setImage(LumoResourceHandle::imageAt(pad ? "User/iPad/messageclose" : "User/iPhone/messageclose"),
                            kUIControlStateNormal);
    a->addSubview(a->m_lblInfo);
    a->addSubview(a->m_btnClose);
    a->autorelease();
    return a;
}

LumoActionAlertV::~LumoActionAlertV()
{
    if (m_lblInfo)
        m_lblInfo->release();
    if (m_btnClose)
        m_btnClose->release();
}

// These views are children of the full-size cover, not of a panel view, so the panel's origin is
// added to every position. The close button overhangs the top right corner: on a pad -25 + 35 puts
// it 10 points past the right edge and -10 puts it 10 above the top; on a phone both are 5.
void LumoActionAlertV::layoutOwnViews(bool pad)
{
    const EMBounds& c = m_containerFrame;
    // The base class gives the title the panel's left edge, so the message ends up inset equally
    // on both sides.
    const float titleX = m_lblTitle->frame().origin.x;
    if (pad) {
        m_btnClose->setFrame(EMBounds(c.origin.x + c.size.width - 25, c.origin.y - 10, 35, 35));
        m_lblInfo->setFrame(EMBounds(titleX + 30, c.origin.y, c.size.width - 60, c.size.height));
    } else {
        m_btnClose->setFrame(EMBounds(c.origin.x + c.size.width - 15, c.origin.y - 5, 20, 20));
        m_lblInfo->setFrame(EMBounds(titleX + 20, c.origin.y, c.size.width - 40, c.size.height));
    }
}
