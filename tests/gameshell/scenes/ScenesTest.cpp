// The scenes: the base's three layers and the UI hand-over, the launch scene's logos on a stepped
// clock, the entrance's map bundle and its wait for both the table load and the resource update,
// the loading scene's fade at step 100, and the road of loading steps into the map scene.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SceneFixture.h"
#include "BWUILayer.h"
#include "CreateCharacterLayer.h"
#include "CreateRoleScene.h"
#include "GameController.h"
#include "EMMoveBy.h"
#include "EMActionManager.h"
#include "EntranceController.h"
#include "EntranceScene.h"
#include "GameMapManager.h"
#include "GuideLayer.h"
#include "EMProgramWarmer.h"
#include "LaunchScene.h"
#include <fstream>
#include "LoadingScene.h"
#include "MapScene.h"
#include "Network.h"

using namespace shelltest;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIController;
using ember::brightwork::BWUISystem;

namespace {

struct ScenesTest : SceneFixture
{
    template <class S>
    S* RunNew()
    {
        S* scene = S::create();
        EXPECT_NE(nullptr, scene);
        if (!scene) {
            return nullptr;
        }
        if (Running()) {
            ember::EMDirector::sharedDirector()->replaceScene(scene);
        } else {
            ember::EMDirector::sharedDirector()->runWithScene(scene);
        }
        Frame();
        EXPECT_EQ(scene, Running());
        return scene;
    }
};

} // namespace

TEST_F(ScenesTest, EveryGameSceneCarriesItsThreeLayersInPlace)
{
    BaseScene* scenes[] = { LaunchScene::create(), EntranceScene::create(), CreateRoleScene::create(),
                            LoadingScene::create(), MapScene::create() };
    const int types[] = { 1, 2, 6, 3, 4 };
    BWUISystem* ui = BWUISystem::GetInstance();
    for (size_t i = 0; i < 5; ++i) {
        BaseScene* scene = scenes[i];
        ASSERT_NE(nullptr, scene) << i;
        EXPECT_EQ(types[i], scene->GetSceneType());
        ember::EMLayerColor* color = scene->GetColorLayer();
        ASSERT_NE(nullptr, color);
        EXPECT_EQ(0, color->getZOrder());
        EXPECT_EQ(250000, scene->GetGuideLayer()->getZOrder());
        EXPECT_EQ(300000, scene->GetMaskLayer()->getZOrder());
        EXPECT_EQ(255, color->getColor().r);
        EXPECT_EQ(128, color->getOpacity());
        for (ember::EMNode* layer : { static_cast<ember::EMNode*>(color), static_cast<ember::EMNode*>(scene->GetGuideLayer()),
                                      static_cast<ember::EMNode*>(scene->GetMaskLayer()) }) {
            EXPECT_EQ(ui->GetUIScale(), layer->getScale());
            EXPECT_EQ(ui->GetUIOrigin().y, layer->getPosition().y);
            EXPECT_EQ(ui->GetUISize().width, layer->getContentSize().width);
        }
        EXPECT_TRUE(scene->GetMaskLayer()->IsSwallowTouches());
        EXPECT_EQ(static_cast<MaskLayerDelegate*>(scene), scene->GetMaskLayer()->GetDelegate());
        EXPECT_TRUE(scene->GetGuideLayer()->IsBuilt());
    }
    // A UI system that has not started yet is made by the first scene, which still gets its layers.
    BWUISystem::DestroyInstance();
    LoadingScene* early = LoadingScene::create();
    ASSERT_NE(nullptr, early);
    EXPECT_NE(nullptr, early->GetMaskLayer());
}

