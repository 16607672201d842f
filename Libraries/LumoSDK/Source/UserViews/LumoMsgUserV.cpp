/*
 * Shows one message in a panel centred over a dimmed background that covers the parent view.
 * setMsgData() stores the message and continueMsg() fills the labels, adding a picture view and a
 * link button when the message calls for them; the picture itself comes later through
 * showMsgImage(). layoutSubviews() computes the panel rectangle and places the subviews over it.
 * The panel is not a view: drawRect() paints it from that stored rectangle, so layout has to run
 * before drawing.
 */
#include "LumoMsgUserV.h"

#include <algorithm>
#include <cmath>

#include "CGContext.h"
#include "LumoDeviceHandle.h"
#include "LumoFoundation.h"
#include "LumoResourceHandle.h"

USING_NS_EM;

LumoMsgUserV* LumoMsgUserV::create(const EMBounds& frame)
{
    auto* v = new LumoMsgUserV();
    if (!v->build(frame)) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoMsgUserV::build(const EMBounds& frame)
{
    // On failure no subview exists yet, and the release in create() runs the destructor with
    // nothing to release.
    if (!initWithFrame(frame))
        return false;
    // Any kind other than 2 gets the phone fonts and pictures.
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    setAutoresizingMask(kUIViewAutoresizingFlexibleWidth | kUIViewAutoresizingFlexibleHeight);
    // Half-transparent black dims what lies behind; drawRect() paints the opaque panel on top of
    // it.
    setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.5f));
    const UIColor dark = UIColor::colorWithRGB255(38, 38, 38);
    m_navTitle = UILabel::create(EMBounds(0, 0, 0, 0));
    m_navTitle->retain();
    m_navTitle->setFont(UIFont::systemFontOfSize(pad ? 20 : 16));
    m_navTitle->setText("消息中心");
    m_navTitle->setTextColor(dark);
    m_navTitle->setBackgroundColor(UIColor::clearColor());
    m_conTitle = UILabel::create(EMBounds(0, 0, 0, 0));
    m_conTitle->retain();
    m_conTitle->setFont(UIFont::systemFontOfSize(pad ? 20 : 16));
    m_conTitle->setTextColor(dark);
    m_conTitle->setBackgroundColor(UIColor::clearColor());
    m_tiltleImage = UIImageView::create(EMBounds(0, 0, 0, 0));
    m_tiltleImage->retain();
    m_tiltleImage->setImage(LumoResourceHandle::imageAt(pad ? "User/iPad/msglogo.png" : "User/iPhone/msglogo.png"));
    m_con = UILabel::create(EMBounds(0, 0, 0, 0));
    m_con->retain();
    m_con->setFont(UIFont::systemFontOfSize(pad ? 14 : 12));
    m_con->setTextColor(UIColor::colorWithRGB255(84, 84, 84));
    m_con->setBackgroundColor(UIColor::clearColor());
    m_con->setNumberOfLines(0);
    UIButton* close = UIButton::buttonWithType(kUIButtonTypeCustom);
    close->setBackgroundImage(
        LumoResourceHandle::imageAt(pad ? "User/iPad/messageclose.png" : "User/iPhone/messageclose.png"),
        kUIControlStateNormal);
    // The setter takes its own reference, so the destructor can release this button like the
    // directly retained views.
    setCloseBtn(close);
    for (UIView* v : { static_cast<UIView*>(m_navTitle), static_cast<UIView*>(m_conTitle),
                       static_cast<UIView*>(m_tiltleImage), static_cast<UIView*>(m_con),
                       static_cast<UIView*>(m_closeBtn) })
        addSubview(v);
    return true;
}

// The picture view and the link button exist just when a message asked for them, so each pointer
// is tested before its release.
LumoMsgUserV::~LumoMsgUserV()
{
    for (UIView* v : { static_cast<UIView*>(m_navTitle), static_cast<UIView*>(m_conTitle),
                       static_cast<UIView*>(m_tiltleImage), static_cast<UIView*>(m_con),
                       static_cast<UIView*>(m_msgImage), static_cast<UIView*>(m_gotoWeb),
                       static_cast<UIView*>(m_closeBtn) })
        if (v)
            v->release();
}

