// The blocking layer in a running scene on a 960-wide UI with 600-wide cloud halves: where the
// halves rest and meet, the fade refusals, touches swallowed only while something moves, and a
// layer destroyed while its pictures are still queued at the texture loader.
#include <string>
#include <vector>

#include "../../brightwork/BWUITestScene.h"
#include "BlockLayer.h"
#include "BWUIScreen.h"
#include "CommonFixture.h"
#include "EMResourceManager.h"
#include "EMSprite.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

class BlockLayerTest : public commontest::CommonFixture
{
protected:
    void AddClouds()
    {
        AddImage("mask_cloud_l.png", 230, 230, 240, 600, 8);
        AddImage("mask_cloud_r.png", 230, 230, 240, 600, 8);
    }
    // In the running scene, its clouds loaded.
    BlockLayer* Layer()
    {
        BlockLayer* layer = BlockLayer::create();
        scene->addChild(layer, 300000);
        EXPECT_TRUE(PumpUntil([layer] { return layer->IsCloudsReady(); }));
        return layer;
    }
    static bool Idle(BlockLayer* l)
    {
        return !l->IsFadingIn() && !l->IsFadingOut() && !l->IsLeftCloudMoving() && !l->IsRightCloudMoving();
    }
};

TEST_F(BlockLayerTest, CloudHalvesRestOffScreenAndMeetOverTheMiddle)
{
    AddClouds();
    BlockLayer* layer = Layer();
    ASSERT_NE(layer->GetLeftCloud(), nullptr);
    EXPECT_FLOAT_EQ(layer->GetLeftCloud()->getPosition().x, -600);
    EXPECT_FLOAT_EQ(layer->GetRightCloud()->getPosition().x, 960);
    EXPECT_FALSE(layer->GetLeftCloud()->isVisible());

    layer->setOpacity(0);
    layer->FadeInMask(0.8f, 0.0f, nullptr, 2);
    Frame(0.0f); // an action's first step takes no time
    EXPECT_TRUE(layer->IsFadingIn() && layer->IsLeftCloudMoving() && layer->IsRightCloudMoving());
    Frame(0.5f);
    Frame(0.5f);
    Frame(0.0f);
    EXPECT_TRUE(Idle(layer));
    EXPECT_FLOAT_EQ(layer->GetLeftCloud()->getPosition().x, 14);
    EXPECT_FLOAT_EQ(layer->GetRightCloud()->getPosition().x, 246);
    EXPECT_EQ(layer->getOpacity(), 255);

    layer->FadeOutMask(0.3f, 0.0f, nullptr, 2);
    Frame(0.0f);
    Frame(0.5f);
    Frame(0.0f);
    EXPECT_TRUE(Idle(layer));
    EXPECT_FLOAT_EQ(layer->GetLeftCloud()->getPosition().x, -600);
    EXPECT_FALSE(layer->GetRightCloud()->isVisible());
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(BlockLayerTest, ModeZeroFollowsTheOpacityAndOppositeFadesDoNotRefuseEachOther)
{
    BlockLayer* layer = BlockLayer::create();
    scene->addChild(layer, 300000);
    EMObject* token = new EMObject();
    // Opaque already: a fade-in of the layer alone has nothing to do and takes nothing.
    layer->FadeInMask(0.3f, 0.0f, token, 0);
    EXPECT_FALSE(layer->IsFadingIn());
    EXPECT_EQ(layer->GetCallbackObject(), nullptr);

    layer->FadeOutMask(0.3f, 0.0f, token, 0);
    EXPECT_TRUE(layer->IsFadingOut());
    EXPECT_EQ(token->retainCount(), 2u);
    // The layer is no longer opaque once the fade-out has moved.
    Frame(0.0f);
    Frame(0.1f);
    layer->FadeInMask(0.3f, 0.0f, nullptr, 0);
    EXPECT_TRUE(layer->IsFadingIn());
    layer->FadeInMask(0.3f, 0.0f, token, 0); // refused while fading in
    EXPECT_EQ(layer->GetCallbackObject(), nullptr);
    EXPECT_EQ(token->retainCount(), 1u);
    token->release();
}

TEST_F(BlockLayerTest, TouchesAreSwallowedOnlyWhileAFadeRuns)
{
    uitest::Log log;
    uitest::Recorder* behind = uitest::Recorder::make("B", 0, 0, 960, 640, &log);
    BWUISystem::GetInstance()->GetScreens()[0]->AddWidget(behind);
    BlockLayer* layer = BlockLayer::create();
    scene->addChild(layer, 300000);
    layer->SetSwallowTouches(true);
    layer->SetSwallowTouches(true);
    EXPECT_TRUE(layer->IsTouchRegistered());

    layer->FadeOutMask(1.0f, 0.0f, nullptr, 0);
    Tap(480, 320);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 4; ++i) {
        Frame(0.5f);
    }
    ASSERT_TRUE(Idle(layer));
    Tap(480, 320);
    EXPECT_FALSE(log.empty());
    layer->SetSwallowTouches(false);
    EXPECT_FALSE(layer->IsTouchRegistered());
}

TEST_F(BlockLayerTest, ALayerGoneBeforeItsPicturesArriveDropsTheLateAnswer)
{
    AddClouds();
    BlockLayer* layer = new BlockLayer();
    ASSERT_TRUE(layer->init());
    EMResourceManager* rm = EMResourceManager::sharedResourceManager();
    EXPECT_GT(rm->getTextureLoader().getPendingCount(), 0u);
    layer->release();
    ASSERT_TRUE(PumpUntil([rm] { return rm->getTextureLoader().getPendingCount() == 0; }));
    Frame(0.0f);
}

} // namespace
