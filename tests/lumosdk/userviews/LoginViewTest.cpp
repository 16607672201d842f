// The login view over {iPhone, iPad} × {portrait, landscape}: tabs, fields, links, Login beside or
// above Quick play, the drop-down under the name field; the tabs hidden (no inset, no panel); the
// SMS password button narrowing the name field; the tabs' own recolouring; the panel drawn.
#include "../LumoKitFixture.h"

#include <cmath>

#include "LumoGamePwdViews.h"
#include "LumoLoginSubIDV.h"
#include "LumoLoginV.h"
#include "LumoRecoveryViews.h"
#include "LumoRegisterV.h"
#include "LumoSetUpUserV.h"
#include "UIWindow.h"

using lumotest::LumoKitTest;
using ember::EMBounds;

namespace {

::testing::AssertionResult Near(const EMBounds& expected, const EMBounds& actual)
{
    // Frames come out of float arithmetic, so each of the four numbers may be off by less than a
    // thousandth of a point.
    const float e = 1e-3f;
    if (std::fabs(expected.origin.x - actual.origin.x) < e && std::fabs(expected.origin.y - actual.origin.y) < e &&
        std::fabs(expected.size.width - actual.size.width) < e &&
        std::fabs(expected.size.height - actual.size.height) < e)
        return ::testing::AssertionSuccess();
    // The text carries both rectangles, because EXPECT_TRUE alone would report no more than a
    // false value.
    std::ostringstream out;
    out << "expected " << expected << ", got " << actual;
    return ::testing::AssertionFailure() << out.str();
}

} // namespace

// Each test gets its view from laid(), which fixes the device, the orientation and a 400 by 300
// frame; the expected numbers in the tables hold for that size.
class LoginViewTest : public LumoKitTest
{
protected:
    // The orientation lives in the shared application object and would carry over into the next
    // test, so it goes back to 3, landscape, before the base class tears down.
    void TearDown() override
    {
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(3);
        LumoKitTest::TearDown();
    }
    // Device and orientation are set before the view is created, so creation and layout see the
    // same values. Quick play and the tabs are switched before the layout pass as well, since the
    // pass places the buttons and fields according to them.
    LumoLoginV* laid(const char* model, int orientation, bool quick = true, bool tabs = true)
    {
        ember::UIDevice::currentDevice()->setModel(model);
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(orientation);
        LumoLoginV* v = LumoLoginV::create();
        v->btnQuickPlay()->setHidden(!quick);
        v->setMutiLoginType(tabs);
        v->setFrame(EMBounds(0, 0, 400, 300));
        // Asks for the pass explicitly, so that layoutIfNeeded runs it here and the frames can be
        // read without drawing a frame.
        v->setNeedsLayout();
        v->layoutIfNeeded();
        return v;
    }
};

