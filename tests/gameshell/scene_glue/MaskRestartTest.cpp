// The scenes' mask: opaque black at its making, each fade's end told to the scene with the fade's
// bundle (a copy after a fade-in) and that bundle released once, and the restart: a fade-in asking
// for it replaces the running scene with a new entrance scene without telling the old scene,
// also from the connection notice's restart button over a map scene.
#include <gtest/gtest.h>

#include "../common/CommonFixture.h"
#include "../scenes/SceneFixture.h"
#include "BWUIButton.h"
#include "BWUILayer.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "EntranceScene.h"
#include "LoadingScene.h"
#include "MapScene.h"
#include "MaskLayer.h"
#include "NetworkConnectionController.h"

using namespace shelltest;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUISystem;

namespace {

// What the mask told, with a copy of each bundle's one text.
struct Told : MaskLayerDelegate
{
    struct Call
    {
        bool in = false;
        bool bundle = false;
        std::string text;
        BWBundle* pointer = nullptr;
    };
    void OnMaskFadedIn(BWBundle* bundle) override { Note(true, bundle); }
    void OnMaskFadedOut(BWBundle* bundle) override { Note(false, bundle); }
    void Note(bool in, BWBundle* bundle)
    {
        Call c;
        c.in = in;
        c.bundle = bundle != nullptr;
        c.pointer = bundle;
        if (bundle && bundle->GetString("k")) {
            c.text = bundle->GetString("k");
        } else if (bundle && bundle->GetString("bundle_restart_game")) {
            c.text = bundle->GetString("bundle_restart_game");
        }
        calls.push_back(c);
    }
    std::vector<Call> calls;
};

struct MaskRestartTest : SceneFixture
{
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ember::EMDirector::sharedDirector()->runWithScene(ember::EMScene::create());
        Frame();
    }
    // A mask in the running scene, uncovered as after its first fade-out.
    MaskLayer* LooseMask()
    {
        MaskLayer* mask = MaskLayer::create();
        EXPECT_NE(mask, nullptr);
        Running()->addChild(mask);
        mask->setOpacity(0);
        mask->setVisible(false);
        mask->SetDelegate(&told);
        return mask;
    }
    // A tap through the dispatcher (GL points).
    void Tap(float x, float y)
    {
        ember::EMTouch* touch = new ember::EMTouch();
        touch->setTouchInfo(0, x, float(m_height) - y);
        ember::EMSet set;
        set.addObject(touch);
        ember::EMTouchDispatcher* d = ember::EMDirector::sharedDirector()->getTouchDispatcher();
        d->touchesBegan(&set, nullptr);
        d->touchesEnded(&set, nullptr);
        touch->release();
    }

    Told told;
};

TEST_F(MaskRestartTest, ANewMaskIsOpaqueBlackAndTakesTouchesFirst)
{
    MaskLayer* mask = MaskLayer::create();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getOpacity(), 255);
    EXPECT_TRUE(mask->isVisible());
    EXPECT_EQ(mask->getStartColor().r, 0);
    EXPECT_EQ(mask->getEndColor().g, 0);
    EXPECT_EQ(mask->GetTouchPriority(), -1500);
    EXPECT_EQ(mask->GetDelegate(), nullptr);
    // Opaque already: a fade-in is refused; a fade-out runs and hides it.
    Running()->addChild(mask);
    mask->FadeInMask(0.3f, 0, nullptr, 0);
    EXPECT_FALSE(mask->IsFadingIn());
    mask->SetDelegate(&told);
    mask->FadeOutMask(0.3f, 0, nullptr, 0);
    Frames(0.4f);
    EXPECT_FALSE(mask->isVisible());
    ASSERT_EQ(told.calls.size(), 1u);
    EXPECT_FALSE(told.calls[0].in);
    EXPECT_FALSE(told.calls[0].bundle);
}