TEST_F(ScenesTest, TheUIRootMovesIntoTheSceneWithItsRunningActions)
{
    ember::brightwork::BWUILayer* root = BWUISystem::GetInstance()->GetRootLayer();
    ASSERT_NE(nullptr, root);
    // A first scene holds the root with a moving child.
    LoadingScene* first = RunNew<LoadingScene>();
    ASSERT_NE(nullptr, first);
    Frame();
    ASSERT_EQ(first, root->getParent());
    ember::EMNode* running = ember::EMNode::create();
    root->addChild(running);
    running->runAction(ember::EMMoveBy::create(1.0f, ember::EMCoord(100, 0)));
    EXPECT_TRUE(root->isRunning());
    EXPECT_TRUE(running->isRunning());
    // An action's first step starts it; time counts from the next.
    Frame(0.25f);
    Frame(0.25f);
    const float before = running->getPosition().x;
    EXPECT_GT(before, 20.0f);

    CreateRoleScene* next = CreateRoleScene::create();
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(next, root->getParent());
    EXPECT_EQ(200000, root->getZOrder());
    ember::EMDirector::sharedDirector()->replaceScene(next);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_GT(running->getPosition().x, before + 20.0f);
}

TEST_F(ScenesTest, ThreeLogosPlayTwoPointEightSecondsEachThenTheEntranceRuns)
{
    for (const char* logo : { "logo_a.png", "logo_b.png", "logo_c.png" }) {
        PutPicture(logo, 8, 8, 200);
        channel->GetLogoList().push_back(logo);
    }
    LaunchScene* launch = RunNew<LaunchScene>();
    ASSERT_NE(nullptr, launch);
    ASSERT_TRUE(PumpUntil([&] { return launch->GetDeliveredCount() == 3; }));
    // The clock starts now: the loads took no engine time.
    const double start = double(g_now.tv_sec - 1000) + g_now.tv_usec / 1e6;
    Frames(8.35f, 0.01f);
    EXPECT_EQ(launch, Running());
    ASSERT_EQ((std::vector<std::string>{ "logo_a.png", "logo_b.png", "logo_c.png" }), channel->shown);
    for (size_t i = 0; i < 3; ++i) {
        // Within the frame the sequence steps each of its parts over.
        EXPECT_NEAR(2.8 * double(i), channel->shownAt[i] - start, 0.01 + 0.02 * double(i)) << i;
    }
    Frames(0.2f, 0.01f);
    EXPECT_NE(nullptr, dynamic_cast<EntranceScene*>(Running()));
}

TEST_F(ScenesTest, TheProgramsAreDrawnOnTheStillScreenAndAllBeforeTheEntrance)
{
    // Per logo: 0.2 s black, 0.3 s fading out, 2.0 s shown, 0.3 s fading in.
    struct Case { float clock; int logos; float left; } cases[] = {
        { -1.0f, 2, 0.0f }, { 0.05f, 2, 0.15f }, { 0.3f, 2, 0.0f }, { 0.5f, 2, 2.0f }, { 1.5f, 2, 1.0f },
        { 2.6f, 2, 0.0f }, { 2.9f, 2, 0.1f }, { 3.8f, 2, 1.5f }, { 5.7f, 2, 0.0f }, { 1.0f, 0, 0.0f },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.left, LaunchScene::StillTimeLeft(c.clock, c.logos), 1e-4) << c.clock << " " << c.logos;
    }
    PutPicture("logo_a.png", 8, 8, 200);
    channel->GetLogoList().push_back("logo_a.png");
    LaunchScene* launch = RunNew<LaunchScene>();
    ASSERT_NE(nullptr, launch);
    ember::EMProgramWarmer* warmer = launch->GetProgramWarmer();
    ASSERT_NE(nullptr, warmer);
    warmer->retain();
    ASSERT_TRUE(PumpUntil([&] { return launch->GetDeliveredCount() == 1; }));
    // Through the black wait and the fade nothing is drawn; once the logo stands, it is (unless
    // the black screen before the logos took every state).
    const size_t before = warmer->getDrawnCount();
    Frames(0.45f, 0.01f);
    EXPECT_EQ(before, warmer->getDrawnCount());
    Frames(0.1f, 0.01f);
    EXPECT_TRUE(warmer->getDrawnCount() > before || warmer->isDone());
    Frames(2.5f, 0.01f);
    EXPECT_NE(nullptr, dynamic_cast<EntranceScene*>(Running()));
    EXPECT_TRUE(warmer->isDone());
    warmer->release();
}

