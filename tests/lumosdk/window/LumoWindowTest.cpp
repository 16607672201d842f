// The SDK window and its overlay on the stepped clock, the alerts' panel in pixels and their button
// arrangement, and the account container's keyboard move, content changes and version label.
#include "../LumoKitFixture.h"

#include "CALayer.h"
#include "LumoActionAlertV.h"
#include "LumoAlertView.h"
#include "LumoBaseWindow.h"
#include "LumoContainerV.h"
#include "LumoPayContainerV.h"
#include "LumoTextAlertView.h"
#include "NSNotificationCenter.h"
#include "UIKitDispatch.h"

using lumotest::LumoKitTest;
using namespace ember;

namespace {

// An account content view with one field at a given rectangle (or none being edited).
class Content : public UIView, public LumoContainerSubviewProtocol
{
public:
    static Content* make(bool version = false)
    {
        auto* c = new Content();
        c->initWithFrame(EMBounds(0, 0, 10, 10));
        c->m_version = version;
        c->autorelease();
        return c;
    }
    UIView* findFirstResponder() override { return nullptr; }
    EMBounds findFirstResponderRect() override { return editing; }
    bool showsVersion() const override { return m_version; }
    EMBounds editing = EMBounds(0, 0, 0, 0);

private:
    bool m_version = false;
};

} // namespace

class LumoWindowTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        LumoKitTest::SetUp();
        UIKitRunLoop::install();
    }
    UIViewController* Root()
    {
        auto* c = new UIViewController();
        c->autorelease();
        return c;
    }
    LumoAlertView* Overlay() { return LumoBaseWindow::instance()->customAlertView(); }
    bool OverlayShown() { return Overlay()->superview() && !Overlay()->isHidden(); }
};

TEST_F(LumoWindowTest, AnEarlierInformationTextsHideEndsALaterText)
{
    LumoBaseWindow* w = LumoBaseWindow::instance();
    w->setRootViewController(Root());
    w->show();
    w->displayCustomAlertViewForInfo("已发送");
    EXPECT_TRUE(OverlayShown());
    EXPECT_FALSE(Overlay()->isForWait());
    frame(1.0);
    w->displayCustomAlertViewForWatting("登录中...");
    EXPECT_TRUE(Overlay()->isForWait());
    frame(0.9);
    EXPECT_TRUE(OverlayShown());
    // The first text's 2 s are up: the waiting text goes early (the hide cannot be cancelled).
    frame(0.2);
    EXPECT_FALSE(OverlayShown());

    w->displayCustomAlertViewForInfo("one");
    frame(1.5);
    w->displayCustomAlertViewForInfo("two");
    frame(0.6);
    EXPECT_FALSE(OverlayShown()) << "the first one's hide ends the second early";
    frame(1.5);
    EXPECT_FALSE(OverlayShown());
}

TEST_F(LumoWindowTest, ATextBeforeAnyRootShowsOnceARootIsSet)
{
    LumoBaseWindow* w = LumoBaseWindow::instance();
    w->show();
    w->displayCustomAlertViewForWatting("请稍候");
    EXPECT_EQ(nullptr, Overlay()->superview());
    frame();
    UIViewController* root = Root();
    w->setRootViewController(root);
    EXPECT_EQ(root->view(), Overlay()->superview());
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(Overlay()->isForWait());
    frame();
    // The panel in the middle of the window: black at 0.8 over the window's black at 0.5 over blue.
    auto p = pixel(kWidth / 2, kHeight / 2 - 40);
    EXPECT_LT(p[2], 40);
    // A new root takes the overlay along.
    UIViewController* next = Root();
    w->setRootViewController(next);
    EXPECT_EQ(next->view(), Overlay()->superview());
    w->hideCustomAlertView();
    EXPECT_FALSE(OverlayShown());
}

TEST_F(LumoWindowTest, ShowKeepsTheFirstOriginalAndCloseHandsTheGameBack)
{
    UIWindow* game = UIApplication::sharedApplication()->keyWindow();
    LumoBaseWindow* w = LumoBaseWindow::instance();
    EXPECT_TRUE(w->isHidden());
    w->setRootViewController(Root());
    w->show();
    EXPECT_TRUE(w->isKeyWindow());
    EXPECT_EQ(game, w->original());
    w->setHidden(true);
    w->show();
    EXPECT_FALSE(w->isHidden());
    EXPECT_EQ(game, w->original());
    frame();
    // The window takes the touches while shown; the game's scene sees none.
    EXPECT_FALSE(isScene(10, 10));
    w->close();
    frame();
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(nullptr, w->rootViewController());
    EXPECT_EQ(game, UIApplication::sharedApplication()->keyWindow());
    EXPECT_TRUE(isScene(10, 10));
}

