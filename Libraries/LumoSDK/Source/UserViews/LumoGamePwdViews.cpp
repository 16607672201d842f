/*
 * Builds and lays out two password forms: one that confirms or gives up, and one that logs in with
 * a remember check box. Each create() makes the subviews once in build(); layoutContent() then
 * places them from a row of constants picked by device kind and orientation. The text height is
 * measured first and the views below hang from it, while the bottom buttons are placed from the
 * lower edge. Apart from the check box, no button gets a target here; the accessors hand them out
 * for that.
 */
#include "LumoGamePwdViews.h"

#include "LumoFoundation.h"
#include "LumoResourceHandle.h"

USING_NS_EM;

namespace {

const char* const kPhonePortraitInfo = "为方便您下次使用4182通行证账号登录\n游戏，需要您提供:";
const char* const kInfo = "为方便您下次使用4182通行证账号登录游戏，\n需要您提供:";

// m is the side margin, y the top, h the height of fields and buttons, g1 and g2 the gaps going
// down, b the distance of the buttons from the bottom edge, and k a shift of the check box's left
// edge.
struct Values
{
    float m, y, h, f, g1, g2, b, k;
};

// [pad][portrait]; f is W less the value.
const Values kRele[2][2] = {
    { { 45, 13, 40, 90, 12, 0, 15, 0 }, { 20, 27.5f, 40, 40, 20, 0, 50, 0 } },
    { { 80, 65, 70, 160, 40, 40, 70, 0 }, { 40, 110, 70, 80, 55, 55, 110, 0 } },
};
const Values kLog[2][2] = {
    { { 50, 13, 40, 100, 14, 0, 44, 0 }, { 20, 27.5f, 40, 40, 25, 0, 75, -18 } },
    { { 80, 65, 70, 160, 40, 0, 90, 0 }, { 40, 110, 70, 80, 55, 0, 140, 0 } },
};

} // namespace

