/*
 * Builds the login form and arranges it for device kind, orientation and the modes in force.
 * build() creates all subviews, with the drop-down and the code button hidden; layoutContent()
 * reads the tab flag and the hidden states to decide the frames, and records the panel rectangle
 * that drawRect() paints behind the fields. The code button is placed by changeBtnMsgFrame(),
 * which depends on the password field already having its full width. Clicks on the tabs just
 * recolour them here.
 */
#include "LumoLoginV.h"

#include "CALayer.h"
#include "CGContext.h"
#include "LumoDeviceHandle.h"

USING_NS_EM;

namespace {

// m is the side margin, T the top and h the height of the tabs, i and g the field inset and gap, f
// the field height and P the panel height. r is the width of the right link, b the button height,
// z the space under the buttons and d the drop-down height.
struct Values
{
    float m, inset, T, h, i, g, f, P, linkW, linkH, r, b, z, d;
};

// [pad][portrait]; C is W less the inset.
const Values kValues[2][2] = {
    { { 45, 90, 6, 30, 5, 8, 35, 95, 80, 20, 100, 40, 15, 100 },
      { 20, 40, 10, 33, 5, 10, 35, 120, 80, 20, 100, 40, 50, 100 } },
    { { 80, 160, 12, 70, 40, 20, 70, 210, 150, 40, 190, 70, 70, 200 },
      { 40, 80, 18, 70, 40, 20, 70, 220, 150, 40, 190, 70, 110, 200 } },
};

const UIColor kTabOff = UIColor::colorWithRGB255(225, 225, 225);

} // namespace

