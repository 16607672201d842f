// Scenes and layers: input registrations that live while the layer runs, the colour layer's corners
// and the gradient's corner colours, and both drawn into the headless surface and read back.
#include "EMAccelerometer.h"
#include "EMArray.h"
#include "AccelerometerDispatcher.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMTestGL.h"
#include "EMKeypadDispatcher.h"
#include "EMLayerColor.h"
#include "EMScene.h"
#include "EMTestScene.h"
#include "EMTouchDispatcher.h"
#include "EMTouchHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ember;

namespace {

// Tall enough that the edge rows' pixel centres sit within 1/255 of the corner colours.
const int kW = 160;
const int kH = 128;

struct LayerTest : test::EMSceneFixture
{
    LayerTest() : EMSceneFixture(kW, kH) {}
    static bool near(const std::array<uint8_t, 4>& p, int r, int g, int b, int a)
    {
        return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2 && std::abs(p[3] - a) <= 2;
    }
};

class InputLayer : public EMLayer
{
public:
    static InputLayer* create()
    {
        InputLayer* l = new InputLayer();
        l->init();
        l->autorelease();
        return l;
    }
    void didAccelerate(EMAcceleration* a) override { last = *a, ++readings; }
    EMAcceleration last;
    int readings = 0;
};

} // namespace

TEST_F(LayerTest, SceneAndLayerFillTheWindow)
{
    EXPECT_FLOAT_EQ(scene->getContentSize().width, kW);
    EMLayer* layer = EMLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getContentSize().height, kH);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(layer->emTouchBegan(nullptr, nullptr));
}

TEST_F(LayerTest, TouchRegistrationFollowsRunningModeAndPriority)
{
    EMTouchDispatcher* td = director->getTouchDispatcher();
    InputLayer* layer = InputLayer::create();
    layer->setTouchEnabled(true);
    layer->setTouchPriority(-10);
    EXPECT_EQ(td->findHandler(layer), nullptr);  // not running: only stored

    // Registered on entering, before its children enter.
    InputLayer* child = InputLayer::create();
    child->setTouchEnabled(true);
    child->setTouchMode(emTouchesOneByOne);
    layer->addChild(child);
    scene->addChild(layer);
    scene->onEnter();
    EMTouchHandler* h = td->findHandler(layer);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getPriority(), 0);  // standard mode ignores the touch priority
    EXPECT_EQ(dynamic_cast<EMTargetedTouchHandler*>(h), nullptr);
    ASSERT_EQ(td->getStandardHandlers()->count(), 1u);

    // Switching mode on a running layer re-registers it as a swallowing targeted delegate.
    layer->setTouchMode(emTouchesOneByOne);
    EMTargetedTouchHandler* th = dynamic_cast<EMTargetedTouchHandler*>(td->findHandler(layer));
    ASSERT_NE(th, nullptr);
    EXPECT_EQ(th->getPriority(), -10);
    EXPECT_TRUE(th->isSwallowing());
    layer->setTouchPriority(5);
    EXPECT_EQ(td->findHandler(layer)->getPriority(), 5);
    EXPECT_EQ(td->getTargetedHandlers()->count(), 2u);

    scene->onExit();
    EXPECT_EQ(td->findHandler(layer), nullptr);
    EXPECT_EQ(td->findHandler(child), nullptr);
}

TEST_F(LayerTest, KeypadAndAccelerometerWhileRunning)
{
    InputLayer* layer = InputLayer::create();
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    AccelerometerDispatcher* acc = AccelerometerDispatcher::sharedAccelerometerDispather();
    EXPECT_EQ(acc->delegate_(), nullptr);
    scene->addChild(layer);
    scene->onEnter();
    EXPECT_EQ(director->getKeypadDispatcher()->countOf(layer), 1u);
    EXPECT_EQ(acc->delegate_(), layer);
    layer->setAccelerometerInterval(0.25);
    EXPECT_FLOAT_EQ(acc->getInterval(), 0.25f);
    acc->accelerometerDidAccelerate(0.1, 0.2, -0.9, 5.0, AccelerometerDispatcher::kOrientationLandscapeRight);
    EXPECT_EQ(layer->readings, 1);
    EXPECT_DOUBLE_EQ(layer->last.x, -0.2);

    layer->setKeypadEnabled(false);
    EXPECT_EQ(director->getKeypadDispatcher()->countOf(layer), 0u);
    scene->onExit();
    EXPECT_EQ(acc->delegate_(), nullptr);
    EXPECT_FALSE(acc->isReading());
}

