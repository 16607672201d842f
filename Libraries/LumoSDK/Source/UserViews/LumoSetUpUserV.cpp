/*
 * Builds two account views out of the shared widget makers and places them by hand for each device
 * and orientation. In both, create() runs build(), which makes the widgets with no useful frame
 * yet, and the base class's layout pass later calls layoutContent() with the current size. The
 * settings view has one more stage: its layout stores the panel's frame and colour, and drawRect()
 * paints from those two, so a change to either shows only after a layout pass and the redraw it
 * requests.
 */
#include "LumoSetUpUserV.h"

#include <cmath>

#include "CGContext.h"

USING_NS_EM;

LumoSetUpUserV* LumoSetUpUserV::create()
{
    // A failed build is released here, which also runs the base destructor over any widgets
    // already kept. A successful one is autoreleased, so a caller that wants to hold on to the
    // view has to retain it.
    auto* v = new LumoSetUpUserV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoSetUpUserV::build()
{
    if (!buildContent())
        return false;
    const bool pad = isPad();
    // Each picture shows what its button does: the password's for the password change, a phone's for
    // the phone binding (the recovery view's account-name picture would say neither).
    m_btnFindUid = makeImageButton(pad ? "User/iPad/password" : "User/iPhone/password");
    m_btnFindPwd = makeImageButton(pad ? "User/iPad/bindphone" : "User/iPhone/bindphone");
    // Both labels start without text, and layout gives them frames only; their wording has to be
    // set through the getters.
    m_lblUpdatePwd = makeLabel(std::string(), 20, 11);
    m_lblUpdatePwd->setTextAlignment(kNSTextAlignmentCenter);
    m_lblbindphone = makeLabel(std::string(), 20, 11);
    m_lblbindphone->setTextAlignment(kNSTextAlignmentCenter);
    m_logoutBtn = makeButton(true, "注销", 22, 18);
    m_changeSubid = makeButton(false, "切换账号", 22, 18);
    return true;
}

void LumoSetUpUserV::layoutContent(float W, float H, bool pad, bool portrait)
{
    const float pw = pad ? 520 : 280;
    const float ph = pad ? 200 : 120;
    const float py = portrait ? H / 7 : H / 8;
    const float s = pad ? 117 : 56;
    const float i = pad ? 25 : 20;
    const float o = pad ? 58 : 28;
    const float c = pad ? 30 : 20;
    const float k = pad ? 120 : 70;
    // Width of the bottom buttons: the screen less a margin, so a 320-wide phone in portrait gives
    // 280 and a 480-wide one in landscape gives 300.
    const float w = pad ? (portrait ? W - 100 : W - 160) : (portrait ? W - 40 : W - 180);
    const float b = pad ? 70 : 40;
    const float m = pad ? 135 : (portrait ? 80 : 35);
    const float e = pad ? 2 : (portrait ? 2 : 0);
    m_containerFrame = EMBounds((W - pw) / 2, py, pw, ph);
    const float px = m_containerFrame.origin.x;
    // The two pictures are centred on the panel's quarter points. On a phone the left one starts
    // at px + 70 - 28 = px + 42 and is 56 wide, so its middle is px + 70.
    m_btnFindUid->setFrame(EMBounds(px + pw * 0.25f - o, py + i, s, s));
    m_btnFindPwd->setFrame(EMBounds(px + pw * 0.75f - s / 2, py + i, s, s));
    m_lblUpdatePwd->setFrame(EMBounds(m_btnFindUid->frame().origin.x, LumoBelow(m_btnFindUid, 10), s, c));
    // This caption is wider than its picture, so it is shifted left to stay centred: on a phone
    // (56 - 70) / 2 = -7. It takes its y from the other caption, which must be placed first.
    m_lblbindphone->setFrame(
        EMBounds(m_btnFindPwd->frame().origin.x + (s - k) / 2, m_lblUpdatePwd->frame().origin.y, k, c));
    m_logoutBtn->setFrame(EMBounds((W - w) / 2, H - b - m, w, b));
    const EMBounds l = m_logoutBtn->frame();
    // A phone in landscape has no height for two stacked buttons, so they share one row: with w =
    // 300, logout gets 180, the gap 12 and the other button 108. When the second button is hidden,
    // logout keeps the full width, so hiding or showing it needs another layout pass.
    if (!pad && !portrait) {
        if (!m_changeSubid->isHidden()) {
            m_logoutBtn->setFrame(EMBounds(l.origin.x, l.origin.y, w * 3 / 5, b));
            m_changeSubid->setFrame(EMBounds(l.origin.x + w * 3 / 5 + 12, l.origin.y, w - w * 3 / 5 - 12, b));
        }
    } else {
        m_changeSubid->setFrame(EMBounds(l.origin.x, l.origin.y + b + e, w, b));
    }
    // The flag is read here, at the layout pass's redraw, not when it is set.
    m_panelColour = m_enableSettings ? UIColor::whiteColor() : UIColor::colorWithRGB255(178, 178, 178);
    setNeedsDisplay();
}

void LumoSetUpUserV::drawRect(CGContext* context, const EMBounds&)
{
    if (!context)
        return;
    const EMBounds& f = m_containerFrame;
    const float r = 6;
    const float pi = static_cast<float>(M_PI);
    const float x = f.origin.x;
    const float y = f.origin.y;
    const float w = f.size.width;
    const float h = f.size.height;
    CGContextSetFillColorWithColor(context, m_panelColour);
    CGContextBeginPath(context);
    // The path starts just right of the top-left corner and runs clockwise on screen; each arc is
    // joined to the previous one by a straight line, which forms the edges. The order of the arcs
    // therefore matters.
    CGContextMoveToPoint(context, x + r, y);
    CGContextAddArc(context, x + w - r, y + r, r, -pi / 2, 0, 0);
    CGContextAddArc(context, x + w - r, y + h - r, r, 0, pi / 2, 0);
    CGContextAddArc(context, x + r, y + h - r, r, pi / 2, pi, 0);
    CGContextAddArc(context, x + r, y + r, r, pi, 3 * pi / 2, 0);
    CGContextClosePath(context);
    CGContextFillPath(context);
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithRGB255(191, 191, 191));
    CGContextSetLineWidth(context, 1);
    CGContextBeginPath(context);
    // The divider between the two halves, stopping 10 short of the panel's top and bottom.
    CGContextMoveToPoint(context, x + w / 2, y + 10);
    CGContextAddLineToPoint(context, x + w / 2, y + h - 10);
    CGContextStrokePath(context);
}

