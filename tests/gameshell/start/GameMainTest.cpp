// GameMain's start-up steps and their refusals, the launch that ends itself, the frame delta on a
// stepped clock, background and foreground, and the soft reset.
#include <gtest/gtest.h>

#include "LinkFixture.h"
#include "AppController.h"
#include "EntranceScene.h"
#include "GameHelper.h"
#include "LaunchScene.h"
#include "SEAudioManager.h"
#include "SystemData.h"

using namespace shelltest;

namespace {

struct GameMainTest : LinkFixture
{
};

} // namespace

TEST_F(GameMainTest, InitializeRefusesBeforeCreateAndCreateRunsOnce)
{
    GameMain* game = GameMain::GetInstance();
    bool initialized = true;
    std::string err = CaptureErr([&] { initialized = game->_Initialize(); });
    EXPECT_FALSE(initialized);
    EXPECT_NE(std::string::npos, err.find("GameMain Must Be Created First.")) << err;
    EXPECT_FALSE(game->IsInitialized());

    PutStartFiles();
    ASSERT_TRUE(game->Create());
    bool again = false;
    err = CaptureErr([&] { again = game->Create(); });
    EXPECT_TRUE(again);
    EXPECT_NE(std::string::npos, err.find("GameMain Is Already Created.")) << err;
    ASSERT_TRUE(game->_Initialize());
    err = CaptureErr([&] { EXPECT_TRUE(game->_Initialize()); });
    EXPECT_NE(std::string::npos, err.find("GameMain Already Initialized.")) << err;
    // The base-data table's font reaches the UI system.
    EXPECT_TRUE(ember::brightwork::BWUISystem::HasInstance());
}

TEST_F(GameMainTest, ALaunchWhoseStartFailsEndsTheProcessWithZero)
{
    // No start-up tables: the create step fails, the director is purged and GameMain goes.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool launched = app->applicationDidFinishLaunching();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(launched);
    EXPECT_EQ(1, g_exitCalls);
    EXPECT_EQ(0, g_exitStatus);
    EXPECT_FALSE(GameMain::HasInstance());
    EXPECT_EQ(nullptr, ember::EMDirector::existingDirector());
}

TEST_F(GameMainTest, ALaunchRunsTheLaunchSceneAndABoundedRunEndsAfterItsFrames)
{
    PutStartFiles();
    app->SetFrameLimit(3, "");
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_TRUE(GameMain::GetInstance()->IsStarted());
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    // The recording channel has no logos: the entrance follows the launch scene at once.
    EXPECT_NE(nullptr, dynamic_cast<EntranceScene*>(Running()));
    EXPECT_EQ(3, app->GetDrawnFrames());
    EXPECT_EQ(0, g_exitCalls);
    // The end asked after the last frame is carried out by the next tick.
    ember::EMDirector::existingDirector()->mainLoop();
    EXPECT_EQ(1, g_exitCalls);
    EXPECT_EQ(0, g_exitStatus);
}

// The sound library reports a device still open when the process ends ("1 device not closed"):
// the end of a run closes the audio device with GameMain, before the exit.
TEST_F(GameMainTest, TheEndOfARunClosesTheAudioDeviceBeforeTheProcessExits)
{
    PutStartFiles();
    app->SetFrameLimit(1, "");
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    StopAllEffects();
    ASSERT_NE(nullptr, ember::SEAudioManager::existingManager());
    Frame();
    ember::EMDirector::existingDirector()->mainLoop();
    EXPECT_EQ(1, g_exitCalls);
    EXPECT_FALSE(GameMain::HasInstance());
    EXPECT_EQ(nullptr, ember::SEAudioManager::existingManager());
}

TEST_F(GameMainTest, AScreenshotThatCannotBeWrittenEndsWithOne)
{
    PutStartFiles();
    app->SetFrameLimit(1, m_dir + "no/such/folder/shot.png");
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    testing::internal::CaptureStdout();
    Frame();
    ember::EMDirector::existingDirector()->mainLoop();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(app->IsScreenshotFailed());
    EXPECT_EQ(1, g_exitStatus);
}

