// The window's view controllers on the headless surface: landscape only, the device kind, and the
// payment page pushed over the game (its web view under the bar, opaque on white, read back in
// pixels) and popped again by a touch on its back button.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>

#include "DeviceKind.h"
#include "EAGLView.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMScene.h"
#include "EMTestScene.h"
#include "GameNavigationController.h"
#include "LoginState.h"
#include "PayController.h"
#include "UIWebView.h"
#include "WebViewEx.h"

using namespace ember;

namespace {

// Gives each test a 960x640 headless view and a director running an empty scene cleared to black,
// so a bright pixel can only come from a controller's own views.
struct PlatformTest : ::testing::Test
{
    void SetUp() override
    {
        view = EAGLView::viewWithHeadlessSurface(960, 640);
        ASSERT_NE(view, nullptr);
        director = test::EMTestDirector();
        EMScene* scene = EMScene::create();
        director->runWithScene(scene);
        glClearColor(0, 0, 0, 1);
    }
    void TearDown() override
    {
        // The shared controller goes first, then the pool with the autoreleased objects, and the
        // director they were used with goes last.
        GameNavigationController::PurgeShared();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        test::EMTestEndDirector();
    }

    std::array<uint8_t, 4> Pixel(int x, int yFromTop)
    {
        std::array<uint8_t, 4> rgba{};
        // GL counts rows from the bottom, so the row is flipped against the surface height of 640:
        // 2 from the top reads row 637.
        glReadPixels(x, 640 - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // A whole tap with one touch id, at a point counted from the top left. No frame is drawn
    // between its begin and its end.
    void Tap(float x, float y)
    {
        const int32_t id[1] = { 1 };
        const float xs[1] = { x };
        const float ys[1] = { y };
        view->touchesBegan(1, id, xs, ys);
        view->touchesEnded(1, id, xs, ys);
    }

    EAGLView* view = nullptr;
    EMDirector* director = nullptr;
};

} // namespace

TEST_F(PlatformTest, ControllersKeepToTheTwoLandscapeOrientations)
{
    RootViewController* root = RootViewController::create();
    GameNavigationController* nav = GameNavigationController::GetShared();
    PayController* page = PayController::create("http://127.0.0.1:9/pay");
    ASSERT_NE(page, nullptr);
    // Held by their base type, so the checks below go through the interface that the three
    // controllers share.
    const GameViewController* controllers[] = { root, nav, page };
    for (const GameViewController* c : controllers) {
        for (int o = 0; o <= 5; ++o) {
            // Orientations 3 and 4 are the two landscape ones; 0 and 5 lie just outside the valid
            // range of 1 to 4 and must be refused too.
            EXPECT_EQ(c->shouldAutorotateToInterfaceOrientation(o), o == 3 || o == 4) << o;
        }
        // One bit for each allowed orientation: (1 << 3) + (1 << 4) = 8 + 16 = 24.
        EXPECT_EQ(c->supportedInterfaceOrientations(), 24u);
        EXPECT_TRUE(c->shouldAutorotate());
    }
    EXPECT_TRUE(root->prefersStatusBarHidden());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // Without an address no page is made, so callers must check the result for null.
    EXPECT_EQ(PayController::create(""), nullptr);
    EXPECT_EQ(PayController::create(nullptr), nullptr);
}

TEST_F(PlatformTest, DeviceKindByTheModelsFirstFourLetters)
{
    struct Case { const char* model; uint32_t kind; };
    // "iPad mini" counts as an iPad because only its start is compared, while "iPa" is one letter
    // short and falls to 3000, as do unknown, empty and null models.
    const Case cases[] = { { "iPhone", 3001 }, { "iPad", 3002 },  { "iPad mini", 3002 }, { "iPod touch", 3003 },
                           { "iPa", 3000 },    { "Linux", 3000 }, { "", 3000 },          { nullptr, 3000 } };
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceKindOfModel(c.model), c.kind) << (c.model ? c.model : "null");
    }
    // Unprobed again, so that the probe is seen storing its kind.
    LoginState::Get().SetDeviceType(0);
    // The probe both returns the kind and stores it in the login state; the test's host matches
    // none of the three prefixes.
    EXPECT_EQ(DetectDeviceKind(), 3000u);
    EXPECT_EQ(LoginState::Get().GetDeviceType(), 3000u);
}

TEST_F(PlatformTest, PaymentPageLiesOverTheGameAndItsBackButtonPopsIt)
{
    GameNavigationController* nav = GameNavigationController::GetShared();
    PayController* page = PayController::create("http://127.0.0.1:9/pay");
    ASSERT_NE(page, nullptr);
    nav->pushViewController(page, true);
    // The root controller already sits at the bottom of the stack, so one push makes two.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), page);

    WebViewEx* web = page->GetWebView();
    ASSERT_NE(web, nullptr);
    ASSERT_NE(web->webView(), nullptr);
    const EMBounds f = web->webView()->frame();
    // The bar takes the top 42 points and the web view takes the rest: 640 - 42 = 598.
    EXPECT_FLOAT_EQ(f.origin.y, 42.0f);
    EXPECT_FLOAT_EQ(f.size.width, 960.0f);
    EXPECT_FLOAT_EQ(f.size.height, 598.0f);
    EXPECT_TRUE(web->webView()->isOpaque());
    EXPECT_FLOAT_EQ(web->webView()->backgroundColor().r, 1.0f);
    EXPECT_FLOAT_EQ(web->webView()->backgroundColor().a, 1.0f);
    // The page's view hangs in the GL view's overlay, not in the scene.
    EXPECT_EQ(page->view()->superview(), view->overlayRoot());

    director->drawScene();
    // Row 400 is well inside the web view, which starts at 42. The page must cover the black scene
    // with white there, with a little room for rounding.
    const auto pageArea = Pixel(480, 400);
    EXPECT_GE(pageArea[0], 250);
    EXPECT_GE(pageArea[1], 250);
    EXPECT_GE(pageArea[2], 250);
    const auto bar = Pixel(900, 2);
    EXPECT_NEAR(bar[0], 247, 3);

    // The pop may drop the last reference to the page, and its view is still looked at afterwards.
    // The release below balances this.
    page->retain();
    // Inside the 42-point bar at its left end, where the back button lies.
    Tap(30, 20);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(page->view()->superview(), nullptr);
    director->drawScene();
    const auto game = Pixel(480, 400);
    // With the page gone, the same pixel that was white shows the scene's black again.
    EXPECT_LE(game[0], 5);
    page->release();
    // Only the root is left: nothing more to pop.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
}

TEST_F(PlatformTest, WebViewWithoutASuperviewMakesNoPage)
{
    WebViewEx* web = WebViewEx::create();
    ASSERT_NE(web, nullptr);
    // The last argument is the superview. With null the call fails and no inner web view is left
    // behind.
    EXPECT_FALSE(web->initWithRect(0, 0, 100, 100, nullptr));
    EXPECT_EQ(web->webView(), nullptr);
    // Detaching a page never made stops and removes only the indicator.
    web->detach();
    EXPECT_EQ(web->webView(), nullptr);
}