LumoGameBindV* LumoGameBindV::create()
{
    auto* v = new LumoGameBindV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoGameBindV::build()
{
    if (!buildContent())
        return false;
    const bool pad = isPad();
    // The order of these two calls is the order in which the base class searches the fields for
    // the one being edited.
    m_txtName = makeField(pad ? "User/iPad/fieldName" : "User/iPhone/fieldName", false, "4182通行证");
    m_txtPwd = makeField(pad ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", true, "请输入密码");
    m_btnLog = makeButton(false, "确认", 22, 18);
    return true;
}

void LumoGameBindV::layoutContent(float W, float H, bool pad, bool portrait)
{
    struct Row
    {
        float inset, x, y, h, g, b, m;
    };
    // Indexed by [pad][portrait], with false as 0, so the first entry is a phone in landscape. In
    // each entry x is half of inset, which lines the fields up with the centred button. A 320-wide
    // phone in portrait gives fields 280 wide at x 20, the name at y 50 and the password at 50 +
    // 35 + 25 = 110.
    static const Row kRows[2][2] = {
        { { 180, 90, 30, 35, 20, 40, 15 }, { 40, 20, 50, 35, 25, 40, 50 } },
        { { 160, 80, 80, 70, 40, 70, 70 }, { 100, 50, 120, 70, 50, 70, 110 } },
    };
    const Row& r = kRows[pad][portrait];
    const float f = W - r.inset;
    m_txtName->setContentDisplayFrame(EMBounds(r.x, r.y, f, r.h));
    m_txtPwd->setContentDisplayFrame(EMBounds(r.x, r.y + r.h + r.g, f, r.h));
    m_btnLog->setFrame(EMBounds((W - f) / 2, H - r.b - r.m, f, r.b));
}