// On success the creating reference goes to the autorelease pool, so a caller that keeps the view
// must retain it or add it to a parent.
LumoGameReleV* LumoGameReleV::create()
{
    auto* v = new LumoGameReleV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoGameReleV::build()
{
    if (!buildContent())
        return false;
    m_infoM = makeLabel(kInfo, 26, 15);
    m_infoM->setTextAlignment(kNSTextAlignmentCenter);
    m_infoM->setNumberOfLines(2);
    m_msgTitle = makeLabel("您的密码将被加密码存储在本地", 20, 13);
    m_msgTitle->setTextAlignment(kNSTextAlignmentCenter);
    m_msgTitle->setNumberOfLines(2);
    m_gamePwd = makeField(isPad() ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", true, "游戏账号的登录密码");
    m_btnRel = makeButton(false, "确认", 22, 18);
    m_btnCan = makeButton(false, "放弃", 22, 18);
    m_btnCan->setBackgroundColor(UIColor::colorWithRGB255(187, 187, 187));
    m_btnCan->setShadowColor(UIColor::colorWithRGB255(145, 145, 145));
    return true;
}

void LumoGameReleV::layoutContent(float W, float H, bool pad, bool portrait)
{
    const Values& v = kRele[pad][portrait];
    // Swapped before measuring, because the place of the line break can change the height. On a
    // pad the text from build() stays.
    if (!pad)
        m_infoM->setText(portrait ? kPhonePortraitInfo : kInfo);
    const float f = W - v.f;
    const float t = LumoFoundation::measureMutilineStringHeight(m_infoM->text().c_str(), m_infoM->font(), W - 2 * v.m);
    m_infoM->setFrame(EMBounds(v.m, v.y, W - 2 * v.m, t));
    m_gamePwd->setContentDisplayFrame(EMBounds(v.m, LumoBelow(m_infoM, v.g1), f, v.h));
    m_msgTitle->setFrame(EMBounds(v.m, LumoBelow(m_gamePwd, v.g2), W - 2 * v.m, t));
    m_btnCan->setFrame(EMBounds(v.m, H - v.h - v.b, 0.4f * f, v.h));
    // The row splits 40/20/40. With W = 400 on a landscape phone, f is 310: the cancel button
    // covers 45 to 169 and this one 231 to 355, which leaves the same margin of 45 on the right.
    m_btnRel->setFrame(EMBounds(v.m + 0.4f * f + 0.2f * f, H - v.h - v.b, 0.4f * f, v.h));
}

LumoLogGamePwdV* LumoLogGamePwdV::create()
{
    auto* v = new LumoLogGamePwdV();
    if (!v->build()) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

// Releases just the two views that build() retained directly. Either is null when build() stopped
// early, hence the checks.
LumoLogGamePwdV::~LumoLogGamePwdV()
{
    if (m_selectImage)
        m_selectImage->release();
    if (m_remPwd)
        m_remPwd->release();
}

bool LumoLogGamePwdV::build()
{
    if (!buildContent())
        return false;
    m_infoM = makeLabel("请输入您的游戏账号密码。您可以选择记住密码，您的密码会被加密保存在当前设备", 25, 16);
    // 0 lifts the line limit; the height comes from measuring the text in layoutContent().
    m_infoM->setNumberOfLines(0);
    m_gamePwd = makeField(isPad() ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", true, "游戏账号的登录密码");
    m_selectBtn = keep(UIButton::buttonWithType(kUIButtonTypeCustom));
    m_selectBtn->addTarget(this, uicontrol_selector(LumoLogGamePwdV::changeSelectimage), kUIControlEventTouchUpInside);
    m_selectImage = UIImageView::create(EMBounds(0, 0, 0, 0));
    m_selectImage->retain();
    m_selectImage->setImage(LumoResourceHandle::imageAt("User/Common/checkboxnormal.png"));
    m_selectBtn->addSubview(m_selectImage);
    m_remPwd = UILabel::create(EMBounds(0, 0, 0, 0));
    m_remPwd->retain();
    m_remPwd->setText("记住密码");
    m_remPwd->setBackgroundColor(UIColor::clearColor());
    m_remPwd->setFont(UIFont::systemFontOfSize(isPad() ? 20 : 12));
    m_selectBtn->addSubview(m_remPwd);
    m_btnClick = makeButton(false, "确认", 22, 18);
    return true;
}

void LumoLogGamePwdV::changeSelectimage(UIControl*, UIEvent*)
{
    m_isSelect = !m_isSelect;
    m_selectImage->setImage(LumoResourceHandle::imageAt(m_isSelect ? "User/Common/checkboxselect.png"
                                                                   : "User/Common/checkboxnormal.png"));
}

void LumoLogGamePwdV::layoutContent(float W, float H, bool pad, bool portrait)
{
    const Values& v = kLog[pad][portrait];
    const float f = W - v.f;
    const float t = LumoFoundation::measureMutilineStringHeight(m_infoM->text().c_str(), m_infoM->font(), f);
    m_infoM->setFrame(EMBounds(v.m, v.y, f, t));
    m_gamePwd->setContentDisplayFrame(EMBounds(v.m, LumoBelow(m_infoM, v.g1), 0.7f * f, v.h));
    const EMBounds p = m_gamePwd->contentDisplayFrame();
    // A negative k widens the row to the left and keeps its right edge. On a portrait phone with W
    // = 320, f is 280 and the field ends at 216; k = -18 gives x = 226 and width 74, ending at
    // 300, which is W less the margin.
    m_selectBtn->setFrame(EMBounds(p.origin.x + p.size.width + 0.1f * f + v.k, p.origin.y, 0.2f * f - v.k, v.h));
    const float s = v.h / 3;
    m_selectImage->setFrame(EMBounds(0, (v.h - s) / 2, s, s));
    m_remPwd->setFrame(EMBounds(s + 5, 0, m_selectBtn->frame().size.width - s - 5, v.h));
    m_btnClick->setFrame(EMBounds(v.m, H - v.h - v.b, f, v.h));
}
