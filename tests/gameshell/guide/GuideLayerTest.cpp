// The guide layer in a running scene on a 960 x 640 headless surface: the indicator drawn over the
// hole (read back), touches through the real dispatcher passing only inside the hole to the target
// below, the refusals that leave the state as it was, and the hidden or hole-less layer.
#include <string>

#include "../common/CommonFixture.h"
#include "EMDrawNode.h"
#include "EMGLStateCache.h"
#include "EMLayer.h"
#include "EMLayerColor.h"
#include "EMSprite.h"
#include "GuideLayer.h"

using namespace ember;

namespace {

// The control below the guide layer: it takes every touch that reaches it.
class TouchTarget : public EMLayer
{
public:
    static TouchTarget* make()
    {
        TouchTarget* t = new TouchTarget();
        t->init();
        t->autorelease();
        return t;
    }
    bool emTouchBegan(EMTouch*, EMEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

class GuideLayerTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        AddImage("NG_Circle.png", 255, 0, 0, 120, 120);
        AddImage("NG_Hand.png", 0, 255, 0, 101, 115);
        layer = GuideLayer::create();
        ASSERT_NE(layer, nullptr);
        layer->setContentSize(EMExtent(960, 640));
        ASSERT_TRUE(layer->CreateMask());
        scene->addChild(layer, 250000);
        layer->SetSwallowTouches(true);
        target = TouchTarget::make();
        scene->addChild(target, 10);
        director->getTouchDispatcher()->addTargetedDelegate(target, 0, true);
    }
    void TearDown() override
    {
        director->getTouchDispatcher()->removeDelegate(target);
        if (layer) {
            layer->SetSwallowTouches(false);
        }
        CommonFixture::TearDown();
    }
    // Whether a tap at (x, y) reached the control below.
    bool Passes(float x, float y)
    {
        const int before = target->began;
        Tap(x, y);
        return target->began > before;
    }

    GuideLayer* layer = nullptr;
    TouchTarget* target = nullptr;
};

TEST_F(GuideLayerTest, BuiltHiddenTransparentAndOnce)
{
    EXPECT_TRUE(layer->IsBuilt());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->GetMode(), GuideLayer::kModeNone);
    ASSERT_NE(layer->GetIndicator(), nullptr);
    EXPECT_FLOAT_EQ(layer->GetIndicator()->getContentSize().width, 160);
    const int children = layer->getChildrenCount();
    EXPECT_TRUE(layer->CreateMask());
    EXPECT_EQ(layer->getChildrenCount(), children);
    // Hidden: every touch goes on.
    EXPECT_TRUE(Passes(10, 10));
}

TEST_F(GuideLayerTest, RectDrawsTheIndicatorOverTheHoleAndTheSceneOtherwiseUnchanged)
{
    Draw();
    const auto untouched = Pixel(700, 500);
    layer->ShowRect(EMCoord(300, 200), EMExtent(200, 100));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->GetMode(), GuideLayer::kModeRect);
    Draw();
    // Centre (400, 250): the circle 120 wide around it, the hand's middle 25 right and 55 below.
    const auto circle = Pixel(360, 290);
    EXPECT_GT(circle[0], 200);
    EXPECT_LT(circle[1], 50);
    const auto hand = Pixel(425, 195);
    EXPECT_GT(hand[1], 200);
    EXPECT_LT(hand[0], 50);
    // Left of the hand's edge (425 - 50.5), below the circle (250 - 60): nothing drawn.
    EXPECT_EQ(Pixel(360, 150), untouched);
    EXPECT_EQ(Pixel(700, 500), untouched);
    EXPECT_EQ(Pixel(100, 100), untouched);
}

// The mask is see-through, so its hole changes no pixel: a shown hole draws the circle and the
// hand and nothing for the stencil (whose clear and framebuffer switch cost a pass a frame).
TEST_F(GuideLayerTest, AShownHoleDrawsOnlyTheIndicatorsTwoPictures)
{
    Draw();
    const unsigned int hidden = g_uNumberOfDraws;
    Draw();
    const unsigned int hiddenFrame = g_uNumberOfDraws - hidden;
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 0) {
            layer->ShowRect(EMCoord(300, 200), EMExtent(200, 100));
        } else {
            layer->ShowCircle(EMCoord(300, 200), 50);
        }
        const unsigned int before = g_uNumberOfDraws;
        Draw();
        EXPECT_EQ(g_uNumberOfDraws - before - hiddenFrame, 2u) << (mode == 0 ? "rect" : "circle");
    }
}

TEST_F(GuideLayerTest, RectHolePassesItsInsideAndEdgesOnly)
{
    layer->ShowRect(EMCoord(300, 200), EMExtent(200, 100));
    struct Case { float x, y; bool passes; };
    const Case cases[] = {
        { 400, 250, true }, { 300, 200, true }, { 500, 300, true }, { 299, 250, false },
        { 400, 301, false }, { 50, 50, false }, { 900, 600, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Passes(c.x, c.y), c.passes) << c.x << "," << c.y;
    }
}

