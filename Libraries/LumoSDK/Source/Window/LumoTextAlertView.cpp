/*
 * Adds one prompt field to the shared alert panel: create() builds the panel first and then the
 * field, sized for pad or phone, layoutOwnViews() places it, and a touch reaching the alert ends
 * the editing.
 */
#include "LumoTextAlertView.h"

#include "LumoDeviceHandle.h"

USING_NS_EM;

LumoTextAlertView* LumoTextAlertView::create()
{
    auto* a = new LumoTextAlertView();
    // The phone panel sits 20 points higher to leave room for the keyboard.
    a->buildPanel(20);
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    a->m_txtinfo = LumoPromptTextField::initWithImage(nullptr, pad ? EMExtent(20, 20) : EMExtent(10, 10));
    a->m_txtinfo->retain();
    a->m_txtinfo->setTextFont(UIFont::systemFontOfSize(pad ? 30 : 15));
    a->m_txtinfo->setPlaceholder("请输入您的邀请码");
    a->addSubview(a->m_txtinfo);
    a->autorelease();
    return a;
}

LumoTextAlertView::~LumoTextAlertView()
{
    if (m_txtinfo)
        m_txtinfo->release();
}

void LumoTextAlertView::layoutOwnViews(bool pad)
{
    // Reads the title's and the container's frames, so both must be set beforehand. A phone
    // container 270 wide gives a field of 270 - 60 = 210.
    const EMBounds t = m_lblTitle->frame();
    const EMBounds& c = m_containerFrame;
    m_txtinfo->setContentDisplayFrame(pad ? EMBounds(t.origin.x + 70, t.origin.y + 120, c.size.width - 140, 70)
                                          : EMBounds(t.origin.x + 30, t.origin.y + 60, c.size.width - 60, 35));
}

void LumoTextAlertView::touchesBegan(UITouch*, UIEvent*)
{
    m_txtinfo->resignFirstResponder();
}