TEST_F(LayerTest, ColourLayerCornersAndColour)
{
    EMLayerColor* layer = EMLayerColor::create(emc4(255, 0, 0, 128), 100, 50);
    ASSERT_NE(layer, nullptr);
    const EMCoord* v = layer->getSquareVertices();
    const float corners[4][2] = { { 0, 0 }, { 100, 0 }, { 0, 50 }, { 100, 50 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, corners[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, corners[i][1]);
        const emRgbaF& c = layer->getSquareColors()[i];
        EXPECT_FLOAT_EQ(c.r, 1.0f);
        EXPECT_FLOAT_EQ(c.g, 0.0f);
        EXPECT_NEAR(c.a, 0.50196f, 1e-5);
    }
    EXPECT_EQ(layer->getBlendFunc().src, GLenum(GL_SRC_ALPHA));
    layer->setContentSize(EMExtent(10, 20));
    EXPECT_FLOAT_EQ(v[3].x, 10);
    EXPECT_FLOAT_EQ(v[3].y, 20);
    EXPECT_NEAR(layer->getSquareColors()[3].a, 0.50196f, 1e-5);

    EMLayerColor* plain = EMLayerColor::create();
    EXPECT_FLOAT_EQ(plain->getSquareVertices()[3].x, kW);
    EXPECT_FLOAT_EQ(plain->getSquareColors()[0].a, 0.0f);
}

TEST_F(LayerTest, GradientCornersByVectorAndOpacity)
{
    EMLayerGradient* g = EMLayerGradient::create(emc4(255, 0, 0, 255), emc4(0, 0, 255, 255));
    ASSERT_NE(g, nullptr);
    const emRgbaF* c = g->getSquareColors();
    // Corners 2 and 3 are the top ones (y = height).
    EXPECT_NEAR(c[2].r, 1, 1e-5);
    EXPECT_NEAR(c[3].r, 1, 1e-5);
    EXPECT_NEAR(c[0].b, 1, 1e-5);
    EXPECT_NEAR(c[1].b, 1, 1e-5);
    EXPECT_NEAR(c[0].r, 0, 1e-5);

    g->setVector(EMCoord(0, 0));
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].r, 1, 1e-5);
        EXPECT_NEAR(c[i].b, 0, 1e-5);
        EXPECT_NEAR(c[i].a, 1, 1e-5);
    }
    g->setVector(EMCoord(1, 1));
    // A diagonal reaches the corners: (0,0) takes the start, (w,h) the end.
    EXPECT_NEAR(c[0].r, 1, 1e-5);
    EXPECT_NEAR(c[3].b, 1, 1e-5);

    g->setOpacity(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].a, 0, 1e-5);
    }
    EXPECT_EQ(g->getStartColor(), (emRgb8{ 255, 0, 0 }));
    EXPECT_EQ(g->getEndOpacity(), 255);
}

TEST_F(LayerTest, OpaqueColourLayerFillsTheSurface)
{
    EMLayerColor* layer = EMLayerColor::create(emc4(30, 140, 220, 255));
    scene->addChild(layer);
    drawFrame(0, 0, 0);  // the director's own clear colour
    for (auto xy : { std::pair<int, int>{ 0, 0 }, { kW - 1, 0 }, { 0, kH - 1 }, { kW - 1, kH - 1 }, { kW / 2, kH / 2 } }) {
        EXPECT_TRUE(near(gl.pixel(xy.first, xy.second), 30, 140, 220, 255)) << xy.first << "," << xy.second;
    }
}

// At full opacity under the usual blend a colour layer is drawn unblended: the same pixels, no
// framebuffer read. Faded, or under another blend, it blends.
TEST_F(LayerTest, AnOpaqueColourLayerIsDrawnUnblended)
{
    EMLayerColor* layer = EMLayerColor::create(emc4(30, 140, 220, 255));
    scene->addChild(layer);
    auto blends = [&] {
        drawFrame(0, 0, 0);
        return glIsEnabled(GL_BLEND) == GL_TRUE;
    };
    EXPECT_FALSE(blends());
    EXPECT_TRUE(near(gl.pixel(kW / 2, kH / 2), 30, 140, 220, 255));
    layer->setOpacity(254);
    EXPECT_TRUE(blends());
    layer->setOpacity(255);
    layer->setBlendFunc({ GL_ONE, GL_ONE });
    EXPECT_TRUE(blends());
}

// A mask faded out to alpha 0 under the usual blend is not drawn at all (no draw, the picture
// unchanged); another blend, or a corner above 0, still draws.
TEST_F(LayerTest, AColourLayerAtAlphaZeroDrawsNothing)
{
    EMLayerColor* under = EMLayerColor::create(emc4(30, 140, 220, 255));
    EMLayerColor* mask = EMLayerColor::create(emc4(250, 10, 10, 0));
    scene->addChild(under);
    scene->addChild(mask);
    auto drawsOf = [&] {
        test::EMTestGL::resetCallCounts();
        drawFrame(0, 0, 0);
        return test::EMTestGL::callCount("glDrawElements");
    };
    EXPECT_EQ(1u, drawsOf());
    EXPECT_TRUE(near(gl.pixel(kW / 2, kH / 2), 30, 140, 220, 255));
    mask->setOpacity(128);
    EXPECT_EQ(2u, drawsOf());
    EXPECT_FALSE(near(gl.pixel(kW / 2, kH / 2), 30, 140, 220, 255));
    mask->setOpacity(0);
    mask->setBlendFunc({ GL_ONE, GL_ONE });
    EXPECT_EQ(2u, drawsOf()) << "an additive blend adds the colour whatever its alpha";
}

TEST_F(LayerTest, GradientLayerReadsBackStartAtTopEndAtBottom)
{
    EMLayerGradient* layer = EMLayerGradient::create(emc4(255, 0, 0, 255), emc4(0, 0, 255, 255));
    scene->addChild(layer);
    drawFrame(0, 0, 0);
    // glReadPixels row 0 is the bottom row.
    EXPECT_TRUE(near(gl.pixel(0, kH - 1), 255, 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(kW - 1, kH - 1), 255, 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(0, 0), 0, 0, 255, 255));
    EXPECT_TRUE(near(gl.pixel(kW - 1, 0), 0, 0, 255, 255));
    auto mid = gl.pixel(kW / 2, kH / 2);
    EXPECT_GT(mid[0], 100);
    EXPECT_GT(mid[2], 100);
}