LumoLoginV* LumoLoginV::create(const EMBounds& frame)
{
    auto* v = new LumoLoginV();
    if (!v->build(frame)) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool LumoLoginV::build(const EMBounds& frame)
{
    if (!buildContent())
        return false;
    // The frame is set after buildContent() has succeeded, so a failed build leaves nothing but
    // the release in create().
    setFrame(frame);
    const bool pad = isPad();
    m_btn4182Login = keep(LumoRoundCornerButton::buttonWithRoundingCorners(1, 6));
    m_btn4182Login->setBackgroundColor(UIColor::whiteColor());
    m_btn4182Login->setTitle("4182通行证", kUIControlStateNormal);
    m_btn4182Login->addTarget(this, uicontrol_selector(LumoLoginV::btn4182LoginClicked), kUIControlEventTouchUpInside);
    m_btnGameUidLogin = keep(LumoRoundCornerButton::buttonWithRoundingCorners(2, 6));
    m_btnGameUidLogin->setBackgroundColor(kTabOff);
    m_btnGameUidLogin->setTitle("游戏账号", kUIControlStateNormal);
    m_btnGameUidLogin->addTarget(this, uicontrol_selector(LumoLoginV::btnGameUidLoginClicked),
                                 kUIControlEventTouchUpInside);
    for (UIButton* tab : { static_cast<UIButton*>(m_btn4182Login), static_cast<UIButton*>(m_btnGameUidLogin) })
        tab->titleLabel()->setFont(UIFont::systemFontOfSize(pad ? 30 : 13));
    m_txtUid = makeField(pad ? "User/iPad/fieldName" : "User/iPhone/fieldName", false, "用户名/手机号");
    m_txtPwd = makeField(pad ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", true, "请输入密码");
    m_hlbtnForgetPwd = keep(LumoHyperlinkButton::create(EMBounds(0, 0, 0, 0)));
    m_hlbtnForgetPwd->setTitle("忘记账号密码", kUIControlStateNormal);
    m_hlbtn4182PassNo = keep(LumoHyperlinkButton::create(EMBounds(0, 0, 0, 0)));
    m_hlbtn4182PassNo->setTitle("注册4182通行证", kUIControlStateNormal);
    for (UIButton* link : { static_cast<UIButton*>(m_hlbtnForgetPwd), static_cast<UIButton*>(m_hlbtn4182PassNo) })
        link->titleLabel()->setFont(UIFont::systemFontOfSize(pad ? 25 : 13));
    m_btnLogin = makeButton(false, "登录", 22, 18);
    m_btnQuickPlay = makeButton(false, "快速试玩", 22, 18);
    m_btnQuickPlay->setBackgroundColor(UIColor::colorWithRGB255(46, 204, 113));
    m_btnQuickPlay->setShadowColor(UIColor::colorWithRGB255(32, 132, 65));
    m_tbvUserList = keep(UITableView::create(EMBounds(0, 0, 0, 0)));
    if (CALayer* l = m_tbvUserList->layer()) {
        l->setCornerRadius(5);
        l->setBorderColor(UIColor::colorWithRGB255(214, 214, 214));
        l->setBorderWidth(1);
    }
    // Being hidden is also a state: findFirstResponderRect() reports the list's frame for as long
    // as it is visible.
    m_tbvUserList->setHidden(true);
    m_btnMsgCode = makeCodeButton("获取密码", 20, 11);
    m_btnMsgCode->setHidden(true);
    m_isMutiLoginType = true;
    return true;
}

// The field insets and the panel depend on the flag too, but they are worked out in
// layoutContent() and follow at the next layout pass.
void LumoLoginV::setMutiLoginType(bool on)
{
    m_isMutiLoginType = on;
    m_btn4182Login->setHidden(!on);
    m_btnGameUidLogin->setHidden(!on);
}

void LumoLoginV::btn4182LoginClicked(UIControl*, UIEvent*)
{
    m_btn4182Login->setBackgroundColor(UIColor::whiteColor());
    m_btnGameUidLogin->setBackgroundColor(kTabOff);
}

void LumoLoginV::btnGameUidLoginClicked(UIControl*, UIEvent*)
{
    m_btnGameUidLogin->setBackgroundColor(UIColor::whiteColor());
    m_btn4182Login->setBackgroundColor(kTabOff);
}

EMBounds LumoLoginV::findFirstResponderRect()
{
    // The list hangs below the name field, so while it is open its rectangle is the one reported
    // in place of the field's.
    if (!m_tbvUserList->isHidden())
        return convertRectToView(m_tbvUserList->frame(), superview());
    return LumoUserContentV::findFirstResponderRect();
}

void LumoLoginV::layoutContent(float W, float H, bool pad, bool portrait)
{
    const int kind = LumoDeviceHandle::deviceType();
    // Other device kinds have no constants here, so the existing frames are left alone.
    if (kind != 1 && kind != 2)
        return;
    const Values& v = kValues[pad][portrait];
    const float C = W - v.inset;
    m_btn4182Login->setFrame(EMBounds(v.m, v.T, 0.6f * C, v.h));
    // Taking the rest of C, rather than 0.4 of it, makes the two tabs add up to the full width.
    m_btnGameUidLogin->setFrame(EMBounds(v.m + 0.6f * C, v.T, C - 0.6f * C, v.h));
    // Without tabs there is no panel to stand inside, so the fields take the full width C and the
    // name field loses its gap above. The gap between the two fields below stays v.g in both
    // modes.
    const float i = m_isMutiLoginType ? v.i : 0;
    const float g = m_isMutiLoginType ? v.g : 0;
    m_txtUid->setContentDisplayFrame(EMBounds(v.m + i, v.T + v.h + g, C - 2 * i, v.f));
    const EMBounds name = m_txtUid->contentDisplayFrame();
    m_txtPwd->setContentDisplayFrame(EMBounds(name.origin.x, name.origin.y + v.f + v.g, C - 2 * i, v.f));
    m_hlbtnForgetPwd->setFrame(EMBounds(v.m, v.T + v.h + v.P + 10, v.linkW, v.linkH));
    m_hlbtn4182PassNo->setFrame(EMBounds(v.m + C - v.r, m_hlbtnForgetPwd->frame().origin.y, v.r, v.linkH));
    // The buttons are placed from the bottom edge. On a landscape phone b = 40 and z = 15 put
    // their top at H − 55.
    const float Y = H - v.b - v.z;
    const bool quick = !m_btnQuickPlay->isHidden();
    if (portrait) {
        m_btnQuickPlay->setFrame(EMBounds(v.m, Y, C, v.b));
        // In portrait the buttons are stacked, with Login 2 above Quick play; when Quick play is
        // hidden, Login drops into its place.
        m_btnLogin->setFrame(quick ? EMBounds(v.m, Y - v.b - 2, C, v.b) : EMBounds(v.m, Y, C, v.b));
    } else if (quick) {
        m_btnLogin->setFrame(EMBounds(v.m, Y, 0.6f * C, v.b));
        m_btnQuickPlay->setFrame(EMBounds(v.m + 0.6f * C, Y, C - 0.6f * C, v.b));
    } else {
        m_btnLogin->setFrame(EMBounds(v.m, Y, C, v.b));
    }
    // name was read before the code button can narrow the field, so the list keeps the full width.
    m_tbvUserList->setFrame(EMBounds(name.origin.x, name.origin.y + name.size.height, name.size.width, v.d));
    // Must come after both fields have been placed, since it derives the narrowed width from the
    // password field.
    if (!m_btnMsgCode->isHidden())
        changeBtnMsgFrame();
    // drawRect() has just this rectangle to go by, so a redraw is requested whenever it is
    // recomputed. An empty one turns the panel off.
    m_panel = m_isMutiLoginType ? EMBounds(v.m, v.T + v.h, C, v.P) : EMBounds(0, 0, 0, 0);
    setNeedsDisplay();
}

void LumoLoginV::changeBtnMsgFrame()
{
    const bool pad = isPad();
    const float k = pad ? 150 : 80;
    const EMBounds name = m_txtUid->contentDisplayFrame();
    const EMBounds pwd = m_txtPwd->contentDisplayFrame();
    if (m_btnMsgCode->isHidden()) {
        m_txtUid->setContentDisplayFrame(EMBounds(name.origin.x, name.origin.y, pwd.size.width, name.size.height));
        return;
    }
    // Subtracting from the password field's width, not from the name field's own, makes repeated
    // calls give the same result. With a password field 300 wide on a phone, the name field is 220
    // each time and the button takes the remaining 80.
    m_txtUid->setContentDisplayFrame(EMBounds(name.origin.x, name.origin.y, pwd.size.width - k, pwd.size.height));
    const EMBounds narrowed = m_txtUid->contentDisplayFrame();
    m_btnMsgCode->setFrame(
        EMBounds(narrowed.origin.x + narrowed.size.width, narrowed.origin.y, k, pad ? 70.0f : 35.0f));
    bringSubviewToFront(m_btnMsgCode);
}

// Paints the white panel with its thin grey outline, and skips it before the first layout or while
// the tabs are hidden.
void LumoLoginV::drawRect(CGContext* context, const EMBounds&)
{
    if (!context || !m_isMutiLoginType || m_panel.size.width <= 0)
        return;
    CGContextSetFillColorWithColor(context, UIColor::whiteColor());
    CGContextSetStrokeColorWithColor(context, UIColor::colorWithRGB255(171, 171, 171));
    CGContextSetLineWidth(context, 0.3f);
    CGContextBeginPath(context);
    CGContextAddRect(context, m_panel);
    CGContextDrawPath(context, kCGPathFillStroke);
}