TEST_F(GameMainTest, FrameDeltaStartsAtZeroAndNeverGoesBack)
{
    GameMain* game = GameMain::GetInstance();
    // Before initialising, an update measures nothing.
    Advance(5);
    game->Update();
    EXPECT_EQ(0.0f, game->GetFrameDelta());
    CreateGame();
    struct Case { float step; float delta; };
    const Case cases[] = { { 3.0f, 0.0f }, { 0.25f, 0.25f }, { -1.0f, 0.0f }, { 0.5f, 0.5f }, { 0.0f, 0.0f } };
    for (const Case& c : cases) {
        Advance(c.step < 0 ? 0 : c.step);
        if (c.step < 0) {
            g_now.tv_sec -= 1;
        }
        game->Update();
        EXPECT_NEAR(c.delta, game->GetFrameDelta(), 1e-4f) << c.step;
    }
    // Initialised and not started: notifications wait.
    int heard = 0;
    struct Ear : ember::brightwork::BWObserver
    {
        int* n;
        void OnNotification(const char*, ember::EMObject*) override { ++*n; }
    } ear;
    ear.n = &heard;
    ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&ear, "ping");
    Post("ping");
    game->Update();
    EXPECT_EQ(0, heard);
    ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&ear);
}

TEST_F(GameMainTest, BackgroundSilencesAndForegroundRestoresBothVolumesTellingTheChannelOnceAfterStart)
{
    CreateGame();
    GameMain* game = GameMain::GetInstance();
    SetBackgroundMusicVolume(0.5f);
    SetEffectsVolume(0.25f);
    // Before the start the channel is nobody's delegate.
    game->OnEnterBackground();
    game->OnEnterForeground();
    EXPECT_EQ(0, channel->backgrounds);
    EXPECT_EQ(0, channel->foregrounds);

    game->Start();
    ASSERT_EQ(static_cast<GameStatusDelegate*>(channel), game->GetGameStatusDelegate());
    game->OnEnterBackground();
    EXPECT_EQ(0.0f, GetBackgroundMusicVolume());
    EXPECT_EQ(0.0f, GetEffectsVolume());
    EXPECT_EQ(1, channel->backgrounds);
    EXPECT_EQ(0, channel->foregrounds);
    game->OnEnterForeground();
    EXPECT_NEAR(0.5f, GetBackgroundMusicVolume(), 1e-6f);
    EXPECT_NEAR(0.25f, GetEffectsVolume(), 1e-6f);
    EXPECT_EQ(1, channel->backgrounds);
    EXPECT_EQ(1, channel->foregrounds);
}

TEST_F(GameMainTest, SoftResetWithTheLinkUpDropsTheGameSingletonsAndKeepsThePlayerDataObjects)
{
    CreateLinkedGame();
    Connect();
    GameMain* game = GameMain::GetInstance();
    ASSERT_TRUE(game->ConnectLoginServer());
    SystemData* system = DynamicData::GetInstance()->GetData<SystemData>();
    system->SetConnectionNotice("going");
    system->SetConnectionNoticeReason(2);
    GameControllerManager::GetInstance()->GetController("ToastWnd");
    ASSERT_TRUE(Network::HasInstance());

    EXPECT_TRUE(game->Destroy());
    EXPECT_TRUE(game->IsStarted());
    EXPECT_EQ(0, State());
    EXPECT_FALSE(Network::HasInstance());
    EXPECT_FALSE(MessageProcesserManager::HasInstance());
    EXPECT_FALSE(ember::brightwork::BWNotificationCenter::HasInstance());
    EXPECT_FALSE(GameControllerManager::GetInstance()->HasController("ToastWnd"));
    // The same data object, cleared; the reason outlives the clearing.
    EXPECT_EQ(system, DynamicData::GetInstance()->GetData<SystemData>());
    EXPECT_EQ(2, system->GetConnectionNoticeReason());
    // The kept notice is gone (what is left is the language's connection-lost text, if any).
    EXPECT_NE("going", system->GetConnectionNotice());
    // The factories stay, and the next use makes a fresh network layer.
    EXPECT_NE(nullptr, GameControllerManager::GetInstance()->GetController("ToastWnd"));
    EXPECT_NE(nullptr, Network::GetInstance());
}

TEST(AppControllerTest, SafepayURLsGoToThePaymentHandlerAndEveryURLIsAccepted)
{
    struct Case { const char* url; const char* host; bool payment; };
    const Case cases[] = {
        { "game7326://safepay/?result=ok", "safepay", true },
        { "game7326://safepay", "safepay", true },
        { "game7326://safepayx/", "safepayx", false },
        { "game7326://other/safepay", "other", false },
        { "safepay", "", false },
        { nullptr, "", false },
    };
    AppController controller;
    for (const Case& c : cases) {
        AppController::ClearPaymentResults();
        EXPECT_EQ(c.host, AppController::HostOfURL(c.url)) << (c.url ? c.url : "null");
        EXPECT_TRUE(controller.openURL(c.url, "wallet"));
        EXPECT_EQ(c.payment ? 1u : 0u, AppController::GetPaymentResults().size()) << (c.url ? c.url : "null");
        EXPECT_TRUE(controller.handleOpenURL(c.url));
    }
}