TEST_F(LumoWindowTest, AlertPanelColoursAndButtonArrangement)
{
    LumoActionAlertV* alert = LumoActionAlertV::create();
    UIView* host = add(new UIView());
    host->initWithFrame(EMBounds(0, 0, kWidth, kHeight));
    host->release();
    alert->btnLeft()->setTitle("OK");
    alert->btnRight()->setTitle("No");
    host->addSubview(alert);
    frame();
    // Phone panel 290 × 205 centred: (15, -2.5).
    EXPECT_EQ(EMBounds(15, -2.5f, 290, 205), alert->containerFrame());
    EXPECT_TRUE(near(160, 20, 255, 255, 255)) << "title band";
    EXPECT_TRUE(near(160, 60, 238, 238, 238)) << "body";
    EXPECT_TRUE(near(160, 32, 209, 209, 209, 12) || near(160, 33, 209, 209, 209, 12)) << "the line between";
    // Short left title: both B wide, mirrored about the centre line.
    EXPECT_EQ(EMBounds(45, 162.5f, 100, 30), alert->btnLeft()->frame());
    EXPECT_EQ(EMBounds(175, 162.5f, 100, 30), alert->btnRight()->frame());
    EXPECT_EQ(EMBounds(290, -7.5f, 20, 20), alert->btnClose()->frame());

    // A left title of exactly B points takes the wide arrangement.
    alert->btnLeft()->setFont(20);
    alert->btnLeft()->setTitle("ABCDEFGHIJ");
    alert->setNeedsLayout();
    frame();
    EXPECT_EQ(EMBounds(47, 162.5f, 108, 30), alert->btnLeft()->frame());
    EXPECT_EQ(EMBounds(165, 162.5f, 108, 30), alert->btnRight()->frame());
    // One button: the left one, centred.
    alert->btnRight()->setHidden(true);
    alert->setNeedsLayout();
    frame();
    EXPECT_EQ(EMBounds(110, 162.5f, 100, 30), alert->btnLeft()->frame());

    LumoTextAlertView* text = LumoTextAlertView::create();
    host->addSubview(text);
    frame();
    EXPECT_EQ(EMBounds(15, -22.5f, 290, 205), text->containerFrame());
    EXPECT_EQ(EMBounds(45, 45.5f, 230, 35), text->txtinfo()->contentDisplayFrame());
}

TEST_F(LumoWindowTest, ContainerMovesOutOfTheKeyboardsWayOnlyWhenItMust)
{
    UIView* host = add(new UIView());
    host->initWithFrame(EMBounds(0, 0, kWidth, kHeight));
    host->release();
    LumoContainerV* c = LumoContainerV::create(EMBounds(0, 0, kWidth, kHeight));
    host->addSubview(c);
    Content* content = Content::make();
    c->setContentView(content, 0);
    frame();
    // Landscape phone: bar (18, 10, W - 36, 50), content below it.
    EXPECT_EQ(EMBounds(18, 10, 284, 50), c->navTitle()->frame());
    EXPECT_EQ(EMBounds(18, 60, 284, 130), content->frame());
    struct Case
    {
        const char* name;
        EMBounds field;
        float keyboard;
        float y;
    };
    const Case cases[] = {
        { "field covered", EMBounds(0, 100, 50, 40), 80, 200 - 140 - 80 },
        { "room enough", EMBounds(0, 20, 50, 30), 100, 0 },
        { "exactly meets", EMBounds(0, 60, 50, 40), 100, 0 },
        { "nothing edited, short keyboard", EMBounds(0, 0, 0, 0), 150, 0 },
        { "nothing edited, keyboard taller", EMBounds(0, 0, 0, 0), 260, 200 - 260 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        content->editing = k.field;
        NSNotification* show = NSNotification::notificationWithName(UIKeyboardWillShowNotification, nullptr);
        // Landscape: the smaller side of the end frame is the keyboard's height.
        show->keyboardFrameEnd = EMBounds(0, 0, 1000, k.keyboard);
        show->keyboardAnimationDuration = 0.25;
        NSNotificationCenter::defaultCenter()->postNotification(show);
        frames(30);
        EXPECT_FLOAT_EQ(k.y, c->frame().origin.y);
        NSNotificationCenter::defaultCenter()->postNotificationName(UIKeyboardWillHideNotification, nullptr);
        EXPECT_FLOAT_EQ(0, c->frame().origin.y);
    }
}

TEST_F(LumoWindowTest, ContainerContentChangesAndVersionLabel)
{
    UIView* host = add(new UIView());
    host->initWithFrame(EMBounds(0, 0, kWidth, kHeight));
    host->release();
    LumoContainerV* c = LumoContainerV::create(EMBounds(0, 0, kWidth, kHeight));
    host->addSubview(c);
    Content* login = Content::make(true);
    c->setContentView(login, 0);
    EXPECT_FALSE(c->versionLabel()->isHidden());
    EXPECT_EQ("v1.7.3", c->versionLabel()->text());
    // The same view again stays on screen.
    c->setContentView(login, 0);
    EXPECT_EQ(c, login->superview());
    Content* other = Content::make();
    c->setContentView(other, 2);
    EXPECT_TRUE(c->versionLabel()->isHidden());
    EXPECT_EQ(nullptr, login->superview());
    frame(0.1);
    // Value 2 pushes from the right: the drawing is shifted right while it plays.
    EXPECT_GT(c->layer()->transitionOffset().x, 0);
    frame(0.3);
    EXPECT_EQ(0, c->layer()->transitionOffset().x);
    c->setContentView(Content::make(), 1);
    frame(0.1);
    EXPECT_LT(c->layer()->transitionOffset().x, 0);

    // Tablet layout of the container and the payment container's.
    UIDevice::currentDevice()->setModel("iPad3,1");
    c->setNeedsLayout();
    frame();
    EXPECT_EQ(EMBounds(45, 50, 230, 100), c->navTitle()->frame());
    LumoPayContainerV* pay = LumoPayContainerV::create(EMBounds(0, 0, 10, 10));
    host->addSubview(pay);
    pay->setContentView(Content::make());
    frame();
    EXPECT_EQ(EMBounds(0, 0, kWidth, 46), pay->vNavTitle()->frame());
    EXPECT_EQ(EMBounds(0, 46, kWidth, kHeight - 46), pay->content()->frame());
    EXPECT_EQ("游戏中心支付平台", pay->vNavTitle()->lblTitle()->text());
}
