/*
 * Builds the registration form and the page shown after a successful registration. Both views are
 * made by create(), which runs build() once, and are positioned by layoutContent() from a table
 * chosen by device kind and orientation. The form chains its fields downwards; the success page
 * sizes its picture and texts from their content, so it measures them again on each layout. In
 * both, the buttons are measured up from the bottom edge.
 */
#include "LumoRegisterV.h"

#include <algorithm>

#include "LumoFoundation.h"

USING_NS_EM;

LumoRegisterV* LumoRegisterV::create()
{
    auto* v = new LumoRegisterV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoRegisterV::build()
{
    if (!buildContent())
        return false;
    // The iPhone icons on both device kinds, at the device's icon size.
    m_txtUid = makeField("User/iPhone/fieldName", false, "用户名:5-20位(字母/数字/下划线)");
    m_txtFirstPwd = makeField("User/iPhone/fieldPwd", true, "输入密码:5-20位(字母/数字/字符)");
    m_txtSecondPwd = makeField("User/iPhone/fieldPwd", true, "确认密码:5-20位(字母/数字/字符)");
    m_btnRegister = makeButton(true, "注册", 22, 18);
    return true;
}

void LumoRegisterV::layoutContent(float W, float H, bool pad, bool portrait)
{
    struct Row
    {
        float inset, x, y, h, g, b, m;
    };
    // f = W − inset.
    static const Row kRows[2][2] = {
        { { 180, 90, 15, 45, 10, 40, 15 }, { 40, 20, 35, 50, 15, 40, 50 } },
        { { 160, 80, 40, 80, 10, 70, 70 }, { 100, 50, 50, 80, 20, 70, 110 } },
    };
    const Row& r = kRows[pad][portrait];
    // x is half of inset in each row, so the fields are centred and line up with the button: phone
    // portrait at W 320 gives f = 280 from x 20, and (320 - 280) / 2 is 20 too.
    const float f = W - r.inset;
    m_txtUid->setContentDisplayFrame(EMBounds(r.x, r.y, f, r.h));
    m_txtFirstPwd->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_txtUid, r.g), f, r.h));
    m_txtSecondPwd->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_txtFirstPwd, r.g), f, r.h));
    m_btnRegister->setFrame(EMBounds((W - f) / 2, H - r.b - r.m, f, r.b));
}

LumoRegisSucV* LumoRegisSucV::create()
{
    auto* v = new LumoRegisSucV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoRegisSucV::build()
{
    if (!buildContent())
        return false;
    m_bindNow = makeButton(true, "立即绑定", 22, 18);
    m_next = makeButton(false, "下次再说", 22, 18);
    m_suc = makeLabel("注册成功!", 25, 17);
    m_suc->setTextColor(UIColor::colorWithRed(47.0f / 225, 47.0f / 225, 47.0f / 225, 1));
    m_msg = makeLabel("您的账号安全级别较低，是否立即绑定手机号用于找回账号和密码", 20, 12);
    m_msg->setTextColor(UIColor::colorWithRed(66.0f / 225, 66.0f / 225, 66.0f / 225, 1));
    // The second line is needed once layoutContent() caps the width below the text's single-line
    // length.
    m_msg->setNumberOfLines(2);
    m_sucImage = makeImageView(isPad() ? "User/iPad/registeryes.png" : "User/iPhone/registeryes.png");
    return true;
}

void LumoRegisSucV::layoutContent(float W, float H, bool pad, bool portrait)
{
    struct Values
    {
        float m, L, t, w;
    };
    // [pad][portrait]; any orientation but portrait takes the landscape values.
    static const Values kValues[2][2] = {
        { { 15, 352, 0, 352 }, { 50, 225, 14, 256 } },
        { { 70, 650, 15, 710 }, { 110, 500, 30, 552 } },
    };
    // In a row, m is the space under the lower button, L the widest the message may be, t the top
    // of the picture and w the width of both buttons.
    const Values& v = kValues[pad][portrait];
    const float k = pad ? 10 : 4;
    const float b = pad ? 70 : 40;
    // Without a picture the size counts as 0 by 0, and the title and message move up into its
    // place.
    EMExtent image = m_sucImage->image() ? m_sucImage->image()->size() : EMExtent(0, 0);
    // The picture is shown at two fifths of its own size, keeping its proportions: 200 by 150
    // becomes 80 by 60.
    const float iw = image.width * 2 / 5;
    const float ih = image.height * 2 / 5;
    m_sucImage->setFrame(EMBounds((W - iw) / 2, v.t, iw, ih));
    const EMExtent suc = m_suc->sizeThatFits(EMExtent(0, 0));
    // The title overlaps the picture's bottom by 4 points.
    m_suc->setFrame(EMBounds((W - suc.width) / 2, v.t + ih - 4, suc.width, suc.height));
    // A short message gets just its own width and so stays centred; a longer one is capped at L
    // and wraps. In phone portrait a text measuring 300 gets 225, one measuring 200 keeps 200. The
    // height is then measured at that width, so the width must come first.
    const float width =
        std::min(v.L, LumoFoundation::measureSinglelineStringWidth(m_msg->text().c_str(), m_msg->font()));
    const float height = LumoFoundation::measureMutilineStringHeight(m_msg->text().c_str(), m_msg->font(), width);
    m_msg->setFrame(EMBounds((W - width) / 2, LumoBelow(m_suc, k), width, height));
    // The lower button goes first because the upper one reads its frame. In phone portrait at H
    // 480 its top is at 480 - 40 - 50 = 390, and the upper button's at 390 - 40 - 2 = 348, leaving
    // 2 points between them.
    m_next->setFrame(EMBounds((W - v.w) / 2, H - b - v.m, v.w, b));
    m_bindNow->setFrame(EMBounds(m_next->frame().origin.x, m_next->frame().origin.y - b - 2, v.w, b));
}
