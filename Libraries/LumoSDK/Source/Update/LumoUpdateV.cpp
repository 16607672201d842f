/*
 * Builds and lays out the update prompt: a white panel across the top of the parent view with a
 * title, a message and two buttons. create makes the parts once, with empty frames; show then sets
 * the text and the visible buttons, and layoutSubviews gives the real positions. The three public
 * show methods differ only in the flags they pass to show. Each part is held by one reference,
 * which the destructor gives back.
 */
#include "LumoUpdateV.h"

#include "CALayer.h"
#include "LumoBaseWindow.h"
#include "LumoDeviceHandle.h"

USING_NS_EM;

namespace {

// The button is returned with a reference that the caller must release.
UIButton* MakeButton(const std::string& title)
{
    UIButton* b = UIButton::buttonWithType(kUIButtonTypeCustom);
    b->retain();
    b->setTitle(title, kUIControlStateNormal);
    b->setBackgroundColor(UIColor::colorWithRGB255(52, 152, 219));
    return b;
}

} // namespace

LumoUpdateV* LumoUpdateV::create()
{
    auto* v = new LumoUpdateV();
    if (!v->build()) {
        // build can fail before the parts are made, so the destructor run by this release relies
        // on its null checks.
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoUpdateV::build()
{
    if (!initWithFrame(EMBounds(0, 0, 0, 0)))
        return false;
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    m_vContent = new UIView();
    m_vContent->initWithFrame(EMBounds(0, 0, 0, 0));
    m_vContent->setBackgroundColor(UIColor::whiteColor());
    if (CALayer* l = m_vContent->layer()) {
        l->setCornerRadius(3);
        l->setBorderWidth(1);
        l->setBorderColor(UIColor::grayColor());
    }
    m_lblTitle = UILabel::create(EMBounds(0, 0, 0, 0));
    // The panel, made with new, already has its reference; a label from create needs this retain
    // to outlast the autorelease pool.
    m_lblTitle->retain();
    m_lblTitle->setText("   更新提示");
    m_lblTitle->setTextColor(UIColor::colorWithRGB255(76, 101, 189));
    m_lblTitle->setFont(UIFont::fontWithName("Helvetica-Bold", pad ? 35 : 16));
    m_lblMessage = UILabel::create(EMBounds(0, 0, 0, 0));
    m_lblMessage->retain();
    m_lblMessage->setFont(UIFont::systemFontOfSize(pad ? 30 : 14));
    // As in UIKit, 0 sets no line limit, so a long message can wrap.
    m_lblMessage->setNumberOfLines(0);
    m_btnCancel = MakeButton("取消");
    m_btnUpdate = MakeButton("更新");
    addSubview(m_vContent);
    for (UIView* v : { static_cast<UIView*>(m_lblTitle), static_cast<UIView*>(m_lblMessage),
                       static_cast<UIView*>(m_btnCancel), static_cast<UIView*>(m_btnUpdate) })
        m_vContent->addSubview(v);
    LumoBaseWindow::instance()->hideCustomAlertView();
    return true;
}

LumoUpdateV::~LumoUpdateV()
{
    for (UIView* v : { m_vContent, static_cast<UIView*>(m_lblTitle), static_cast<UIView*>(m_lblMessage),
                       static_cast<UIView*>(m_btnCancel), static_cast<UIView*>(m_btnUpdate) })
        if (v)
            v->release();
}

void LumoUpdateV::show(const std::string& text, bool update, bool cancel)
{
    m_lblMessage->setText("          " + text);
    m_btnUpdate->setHidden(!update);
    m_btnCancel->setHidden(!cancel);
    // The cancel button's place depends on whether the update button is hidden, so a change of
    // flags needs a new layout, done at once.
    setNeedsLayout();
    layoutIfNeeded();
}

void LumoUpdateV::showOnlyUpdateWithInfo(const std::string& text)
{
    show(text, true, false);
}

void LumoUpdateV::showUpdateAndCancelWithInfo(const std::string& text)
{
    show(text, true, true);
}

void LumoUpdateV::showOnlyCancelWithInfo(const std::string& text)
{
    show(text, false, true);
}

void LumoUpdateV::layoutSubviews()
{
    UIView::layoutSubviews();
    // Follows the parent's size on each layout; without a parent the frame stays as it is.
    if (UIView* parent = superview())
        setFrame(parent->bounds());
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    m_vContent->setFrame(EMBounds(0, 0, frame().size.width, pad ? 210 : 105));
    const float w = m_vContent->frame().size.width;
    const float h = m_vContent->frame().size.height;
    // Phone and tablet: title height, message height, button size and step, bottom gap, radius.
    const float titleY = pad ? 5 : 10;
    const float titleH = pad ? 40 : 20;
    const float messageH = pad ? 80 : 40;
    const float bw = pad ? 140 : 80;
    const float bh = pad ? 50 : 30;
    const float step = pad ? 170 : 95;
    const float bottom = pad ? 68 : 38;
    const float radius = pad ? 6 : 3;
    m_lblTitle->setFrame(EMBounds(0, titleY, w, titleH));
    m_lblMessage->setFrame(EMBounds(0, titleY + titleH, w, messageH));
    // On a phone with width 320, update lies at x 320 - 95 = 225 and y 105 - 38 = 67. Cancel goes
    // to 225 - 95 = 130, which leaves 15 between the two.
    const EMBounds update(w - step, h - bottom, bw, bh);
    m_btnUpdate->setFrame(update);
    // With update hidden, cancel takes its place at the right.
    m_btnCancel->setFrame(m_btnUpdate->isHidden() ? update
                                                  : EMBounds(update.origin.x - step, update.origin.y, bw, bh));
    for (UIButton* b : { m_btnCancel, m_btnUpdate })
        if (CALayer* l = b->layer())
            l->setCornerRadius(radius);
}