// Retains the new button before releasing the old one, so passing the current button again cannot
// destroy it on the way. Null clears the member. The view hierarchy is not touched; the caller
// adds the button itself.
void LumoMsgUserV::setGotoWeb(LumoClickButton* button)
{
    if (button)
        button->retain();
    if (m_gotoWeb)
        m_gotoWeb->release();
    m_gotoWeb = button;
}

void LumoMsgUserV::setCloseBtn(UIButton* button)
{
    if (button)
        button->retain();
    if (m_closeBtn)
        m_closeBtn->release();
    m_closeBtn = button;
}

void LumoMsgUserV::setMsgData(const LumoValue& message)
{
    // m_hasMsg lets the first message through even when it equals the initial value of m_msgData.
    // Later, an equal message causes no new layout.
    if (m_hasMsg && message == m_msgData)
        return;
    m_msgData = message;
    m_hasMsg = true;
    continueMsg();
}

void LumoMsgUserV::continueMsg()
{
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    m_conTitle->setText(m_msgData["msg_name"].asText());
    // The field is compared with "1" and serves as a flag here, not as an address. The null test
    // keeps a second message from adding a second picture view.
    if (m_msgData["msg_pic_url"].asText() == "1" && !m_msgImage) {
        m_msgImage = UIImageView::create(EMBounds(0, 0, 0, 0));
        m_msgImage->retain();
        addSubview(m_msgImage);
    }
    // The four spaces indent the first line of the text.
    m_con->setText("    " + m_msgData["msg_detail"].asText());
    // Created at most once, and just for a message with a target. No click action is attached
    // here.
    if (!m_msgData["msg_tourl"].asText().empty() && !m_gotoWeb) {
        LumoClickButton* b = LumoClickButton::create(EMBounds(0, 0, 0, 0));
        b->setTitle("立即前往");
        b->setFont(pad ? 22 : 18);
        b->setBackgroundColor(UIColor::colorWithRGB255(46, 204, 113));
        b->setShadowColor(UIColor::colorWithRGB255(32, 132, 65));
        b->setOffset(3);
        b->setOfftype(LumoClickButton::kUp);
        b->setCornerRadius(4);
        setGotoWeb(b);
        addSubview(b);
    }
    // New text changes the measured sizes, and a new picture view or button has no real frame
    // until the next layout pass.
    setNeedsLayout();
}

void LumoMsgUserV::showMsgImage(UIImage* image)
{
    // A picture that arrives when the message asked for none is ignored.
    if (m_msgImage)
        m_msgImage->setImage(image);
}