TEST_F(ScenesTest, ALogoThatCannotLoadIsDroppedAndWithNoneLeftTheEntranceFollows)
{
    struct Case { std::vector<const char*> logos; std::vector<std::string> shown; };
    PutPicture("logo_ok.png", 8, 8, 100);
    const Case cases[] = {
        { { "logo_missing.png", "logo_ok.png" }, { "logo_ok.png" } },
        { { "logo_missing.png" }, {} },
        { {}, {} },
    };
    for (const Case& c : cases) {
        channel->GetLogoList().clear();
        channel->shown.clear();
        for (const char* logo : c.logos) {
            channel->GetLogoList().push_back(logo);
        }
        testing::internal::CaptureStdout();
        LaunchScene* launch = RunNew<LaunchScene>();
        ASSERT_NE(nullptr, launch);
        const bool settled = PumpUntil([&] {
            return !dynamic_cast<LaunchScene*>(Running()) ||
                   (launch->GetLogoCount() > 0 && launch->GetDeliveredCount() == launch->GetLogoCount());
        });
        Frames(3.0f, 0.05f);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(settled);
        EXPECT_EQ(c.shown, channel->shown) << c.logos.size();
        EXPECT_NE(nullptr, dynamic_cast<EntranceScene*>(Running())) << c.logos.size();
    }
}

TEST_F(ScenesTest, TheEntranceKeepsACloneOfTheSecondEnterMapOnly)
{
    EntranceScene* entrance = RunNew<EntranceScene>();
    ASSERT_NE(nullptr, entrance);
    // Uncovered, as once the entrance screen has opened: a fade-in of an opaque mask is refused.
    entrance->GetMaskLayer()->setOpacity(0);
    BWBundle* first = MapBundle(1, 0);
    BWBundle* second = MapBundle(2, 0);
    second->retain();
    PostWith("enter_map", first);
    Frame(0);
    Frame(0);
    PostWith("enter_map", second);
    Frame(0);
    EXPECT_EQ(EntranceScene::kModeEnterMap, entrance->GetMode());
    ASSERT_NE(nullptr, entrance->GetMapBundle());
    EXPECT_NE(second, entrance->GetMapBundle());
    EXPECT_EQ(2, entrance->GetMapBundle()->GetInt32("bundle_key_map_id"));
    second->release();
    // After the fade the entrance hands the bundle to a loading scene.
    Frames(0.5f);
    LoadingScene* loading = dynamic_cast<LoadingScene*>(Running());
    ASSERT_NE(nullptr, loading);
    ASSERT_NE(nullptr, loading->GetMapBundle());
    EXPECT_EQ(2, loading->GetMapBundle()->GetInt32("bundle_key_map_id"));
}

TEST_F(ScenesTest, TheEntranceGoesOnOnlyWhenBothTheTableLoadAndTheUpdateHaveEnded)
{
    RegisterScreen<EntranceController>("EntranceWnd", "Entrance.xml");
    for (bool updateFirst : { false, true }) {
        EntranceScene* entrance = RunNew<EntranceScene>();
        ASSERT_NE(nullptr, entrance);
        EntranceController* screen =
            dynamic_cast<EntranceController*>(GameControllerManager::GetInstance()->GetController("EntranceWnd"));
        ASSERT_NE(nullptr, screen);
        if (updateFirst) {
            entrance->OnResourceUpdateDone(false);
            entrance->OnLoadProgress(1, 2);
            EXPECT_EQ(0, screen->GetEntranceState());
            entrance->OnLoadProgress(2, 2);
        } else {
            entrance->OnLoadProgress(1, 2);
            entrance->OnLoadProgress(2, 2);
            EXPECT_EQ(0, screen->GetEntranceState());
            entrance->OnResourceUpdateDone(false);
        }
        EXPECT_EQ(1, screen->GetEntranceState()) << updateFirst;
        // The end of the table load started the update, once.
        EXPECT_FALSE(screen->IsUpdatePhase()) << updateFirst;
    }
}

