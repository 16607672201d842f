/*
 * Builds the account recovery screens: a menu with two picture buttons, a form with a phone
 * number, and a form with a phone number and an SMS code. Each create() runs build() once to make
 * the child views, and layoutContent() then positions them for the given size, device kind and
 * orientation. The menu also paints its own background: its layout stores the panel's frame and
 * asks for a redraw, and drawRect() paints from that stored frame.
 */
#include "LumoRecoveryViews.h"

#include <cmath>

#include "CGContext.h"
#include "LumoSettings.h"
#include "UITextField.h"

USING_NS_EM;

std::string LumoSupportNumber()
{
    auto settings = LumoSettings::current();
    // Returned by value, so the text does not depend on how long the settings object lives.
    return settings ? settings->supportNumber : std::string();
}

LumoForgotPasswordV* LumoForgotPasswordV::create()
{
    auto* v = new LumoForgotPasswordV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoForgotPasswordV::build()
{
    if (!buildContent())
        return false;
    const bool pad = isPad();
    // These two buttons carry pictures only; the captions are separate labels that layoutContent()
    // puts under them.
    m_btnFindUid = makeImageButton(pad ? "User/iPad/loginId" : "User/iPhone/loginId");
    m_btnFindPwd = makeImageButton(pad ? "User/iPad/password" : "User/iPhone/password");
    m_lblFindUid = makeLabel("找回账号", 20, 11);
    m_lblFindUid->setTextAlignment(kNSTextAlignmentCenter);
    m_lblFindPwd = makeLabel("找回密码", 20, 11);
    m_lblFindPwd->setTextAlignment(kNSTextAlignmentCenter);
    m_lblAdditionInfo = makeLabel("如遇到问题，请联系QQ：" + LumoSupportNumber(), 26, 13);
    m_lblAdditionInfo->setTextAlignment(kNSTextAlignmentCenter);
    m_lblAdditionInfo->setTextColor(UIColor::colorWithRGB255(155, 155, 155));
    return true;
}

void LumoForgotPasswordV::layoutContent(float W, float H, bool pad, bool)
{
    const float pw = pad ? 500 : 250;
    const float ph = pad ? 200 : 120;
    // The panel has a fixed size, is centred across and starts a fifth of the way down: on a 320
    // by 480 phone its origin is (35, 96). The buttons and captions are offset from this origin,
    // and drawRect() reads the same frame.
    m_containerFrame = EMBounds((W - pw) / 2, H / 5, pw, ph);
    const float s = pad ? 117 : 56;
    const float i = pad ? 25 : 20;
    // Half the button size s in whole points: 28 of 56, and 58 of 117. It centres the left button
    // on the panel's quarter line, as s / 2 does for the right one at three quarters.
    const float o = pad ? 58 : 28;
    const float c = pad ? 30 : 20;
    const float n = pad ? 26 : 13;
    const float m = pad ? 32 : 20;
    const float px = m_containerFrame.origin.x;
    const float py = m_containerFrame.origin.y;
    m_btnFindUid->setFrame(EMBounds(px + pw * 0.25f - o, py + i, s, s));
    m_btnFindPwd->setFrame(EMBounds(px + pw * 0.75f - s / 2, py + i, s, s));
    m_lblFindUid->setFrame(EMBounds(m_btnFindUid->frame().origin.x, LumoBelow(m_btnFindUid, 10), s, c));
    // Takes its y from the first caption, so that frame must be set before this one; both captions
    // then stand on one line.
    m_lblFindPwd->setFrame(EMBounds(m_btnFindPwd->frame().origin.x, m_lblFindUid->frame().origin.y, s, c));
    m_lblAdditionInfo->setFrame(EMBounds(0, H - n - m, W, n));
    // The panel is painted, not a child view, so moving m_containerFrame alone would leave the old
    // picture on screen until something else caused a redraw.
    setNeedsDisplay();
}

// Paints the whole panel whatever part is asked for. m_containerFrame must have been set by
// layoutContent() first.
void LumoForgotPasswordV::drawRect(CGContext* context, const EMBounds&)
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
    CGContextSetFillColorWithColor(context, UIColor::whiteColor());
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, x + r, y);
    // Each arc first draws a straight line from the current point to its own start, so the four
    // corner arcs also produce the panel's edges. The order is top right, bottom right, bottom
    // left, top left, and closing the path joins the end to the start.
    CGContextAddArc(context, x + w - r, y + r, r, -pi / 2, 0, 0);
    CGContextAddArc(context, x + w - r, y + h - r, r, 0, pi / 2, 0);
    CGContextAddArc(context, x + r, y + h - r, r, pi / 2, pi, 0);
    CGContextAddArc(context, x + r, y + r, r, pi, 3 * pi / 2, 0);
    CGContextClosePath(context);
    CGContextFillPath(context);
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithRGB255(191, 191, 191));
    CGContextSetLineWidth(context, 1);
    // A fresh path for the divider between the two buttons. It stops 10 points short of the panel
    // at both ends, so it is 100 points long on a phone, where the panel is 120 high.
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, x + w / 2, y + 10);
    CGContextAddLineToPoint(context, x + w / 2, y + h - 10);
    CGContextStrokePath(context);
}