TEST_F(GuideLayerTest, CircleHoleEdgePassesAHairOutsideDoesNot)
{
    layer->ShowCircle(EMCoord(300, 200), 50);
    EXPECT_EQ(layer->GetMode(), GuideLayer::kModeCircle);
    EXPECT_FLOAT_EQ(layer->GetIndicator()->getPosition().x, 350);
    EXPECT_FLOAT_EQ(layer->GetIndicator()->getPosition().y, 250);
    EXPECT_EQ(layer->GetStencil()->getVertexCount() > 0, true);
    struct Case { float x, y; bool passes; };
    const Case cases[] = {
        { 350, 250, true }, { 400, 250, true }, { 350, 200, true }, { 400.25f, 250, false },
        { 340, 300.25f, false }, { 305, 205, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Passes(c.x, c.y), c.passes) << c.x << "," << c.y;
    }
}

TEST_F(GuideLayerTest, RefusedShowsLeaveTheStateAsItWas)
{
    layer->ShowRect(EMCoord(10, 20), EMExtent(30, 40));
    struct Case { const char* what; bool rect; EMExtent size; float radius; };
    const Case cases[] = {
        { "zero size", true, EMExtent(0, 0), 0 }, { "zero width", true, EMExtent(0, 10), 0 },
        { "zero height", true, EMExtent(10, 0), 0 }, { "radius 0", false, EMExtent(), 0 },
        { "radius -1", false, EMExtent(), -1 },
    };
    for (const Case& c : cases) {
        if (c.rect) {
            layer->ShowRect(EMCoord(500, 500), c.size);
        } else {
            layer->ShowCircle(EMCoord(500, 500), c.radius);
        }
        EXPECT_EQ(layer->GetMode(), GuideLayer::kModeRect) << c.what;
        EXPECT_FLOAT_EQ(layer->GetRectOrigin().x, 10) << c.what;
        EXPECT_FLOAT_EQ(layer->GetRectSize().height, 40) << c.what;
        EXPECT_FLOAT_EQ(layer->GetIndicator()->getPosition().x, 25) << c.what;
    }
    // After a clear a refused show draws nothing: the layer stays hidden.
    layer->Clear();
    layer->ShowRect(EMCoord(500, 500), EMExtent(0, 0));
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->GetStencil()->getVertexCount(), 0);
}

TEST_F(GuideLayerTest, UnbuiltLayerShowsNothing)
{
    GuideLayer* fresh = GuideLayer::create();
    ASSERT_NE(fresh, nullptr);
    fresh->ShowRect(EMCoord(0, 0), EMExtent(10, 10));
    fresh->ShowCircle(EMCoord(0, 0), 10);
    EXPECT_EQ(fresh->GetMode(), GuideLayer::kModeNone);
    EXPECT_FALSE(fresh->IsBuilt());
}

TEST_F(GuideLayerTest, CircleForATallControlSitsHalfAWidthAboveItsBottom)
{
    // A control 40 wide and 100 tall at (100, 100): the radius is half its width.
    const EMCoord origin(100, 100);
    const EMExtent size(40, 100);
    layer->ShowCircle(origin, size.width / 2);
    EXPECT_FLOAT_EQ(layer->GetIndicator()->getPosition().x, 120);
    EXPECT_FLOAT_EQ(layer->GetIndicator()->getPosition().y, 120);
    EXPECT_TRUE(Passes(120, 139));
    EXPECT_FALSE(Passes(120, 150));
}

TEST_F(GuideLayerTest, VisibleWithoutAHoleOrClearedTakesNothing)
{
    layer->ShowRect(EMCoord(0, 0), EMExtent(10, 10));
    EXPECT_FALSE(Passes(500, 500));
    layer->Clear();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(Passes(500, 500));
    // Visible with mode 0: no hole, nothing is taken.
    layer->setVisible(true);
    EXPECT_TRUE(Passes(500, 500));
}

TEST_F(GuideLayerTest, IndicatorPulsesAndRestartsFromScaleOne)
{
    layer->ShowRect(EMCoord(300, 200), EMExtent(200, 100));
    ASSERT_NE(layer->GetHand(), nullptr);
    Frame(0);
    Frame(0.3f);
    EXPECT_LT(layer->GetHand()->getScale(), 1.0f);
    EXPECT_GT(layer->GetHand()->getPosition().y, 25.0f);
    EXPECT_LT(layer->GetCircle()->getScale(), 1.0f);
    layer->ShowCircle(EMCoord(100, 100), 30);
    EXPECT_FLOAT_EQ(layer->GetHand()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(layer->GetHand()->getPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(layer->GetCircle()->getScale(), 1.0f);
}

TEST_F(GuideLayerTest, LeavingTheSceneClearsIt)
{
    layer->ShowRect(EMCoord(300, 200), EMExtent(200, 100));
    layer->retain();
    layer->removeFromParentAndCleanup(true);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->GetMode(), GuideLayer::kModeNone);
    layer->SetSwallowTouches(false);
    layer->release();
    layer = nullptr;
}

} // namespace