TEST_F(ScenesTest, TheLoadingSceneFadesToBlackFromStepOneHundred)
{
    struct Case { int step; bool fades; };
    const Case cases[] = { { 99, false }, { 100, true }, { 120, true }, { 5, false } };
    for (const Case& c : cases) {
        LoadingScene* loading = RunNew<LoadingScene>();
        ASSERT_NE(nullptr, loading);
        // Uncovered, as once the loading screen has opened: a fade-in of an opaque mask is refused.
        loading->GetMaskLayer()->setOpacity(0);
        BWBundle* step = BWBundle::CreateRetained();
        step->PutInt32("loading_step", c.step);
        PostWith("on_loading_percentage_changed", step);
        Frame(0);
        EXPECT_EQ(c.fades, loading->GetMaskLayer()->IsFading()) << c.step;
        // Closed before a next scene exists, the loading screen changes nothing.
        Post("on_loading_controller_closed");
        Frame(0);
        EXPECT_EQ(loading, Running());
    }
}

TEST_F(ScenesTest, LoadingStepsArriveInOrderAndTheMapSceneReplacesTheLoadingScene)
{
    PutMaps("<m map_id=\"1\" type=\"0\" data_file=\"town.json\"/>");
    Put("town.json", "{\"MapW\":960,\"MapH\":640,\"CellW\":45,\"CellH\":40,\"CellX\":21,\"CellY\":16,"
                     "\"PuzzleW\":256,\"PuzzleH\":256,\"Fmt\":\"png\",\"Prefix\":\"town\"}");
    StepRecorder recorder;
    recorder.Listen();
    LoadingScene* loading = LoadingScene::create();
    ASSERT_NE(nullptr, loading);
    BWBundle* bundle = MapBundle(1, 0);
    loading->SetMapBundle(bundle);
    bundle->release();
    ember::EMDirector::sharedDirector()->runWithScene(loading);
    Frame();
    // The loading screen has opened.
    Post("on_loading_controller_opened");
    Frames(0.4f);
    MapScene* map = GameMapManager::GetInstance()->GetMapScene();
    // The town has no portals: no 45.
    ASSERT_TRUE(PumpUntil([&] { return recorder.steps.size() >= 7; }));
    EXPECT_EQ((std::vector<int>{ 5, 10, 15, 25, 35, 50, 100 }), recorder.steps);
    EXPECT_EQ(map, loading->GetNextScene());
    EXPECT_EQ(1, map->GetMapId());
    // At 100 the mask goes black; the loading screen's close switches to the map.
    Frames(0.4f);
    EXPECT_EQ(loading, Running());
    Post("on_loading_controller_closed");
    Frame();
    Frame();
    EXPECT_EQ(static_cast<ember::EMScene*>(map), Running());
}

namespace {

struct LaunchRoadTest : GameFixture
{
};

} // namespace

TEST_F(LaunchRoadTest, TheLaunchShowsTheChannelLogoCentredOnLightGreyAndSavesTheFrame)
{
    PutStartFiles();
    PutChannelFile("6.1");
    // A 64 x 32 red logo of the channel and a blue one of the publisher.
    const std::vector<unsigned char> red = imgtest::encodePNG(imgtest::solid(64, 32, 220, 20, 20, 255), 64, 32, true);
    const std::vector<unsigned char> blue = imgtest::encodePNG(imgtest::solid(16, 16, 20, 20, 220, 255), 16, 16, true);
    Put("logo_lumo.png", std::string(red.begin(), red.end()));
    Put("logo_tamsel.png", std::string(blue.begin(), blue.end()));
    const std::string shot = m_dir + "shot.png";
    app->SetFrameLimit(0, "");
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    LaunchScene* launch = nullptr;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        Frame(0);
        launch = dynamic_cast<LaunchScene*>(Running());
        if (launch && launch->GetLogoCount() == 2 && launch->GetDeliveredCount() == 2) {
            break;
        }
        std::this_thread::yield();
    }
    ASSERT_NE(nullptr, launch);
    ASSERT_EQ(2, launch->GetDeliveredCount());
    // 1.5 s into the first logo: it has faded in and stays for 2 s.
    Frames(1.5f);
    glFinish();
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(480, 320), 220, 20, 20, 3));
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(10, 10), 245, 244, 245, 3));
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(460, 330), 220, 20, 20, 3));
    EXPECT_TRUE(ember::test::EMTestNear(gl.pixel(440, 320), 245, 244, 245, 3));
    // A bounded run of one more frame writes it and ends with 0.
    app->SetFrameLimit(app->GetDrawnFrames() + 1, shot);
    testing::internal::CaptureStdout();
    Frame();
    ember::EMDirector::existingDirector()->mainLoop();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(app->IsScreenshotFailed());
    EXPECT_EQ(0, g_exitStatus);
    std::ifstream file(shot, std::ios::binary);
    char magic[8] = {};
    file.read(magic, 8);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(magic, 8));
}