void LumoMsgUserV::layoutSubviews()
{
    UIView::layoutSubviews();
    // The frame is matched to the parent before bounds() is read below, so the panel is centred in
    // the parent's current size, also after a rotation.
    if (UIView* parent = superview())
        setFrame(parent->bounds());
    const int kind = LumoDeviceHandle::deviceType();
    struct Values
    {
        float pw, ph, bar, width, picture, limit, button, close;
    };
    static const Values kPhone{ 291, 291, 45, 259, 89, 135, 35, 34 };
    static const Values kPad{ 709, 362, 66, 647, 99, 155, 47, 55 };
    static const Values kNone{};
    // An unknown device kind gets all zeros, which shrinks the panel to an empty rectangle at the
    // centre.
    const Values& v = kind == 1 ? kPhone : kind == 2 ? kPad : kNone;
    const EMBounds b = bounds();
    const EMExtent title = m_navTitle->sizeThatFits(EMExtent(0, 0));
    // On a phone with bounds of 480 × 320, the 291 × 291 panel starts at (94.5, 14.5).
    m_containerFrame = EMBounds(b.origin.x + (b.size.width - v.pw) / 2, b.origin.y + (b.size.height - v.ph) / 2,
                                v.pw, v.ph);
    const EMBounds& p = m_containerFrame;
    const EMExtent logoImage = m_tiltleImage->image() ? m_tiltleImage->image()->size() : EMExtent(0, 0);
    // The logo is shown at half the size its image reports; without an image it takes no room and
    // the title is still placed.
    const float lw = logoImage.width / 2;
    const float lh = logoImage.height / 2;
    // 45 on both device kinds, as the panel was drawn for.
    m_tiltleImage->setFrame(
        EMBounds(p.origin.x + (p.size.width - (title.width + lw + 3)) / 2, p.origin.y + (45 - lh) / 2, lw, lh));
    const EMBounds logo = m_tiltleImage->frame();
    m_navTitle->setFrame(EMBounds(logo.origin.x + logo.size.width + 5, logo.origin.y, title.width, title.height));
    const EMExtent name = m_conTitle->sizeThatFits(EMExtent(0, 0));
    m_conTitle->setFrame(
        EMBounds(p.origin.x + (p.size.width - name.width) / 2, p.origin.y + v.bar + 13, name.width, name.height));
    float previousBottom = m_conTitle->frame().origin.y + m_conTitle->frame().size.height;
    float limit = v.limit;
    const float x = p.origin.x + (p.size.width - v.width) / 2;
    if (m_msgImage) {
        m_msgImage->setFrame(EMBounds(x, previousBottom + 9, v.width, v.picture));
        // The text gives up exactly the room the picture and its gap take. On a phone 135 − 89 − 9
        // leaves 37, so the lowest possible end of the text is 144 below the message title with or
        // without a picture: 9 + 89 + 9 + 37 or 9 + 135.
        limit = v.limit - v.picture - 9;
        previousBottom = m_msgImage->frame().origin.y + v.picture;
    }
    const float needed = LumoFoundation::measureMutilineStringHeight(m_con->text().c_str(), m_con->font(), v.width);
    // Short text keeps its measured height; longer text is capped at the limit so that it cannot
    // grow down the panel.
    m_con->setFrame(EMBounds(x, previousBottom + 9, v.width, std::min(needed, limit)));
    // Centred, with its lower edge 13 above the panel's. On a phone it covers 243 to 278 of the
    // panel's 291.
    if (m_gotoWeb)
        m_gotoWeb->setFrame(EMBounds(p.origin.x + (p.size.width - 142) / 2,
                                     p.origin.y + p.size.height - 13 - v.button, 142, v.button));
    const float s = v.close;
    // The button sticks out of the top right corner by a fifth of its size. At 34 on a phone, that
    // is 6.8 beyond the right edge and 6.8 above the top.
    m_closeBtn->setFrame(EMBounds(p.origin.x + p.size.width - 4 * s / 5, p.origin.y - s / 5, s, s));
    // The panel is painted from m_containerFrame, so moving it needs a redraw as well as the new
    // subview frames.
    setNeedsDisplay();
}

void LumoMsgUserV::drawRect(CGContext* context, const EMBounds&)
{
    if (!context)
        return;
    const bool phone = LumoDeviceHandle::deviceType() == 1;
    const float r = phone ? 3 : 6;
    // Must match the bar value used in layoutSubviews(), 45 on a phone and 66 on a pad, or the
    // message title would no longer sit 13 below the dividing line.
    const float t = phone ? 45 : 66;
    const float pi = static_cast<float>(M_PI);
    const float x = m_containerFrame.origin.x;
    const float y = m_containerFrame.origin.y;
    const float w = m_containerFrame.size.width;
    const float h = m_containerFrame.size.height;
    CGContextSetFillColorWithColor(context, UIColor::whiteColor());
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, x + r, y);
    // Angles run with y pointing down: −pi/2 is the top of the circle and 0 its right side. The
    // top and left edges are never drawn explicitly; the path relies on an arc being joined to the
    // current point by a straight line.
    CGContextAddArc(context, x + w - r, y + r, r, -pi / 2, 0, 0);
    CGContextAddLineToPoint(context, x + w, y + t);
    CGContextAddLineToPoint(context, x, y + t);
    CGContextAddArc(context, x + r, y + r, r, pi, 3 * pi / 2, 0);
    CGContextClosePath(context);
    CGContextFillPath(context);
    // The grey body shares the edge y + t with the white bar and rounds just the two lower
    // corners, so the two shapes together form one rounded panel.
    CGContextSetFillColorWithColor(context, UIColor::colorWithRGB255(238, 238, 238));
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, x + w, y + t);
    CGContextAddArc(context, x + w - r, y + h - r, r, 0, pi / 2, 0);
    CGContextAddArc(context, x + r, y + h - r, r, pi / 2, pi, 0);
    CGContextAddLineToPoint(context, x, y + t);
    CGContextClosePath(context);
    CGContextFillPath(context);
    // Drawn last, so that neither fill covers the dividing line.
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithRGB255(209, 209, 209));
    CGContextSetLineWidth(context, 1);
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, x, y + t);
    CGContextAddLineToPoint(context, x + w, y + t);
    CGContextStrokePath(context);
}