LumoFindLoginIdV* LumoFindLoginIdV::create()
{
    auto* v = new LumoFindLoginIdV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoFindLoginIdV::build()
{
    if (!buildContent())
        return false;
    const bool pad = isPad();
    // On a phone the label keeps the platform's default label font.
    m_lblBindNo = makeLabel("请输入绑定手机号", pad ? 30 : 0, 0);
    m_txtBindNo = makeField(pad ? "User/iPad/phone" : "User/iPhone/phone", false, std::string());
    m_txtBindNo->setKeyboardType(kUIKeyboardTypeNumberPad);
    m_btnNext = makeButton(false, "下一步", 30, 18);
    return true;
}

void LumoFindLoginIdV::layoutContent(float W, float H, bool pad, bool portrait)
{
    struct Row
    {
        float x, y, h, g, b, m;
    };
    static const Row kRows[2][2] = {
        { { 90, 30, 35, 10, 40, 15 }, { 20, 30, 35, 10, 40, 50 } },
        { { 80, 80, 70, 20, 70, 70 }, { 50, 80, 70, 20, 70, 110 } },
    };
    // Landscape is column 0 and portrait column 1. On a pad in portrait at 768 by 1024 the column
    // is 768 - 2 * 50 = 668 wide and the button's top is at 1024 - 70 - 110 = 844.
    const Row& r = kRows[pad][portrait];
    const float a = W - 2 * r.x;
    m_lblBindNo->setFrame(EMBounds(r.x, r.y, a, r.h));
    m_txtBindNo->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_lblBindNo, r.g), a, r.h));
    m_btnNext->setFrame(EMBounds(r.x, H - r.b - r.m, a, r.b));
}

LumoFindPassword* LumoFindPassword::create()
{
    auto* v = new LumoFindPassword();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoFindPassword::build()
{
    if (!buildContent())
        return false;
    const bool pad = isPad();
    m_txtPhoneNo = makeField(pad ? "User/iPad/phone" : "User/iPhone/phone", false, "请输入绑定的手机号");
    m_txtPhoneNo->setKeyboardType(kUIKeyboardTypeNumberPad);
    // The code button starts without a title, so one has to be set through btnMsgCode().
    m_btnMsgCode = makeCodeButton(std::string(), 20, 11);
    m_txtMsgCode = makeField(nullptr, false, "输入短信验证信息");
    m_txtMsgCode->setKeyboardType(kUIKeyboardTypeNumberPad);
    m_btnNext = makeButton(false, "下一步", 30, 18);
    return true;
}

void LumoFindPassword::layoutContent(float W, float H, bool pad, bool portrait)
{
    if (pad) {
        const float x = portrait ? 50 : 80;
        const float a = W - 2 * x;
        // The y values are fixed, not chained, so a new row height means new numbers below: in
        // portrait the number ends at 120 + 70 = 190 and the code field starts at 240; in
        // landscape it ends at 150 and the code field starts at 190.
        const float phoneY = portrait ? 120 : 80;
        m_txtPhoneNo->setContentDisplayFrame(EMBounds(x, phoneY, a - 150, 70));
        m_btnMsgCode->setFrame(EMBounds(x + a - 150, phoneY, 150, 70));
        m_txtMsgCode->setContentDisplayFrame(EMBounds(x, portrait ? 240 : 190, a, 70));
        m_btnNext->setFrame(EMBounds((W - a) / 2, H - 70 - (portrait ? 110 : 70), a, 70));
        return;
    }
    const float x = portrait ? 20 : 90;
    const float a = W - 2 * x;
    if (portrait) {
        // The phone number takes the whole row; the code button stands on a row of its own.
        m_txtPhoneNo->setContentDisplayFrame(EMBounds(x, 40, a, 35));
        // The rows are 35 high with 10 between them: 40 + 35 + 10 = 85 for this button, and 85 +
        // 35 + 10 = 130 for the code field.
        m_btnMsgCode->setFrame(EMBounds(x + a - 80, 85, 80, 35));
        m_txtMsgCode->setContentDisplayFrame(EMBounds(x, 130, a, 35));
    } else {
        m_txtPhoneNo->setContentDisplayFrame(EMBounds(x, 30, a - 80, 35));
        m_btnMsgCode->setFrame(EMBounds(x + a - 80, 30, 80, 35));
        m_txtMsgCode->setContentDisplayFrame(EMBounds(x, 85, a, 35));
    }
    // Since a is W - 2 * x, (W - a) / 2 equals x and the button lines up with the fields. In
    // portrait at H 480 its top is at 480 - 40 - 50 = 390.
    m_btnNext->setFrame(EMBounds((W - a) / 2, H - 40 - (portrait ? 50 : 15), a, 40));
}