TEST_F(LoginViewTest, LayoutsByDeviceAndOrientation)
{
    // The tabs split their row 60 to 40: 360 points give 216 and 144. In landscape Login and Quick
    // play take the same split, 186 and 124 of 310. In portrait they are stacked two points apart,
    // 168 + 40 + 2 = 210. The list starts at the name field's bottom edge, 53 + 35 = 88 in the
    // first row.
    const struct
    {
        const char* model;
        int orientation;
        // loginAlone is Login's frame with Quick play hidden: in portrait it drops to Quick play's
        // place, in landscape it fills the whole row.
        EMBounds tab1, tab2, name, pwd, forget, reg, login, quick, loginAlone, list;
    } cases[] = {
        { "iPhone", 1, { 20, 10, 216, 33 }, { 236, 10, 144, 33 }, { 25, 53, 350, 35 }, { 25, 98, 350, 35 },
          { 20, 173, 80, 20 }, { 280, 173, 100, 20 }, { 20, 168, 360, 40 }, { 20, 210, 360, 40 },
          { 20, 210, 360, 40 }, { 25, 88, 350, 100 } },
        { "iPhone", 3, { 45, 6, 186, 30 }, { 231, 6, 124, 30 }, { 50, 44, 300, 35 }, { 50, 87, 300, 35 },
          { 45, 141, 80, 20 }, { 255, 141, 100, 20 }, { 45, 245, 186, 40 }, { 231, 245, 124, 40 },
          { 45, 245, 310, 40 }, { 50, 79, 300, 100 } },
        { "iPad", 1, { 40, 18, 192, 70 }, { 232, 18, 128, 70 }, { 80, 108, 240, 70 }, { 80, 198, 240, 70 },
          { 40, 318, 150, 40 }, { 170, 318, 190, 40 }, { 40, 48, 320, 70 }, { 40, 120, 320, 70 },
          { 40, 120, 320, 70 }, { 80, 178, 240, 200 } },
        { "iPad", 3, { 80, 12, 144, 70 }, { 224, 12, 96, 70 }, { 120, 102, 160, 70 }, { 120, 192, 160, 70 },
          { 80, 302, 150, 40 }, { 130, 302, 190, 40 }, { 80, 160, 144, 70 }, { 224, 160, 96, 70 },
          { 80, 160, 240, 70 }, { 120, 172, 160, 200 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.orientation == 1 ? " portrait" : " landscape"));
        LumoLoginV* v = laid(c.model, c.orientation);
        EXPECT_TRUE(Near(c.tab1, v->btn4182Login()->frame()));
        EXPECT_TRUE(Near(c.tab2, v->btnGameUidLogin()->frame()));
        EXPECT_TRUE(Near(c.name, v->txtUid()->contentDisplayFrame()));
        EXPECT_TRUE(Near(c.pwd, v->txtPwd()->contentDisplayFrame()));
        EXPECT_TRUE(Near(c.forget, v->hlbtnForgetPwd()->frame()));
        EXPECT_TRUE(Near(c.reg, v->hlbtn4182PassNo()->frame()));
        EXPECT_TRUE(Near(c.login, v->btnLogin()->frame()));
        EXPECT_TRUE(Near(c.quick, v->btnQuickPlay()->frame()));
        EXPECT_TRUE(Near(c.list, v->tbvUserList()->frame()));
        // The list and the SMS button start hidden; the list has its frame all the same, so
        // showing it needs no further pass.
        EXPECT_TRUE(v->tbvUserList()->isHidden());
        EXPECT_TRUE(v->btnMsgCode()->isHidden());
        EXPECT_TRUE(v->showsVersion());
        LumoLoginV* alone = laid(c.model, c.orientation, false);
        EXPECT_TRUE(Near(c.loginAlone, alone->btnLogin()->frame()));
    }
}

TEST_F(LoginViewTest, WithTheTabsHiddenTheNameFieldStartsUnderThemWithoutInsetAndNoPanel)
{
    // The name field moves up to the tab row's bottom, 6 + 30 = 36, and loses five points of inset
    // on each side, so 50 and 300 become 45 and 310. The password field stays 43 points below it,
    // at 79.
    LumoLoginV* v = laid("iPhone", 3, true, false);
    EXPECT_TRUE(v->btn4182Login()->isHidden());
    EXPECT_TRUE(v->btnGameUidLogin()->isHidden());
    EXPECT_TRUE(Near(EMBounds(45, 36, 310, 35), v->txtUid()->contentDisplayFrame()));
    // The gap between the two fields stays.
    EXPECT_TRUE(Near(EMBounds(45, 79, 310, 35), v->txtPwd()->contentDisplayFrame()));
    EXPECT_EQ(0, v->panelFrame().size.width);
    // Drawn: the background where the panel would lie.
    ember::UIApplication::sharedApplication()->setStatusBarOrientation(3);
    // A second view is needed here because the one above was laid out without being shown. It
    // still gets the iPhone model set by laid().
    LumoLoginV* shown = LumoLoginV::create();
    add(shown);
    shown->setFrame(EMBounds(0, 0, kWidth, kHeight));
    frames();
    const EMBounds panel = shown->panelFrame();
    ASSERT_GT(panel.size.width, 0);
    // A point near the panel's lower left corner. It is kept from before the switch, because the
    // panel frame has no width once the tabs are hidden.
    const int px = int(panel.origin.x) + 2;
    const int py = int(panel.origin.y + panel.size.height) - 3;
    EXPECT_TRUE(near(px, py, 255, 255, 255));
    shown->setMutiLoginType(false);
    shown->setNeedsLayout();
    frames();
    EXPECT_TRUE(near(px, py, 236, 236, 236));
    shown->removeFromSuperview();
}