TEST_F(ScenesTest, CharacterCreationInsideTheEntranceClosesItsScreenOnlyWhenTheFadeEnds)
{
    RegisterScreen<GameController>("CreateCharacterWnd", "CreateCharacter.xml");
    EntranceScene* entrance = RunNew<EntranceScene>();
    ASSERT_NE(nullptr, entrance);
    // Uncovered, as once the entrance screen has opened.
    entrance->GetMaskLayer()->setOpacity(0);
    GameControllerManager* screens = GameControllerManager::GetInstance();
    Post("choose_character");
    Frame(0);
    EXPECT_EQ(EntranceScene::kModeCreateCharacter, entrance->GetMode());
    // Black: the creation screen opens and tells the scene, which shows its characters.
    Frames(0.4f);
    ASSERT_TRUE(PumpUntil(0.02f, [&] { return screens->GetController("CreateCharacterWnd")->IsOpened(); }));
    Post("create_character_controller_opened");
    Frame(0);
    CreateCharacterLayer* characters = entrance->GetCharactersLayer();
    ASSERT_NE(nullptr, characters);
    EXPECT_EQ(1, characters->GetSelectGenderCalls());
    EXPECT_TRUE(characters->isVisible());
    EXPECT_TRUE(characters->IsSwallowTouches());
    EXPECT_EQ(EntranceScene::kCharactersLayerZ, characters->getZOrder());
    Frames(0.4f);
    Post("close_create_character_controller");
    Frame(0);
    EXPECT_EQ(EntranceScene::kModeLeaveCreateCharacter, entrance->GetMode());
    BWUIController* creation = screens->GetController("CreateCharacterWnd");
    EXPECT_TRUE(creation->IsOpened() && !creation->IsClosing());
    Frames(0.4f);
    EXPECT_FALSE(creation->IsOpened() && !creation->IsClosing());
}

TEST_F(ScenesTest, CharacterCreationsEnterMapLeadsIntoALoadingSceneWithTheBundle)
{
    CreateRoleScene* creation = RunNew<CreateRoleScene>();
    ASSERT_NE(nullptr, creation);
    EXPECT_EQ(200000, BWUISystem::GetInstance()->GetRootLayer()->getZOrder());
    EXPECT_EQ(creation, BWUISystem::GetInstance()->GetRootLayer()->getParent());
    // Uncovered, as once the creation screen has opened.
    creation->GetMaskLayer()->setOpacity(0);
    PostWith("enter_map", MapBundle(4, 1));
    Frame(0);
    ASSERT_NE(nullptr, creation->GetMapBundle());
    EXPECT_TRUE(creation->GetMaskLayer()->IsFading());
    Frame(0);
    Frame();
    LoadingScene* loading = dynamic_cast<LoadingScene*>(Running());
    ASSERT_NE(nullptr, loading);
    ASSERT_NE(nullptr, loading->GetMapBundle());
    EXPECT_EQ(4, loading->GetMapBundle()->GetInt32("bundle_key_map_id"));
}

TEST_F(ScenesTest, AfterAReconnectionTheLoginSuccessAsksForTheCharacterServerAgain)
{
    // Character creation hears it from its making, the map scene while it runs.
    CreateRoleScene* creation = CreateRoleScene::create();
    ASSERT_NE(nullptr, creation);
    creation->retain();
    Network* network = Network::GetInstance();
    const size_t before = network->GetQueuedCount();
    Post("login_success");
    Frame(0);
    EXPECT_EQ(before + 1, network->GetQueuedCount());
    creation->release();
    RunNew<MapScene>();
    Post("login_success");
    Frame(0);
    // The creation scene that never ran dropped its registration when it went.
    EXPECT_EQ(before + 2, network->GetQueuedCount());
}
