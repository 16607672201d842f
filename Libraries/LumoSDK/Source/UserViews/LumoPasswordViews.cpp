/*
 * Builds and lays out two password forms, each a column of fields with a button pinned near the
 * bottom edge. In both, create() constructs the view and runs build(), which makes the child views
 * once; layoutContent() only moves them, so it needs a view that was built. Rows are placed from
 * the top down, each reading the position of the row above, while the button is measured up from H
 * and does not follow the fields.
 */
#include "LumoPasswordViews.h"

USING_NS_EM;

LumoResetPasswordV* LumoResetPasswordV::create()
{
    // The new object starts with one reference. A failed build() releases it and gives null; on
    // success autorelease() hands that reference to the pool, so a caller that keeps the view must
    // retain it or add it to a view tree.
    auto* v = new LumoResetPasswordV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoResetPasswordV::build()
{
    if (!buildContent())
        return false;
    // Both labels start empty; their text has to come through the accessors.
    m_lblPhoneNo = makeLabel(std::string(), 25, 13);
    m_lblTitle = makeLabel(std::string(), 25, 13);
    m_txtPassword = makeField(isPad() ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", true, std::string());
    // The iPhone icon on both device kinds.
    m_txtRepassword = makeField("User/iPhone/fieldPwd", true, std::string());
    m_btnNext = makeButton(false, "确定", 30, 18);
    return true;
}

void LumoResetPasswordV::layoutContent(float W, float H, bool pad, bool portrait)
{
    struct Row
    {
        float x, y, l, g, h, b, m;
    };
    static const Row kRows[2][2] = {
        { { 90, 20, 18, 10, 35, 40, 15 }, { 20, 30, 18, 15, 35, 40, 50 } },
        { { 80, 60, 40, 20, 70, 70, 70 }, { 50, 80, 40, 40, 70, 70, 110 } },
    };
    // The bools index the table as 0 or 1, so [0][1] is phone portrait: with W 320 and H 480 the
    // column is 320 - 2 * 20 = 280 wide and the button's top is at 480 - 40 - 50 = 390.
    const Row& r = kRows[pad][portrait];
    const float a = W - 2 * r.x;
    m_lblPhoneNo->setFrame(EMBounds(r.x, r.y, a, r.l));
    m_lblTitle->setFrame(EMBounds(r.x, LumoBelow(m_lblPhoneNo, r.g), a, r.l));
    m_txtPassword->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_lblTitle, 0), a, r.h));
    m_txtRepassword->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_txtPassword, r.g), a, r.h));
    m_btnNext->setFrame(EMBounds(r.x, H - r.b - r.m, a, r.b));
}

LumoResetPasswordForSettingV* LumoResetPasswordForSettingV::create()
{
    auto* v = new LumoResetPasswordForSettingV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoResetPasswordForSettingV::build()
{
    if (!buildContent())
        return false;
    m_lblTitle = makeLabel(std::string(), 25, 13);
    m_txtCurrPwd = makeField("User/iPhone/fieldPwd.png", true, "旧密码:5-20位(字母/数字/字符)");
    m_txtNewPwd = makeField("User/iPhone/fieldPwd.png", true, "新密码:5-20位(字母/数字/字符)");
    m_txtRePwd = makeField("User/iPhone/fieldPwd.png", true, "再次输入新密码:5-20位(字母/数字/字符)");
    m_btnRegister = makeButton(false, "确定", 22, 18);
    return true;
}

void LumoResetPasswordForSettingV::layoutContent(float W, float H, bool pad, bool portrait)
{
    struct Row
    {
        float inset, x, y, h, g, b, m;
    };
    static const Row kRows[2][2] = {
        { { 180, 90, 6, 35, 10, 40, 15 }, { 40, 20, 20, 40, 10, 40, 50 } },
        { { 160, 80, 25, 80, 10, 70, 70 }, { 100, 50, 50, 80, 20, 70, 110 } },
    };
    const Row& r = kRows[pad][portrait];
    // inset is twice x in each row of the table, which centres the column: phone landscape at W
    // 568 gives f = 388, from 90 to 478. Change the two together, or the fields leave the centre
    // while the button, placed by (W - f) / 2, stays there.
    const float f = W - r.inset;
    m_lblTitle->setFrame(EMBounds(r.x, r.y, f, r.h));
    m_txtCurrPwd->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_lblTitle, 0), f, r.h));
    m_txtNewPwd->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_txtCurrPwd, r.g), f, r.h));
    m_txtRePwd->setContentDisplayFrame(EMBounds(r.x, LumoBelow(m_txtNewPwd, r.g), f, r.h));
    m_btnRegister->setFrame(EMBounds((W - f) / 2, H - r.b - r.m, f, r.b));
}