TEST_F(MaskRestartTest, EachFadeTellsItsBundleAndReleasesItOnce)
{
    struct Case { const char* key; const char* text; bool in; };
    const Case cases[] = {
        { nullptr, nullptr, true }, { "k", "v", true }, { "bundle_restart_game", "on_other_thing", true },
        { nullptr, nullptr, false }, { "k", "w", false },
    };
    MaskLayer* mask = LooseMask();
    ember::EMScene* scene = Running();
    for (const Case& c : cases) {
        told.calls.clear();
        BWBundle* bundle = nullptr;
        if (c.key) {
            bundle = BWBundle::CreateRetained();
            bundle->PutString(c.key, c.text);
        }
        Frame(0); // the pool lets go of its reference
        const uint32_t before = bundle ? bundle->retainCount() : 0;
        // Each case starts from the other end.
        mask->setOpacity(c.in ? 0 : 255);
        if (c.in) {
            mask->FadeInMask(0.3f, 0, bundle, 0);
        } else {
            mask->FadeOutMask(0.3f, 0, bundle, 0);
        }
        Frames(0.4f);
        EXPECT_EQ(Running(), scene) << (c.text ? c.text : "none");
        ASSERT_EQ(told.calls.size(), 1u) << (c.text ? c.text : "none");
        EXPECT_EQ(told.calls[0].in, c.in);
        EXPECT_EQ(told.calls[0].bundle, bundle != nullptr);
        if (bundle) {
            EXPECT_EQ(told.calls[0].text, c.text);
            // A fade-in hands a copy, a fade-out the fade's own.
            EXPECT_EQ(told.calls[0].pointer == bundle, !c.in);
            EXPECT_EQ(bundle->retainCount(), before);
            EXPECT_EQ(mask->GetCallbackObject(), nullptr);
            bundle->release();
        }
    }
}

TEST_F(MaskRestartTest, ARestartReplacesTheSceneWithANewEntranceWithoutTellingTheOldOne)
{
    MaskLayer* mask = LooseMask();
    ember::EMScene* old = Running();
    BWBundle* restart = BWBundle::CreateRetained();
    restart->PutString("bundle_restart_game", "on_restart_game");
    mask->FadeInMask(0.3f, 0, restart, 0);
    Frames(0.2f);
    EXPECT_EQ(Running(), old);
    Frames(0.2f);
    EXPECT_NE(dynamic_cast<EntranceScene*>(Running()), nullptr);
    EXPECT_TRUE(told.calls.empty());
    EXPECT_EQ(restart->retainCount(), 1u);
    restart->release();
}

TEST_F(MaskRestartTest, TheChannelsRestartOverAMapSceneRunsANewEntranceAThirdOfASecondLater)
{
    MapScene* map = MapScene::create();
    ASSERT_NE(map, nullptr);
    ember::EMDirector::sharedDirector()->replaceScene(map);
    Frame();
    ASSERT_EQ(Running(), map);
    // The map is uncovered; its mask tells this recorder instead of the scene.
    map->GetMaskLayer()->setOpacity(0);
    map->GetMaskLayer()->setVisible(false);
    map->GetMaskLayer()->SetDelegate(&told);

    // What the notice's restart button leads to (its click is the notice test's).
    channel->SetLoggedIn(true);
    GameMain::GetInstance()->SetGameStatusDelegate(channel);
    GameMain::GetInstance()->OnChannelLogout();
    EXPECT_FALSE(channel->IsLoggedIn());
    EXPECT_TRUE(map->GetMaskLayer()->IsFadingIn());
    Frames(0.2f);
    EXPECT_EQ(Running(), map);
    Frames(0.4f);
    EXPECT_NE(dynamic_cast<EntranceScene*>(Running()), nullptr);
    EXPECT_TRUE(told.calls.empty());
}

TEST_F(MaskRestartTest, ARestartUnderAMaskThatIsBlackAlreadyHappensAtOnce)
{
    LoadingScene* loading = LoadingScene::create();
    ASSERT_NE(loading, nullptr);
    ember::EMDirector::sharedDirector()->replaceScene(loading);
    Frame();
    ASSERT_EQ(Running(), loading);
    ASSERT_EQ(loading->GetMaskLayer()->getOpacity(), 255);
    loading->GetMaskLayer()->SetDelegate(&told);
    EXPECT_TRUE(channel->RestartGame());
    Frame();
    EXPECT_NE(dynamic_cast<EntranceScene*>(Running()), nullptr);
    EXPECT_TRUE(told.calls.empty());
}

} // namespace