TEST_F(LoginViewTest, TheSmsButtonNarrowsTheNameFieldAndGivesItBack)
{
    // The button's width comes off the field and the button starts where the field now ends: 350 -
    // 80 = 270 and 25 + 270 = 295 on the iPhone, 160 - 150 = 10 and 120 + 10 = 130 on the iPad.
    const struct
    {
        const char* model;
        int orientation;
        EMBounds name, button;
    } cases[] = {
        { "iPhone", 1, { 25, 53, 270, 35 }, { 295, 53, 80, 35 } },
        { "iPad", 3, { 120, 102, 10, 70 }, { 130, 102, 150, 70 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        LumoLoginV* v = laid(c.model, c.orientation);
        const EMBounds full = v->txtUid()->contentDisplayFrame();
        v->btnMsgCode()->setHidden(false);
        v->setNeedsLayout();
        v->layoutIfNeeded();
        EXPECT_TRUE(Near(c.name, v->txtUid()->contentDisplayFrame()));
        EXPECT_TRUE(Near(c.button, v->btnMsgCode()->frame()));
        // Last among the subviews means in front of the others, the name field included.
        EXPECT_EQ(v->btnMsgCode(), v->subviews().back());
        v->btnMsgCode()->setHidden(true);
        // Called directly, with no layout pass: this call by itself has to give the field its full
        // width back.
        v->changeBtnMsgFrame();
        EXPECT_TRUE(Near(full, v->txtUid()->contentDisplayFrame()));
    }
}

TEST_F(LoginViewTest, TabsRecolourAndTheDropDownIsKeptAboveTheKeyboard)
{
    LumoLoginV* v = laid("iPhone", 1);
    const ember::UIColor off = ember::UIColor::colorWithRGB255(225, 225, 225);
    // The red channel is enough to tell the states apart: 225 / 255 is about 0.88 for a tab that
    // is off, 1.0 for the chosen one.
    EXPECT_EQ(off.rgba().r, v->btnGameUidLogin()->backgroundColor().r);
    v->btnGameUidLogin()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ(1.0f, v->btnGameUidLogin()->backgroundColor().r);
    EXPECT_EQ(off.rgba().r, v->btn4182Login()->backgroundColor().r);
    v->btn4182Login()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ(1.0f, v->btn4182Login()->backgroundColor().r);
    EXPECT_EQ("快速试玩", v->btnQuickPlay()->title());
    EXPECT_EQ("登录", v->btnLogin()->title());

    // The responder's rectangle is given in the superview's coordinates, so the view is placed 30
    // points down in a container to make the shift visible.
    auto* container = new ember::UIView();
    container->initWithFrame(EMBounds(0, 0, 400, 400));
    container->addSubview(v);
    v->setFrame(EMBounds(0, 30, 400, 300));
    v->layoutIfNeeded();
    EXPECT_EQ(EMBounds(0, 0, 0, 0), v->findFirstResponderRect());
    ASSERT_TRUE(v->txtPwd()->field()->becomeFirstResponder());
    EXPECT_EQ(v->txtPwd(), v->findFirstResponder());
    const EMBounds pwd = v->txtPwd()->frame();
    EXPECT_EQ(EMBounds(pwd.origin.x, pwd.origin.y + 30, pwd.size.width, pwd.size.height), v->findFirstResponderRect());
    // Once the drop-down shows, its rectangle replaces the focused field's, although the password
    // field still has the focus.
    v->tbvUserList()->setHidden(false);
    const EMBounds list = v->tbvUserList()->frame();
    EXPECT_EQ(EMBounds(list.origin.x, list.origin.y + 30, list.size.width, list.size.height),
              v->findFirstResponderRect());
    v->txtPwd()->resignFirstResponder();
    container->release();
}

TEST_F(LoginViewTest, TheVersionShowsOverTheLoginAndSettingsViewsOnly)
{
    ember::UIDevice::currentDevice()->setModel("iPhone");
    LumoContainerV* container = LumoContainerV::create(EMBounds(0, 0, 480, 320));
    // One container takes all six views in turn. Two that show the version come first, so the
    // third row also proves that the label is hidden again.
    const struct
    {
        const char* name;
        ember::UIView* view;
        bool version;
    } cases[] = {
        { "login", LumoLoginV::create(), true },
        { "settings", LumoSetUpUserV::create(), true },
        { "register", LumoRegisterV::create(), false },
        { "sub-accounts", LumoLoginSubIDV::initWithSubIDData({ "a" }), false },
        { "game password", LumoLogGamePwdV::create(), false },
        { "find password", LumoFindPassword::create(), false },
    };
    for (const auto& c : cases) {
        container->setContentView(c.view, 0);
        EXPECT_EQ(c.version, !container->versionLabel()->isHidden()) << c.name;
        EXPECT_EQ("v1.7.3", container->versionLabel()->text());
    }
}
