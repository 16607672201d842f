/*
 * Builds a form for a phone number and an SMS code, used by two views that differ only in icons
 * and texts. Each create() passes its own Look to the shared buildWith(), which makes the child
 * views, and the shared layoutContent() places them. The rows run down from the top, while the
 * Next button and the help text are measured up from the bottom edge.
 */
#include "LumoPhoneBindViews.h"

#include "LumoRecoveryViews.h"
#include "UITextField.h"

USING_NS_EM;

LumoBindPhoneNoV* LumoBindPhoneNoV::create()
{
    auto* v = new LumoBindPhoneNoV();
    const bool pad = isPad();
    // The braces fill Look by position: phone icon, phone placeholder, code icon, code
    // placeholder, button title. All five are plain C strings, so a swapped pair still compiles
    // and only shows on screen. The null here means no icon name for the code field.
    if (!v->buildWith({ pad ? "User/iPad/phone" : "User/iPhone/phone", "请输入绑定的手机号", nullptr, "输入短信验证信息",
                        "立即绑定" })) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

LumoPasswordForResetBindNoV* LumoPasswordForResetBindNoV::create()
{
    auto* v = new LumoPasswordForResetBindNoV();
    const bool pad = isPad();
    // The code field keeps the iPhone icon on both device kinds.
    if (!v->buildWith({ pad ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", "请输入当前绑手机号后6位",
                        "User/iPhone/fieldPwd", "输入6位验证码", "下一步" })) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoPhoneCodeV::buildWith(const Look& look)
{
    if (!buildContent())
        return false;
    m_lblTitle = makeLabel(std::string(), 25, 13);
    m_lblUid = makeLabel(std::string(), 25, 13);
    m_txtPhoneNo = makeField(look.phoneIcon, false, look.phonePlaceholder);
    m_txtPhoneNo->setKeyboardType(kUIKeyboardTypeNumberPad);
    m_btnMsgCode = makeCodeButton("获取验证码", 20, 11);
    m_txtMsgCode = makeField(look.codeIcon, false, look.codePlaceholder);
    m_txtMsgCode->setKeyboardType(kUIKeyboardTypeNumberPad);
    m_btnNext = makeButton(false, look.next, 30, 18);
    // The number is read once, while building; settings that arrive later do not change this text.
    // With an empty number the text ends at its colon.
    m_lblmessage = makeLabel("收不到验证码请联系客服QQ:" + LumoSupportNumber(), 20, 13);
    m_lblmessage->setTextAlignment(kNSTextAlignmentCenter);
    m_lblmessage->setTextColor(UIColor::grayColor());
    return true;
}

void LumoPhoneCodeV::layoutContent(float W, float H, bool pad, bool portrait)
{
    struct Row
    {
        float x, y, l, g, h, c, b, m;
    };
    static const Row kRows[2][2] = {
        { { 90, 15, 18, 10, 35, 80, 40, 15 }, { 20, 20, 18, 10, 35, 80, 40, 50 } },
        { { 80, 50, 40, 20, 70, 150, 70, 70 }, { 50, 80, 40, 40, 70, 150, 70, 110 } },
    };
    const Row& r = kRows[pad][portrait];
    // On a phone 40 and 180 are twice the table's x of 20 and 90, so the column is centred on both
    // device kinds. A change of x for a phone must be repeated here.
    const float a = pad ? W - 2 * r.x : (portrait ? W - 40 : W - 180);
    m_lblTitle->setFrame(EMBounds(r.x, r.y, a, r.l));
    m_lblUid->setFrame(EMBounds(r.x, LumoBelow(m_lblTitle, r.g), a, r.l));
    const float rowY = LumoBelow(m_lblUid, 0);
    if (!pad && portrait) {
        m_txtPhoneNo->setContentDisplayFrame(EMBounds(r.x, rowY, a, r.h));
        // Phone portrait puts the code button on a line of its own, 10 points under the number and
        // flush with the column's right edge: at W 320 it runs from 20 + 280 - 80 = 220 to 300.
        m_btnMsgCode->setFrame(EMBounds(r.x + a - r.c, rowY + r.h + 10, r.c, r.h));
    } else {
        // Here the field gives up r.c points to the button beside it: phone landscape at W 568 has
        // a = 388, so the field is 308 wide and the button starts at 398.
        m_txtPhoneNo->setContentDisplayFrame(EMBounds(r.x, rowY, a - r.c, r.h));
        m_btnMsgCode->setFrame(EMBounds(r.x + a - r.c, rowY, r.c, r.h));
    }
    // Placed from the code button, not from the number field, because in phone portrait the button
    // is the lower of the two.
    m_txtMsgCode->setContentDisplayFrame(
        EMBounds(m_txtPhoneNo->contentDisplayFrame().origin.x, LumoBelow(m_btnMsgCode, r.g), a, r.h));
    m_btnNext->setFrame(EMBounds((W - a) / 2, H - r.b - r.m, a, r.b));
    // The help text keeps 20 points above Next whatever its height.
    const float textH = m_lblmessage->sizeThatFits(EMExtent(0, 0)).height;
    m_lblmessage->setFrame(EMBounds(m_btnNext->frame().origin.x, H - r.b - r.m - textH - 20, a, textH));
}
