// A lost server link, by the kind connected last and the running scene: silent reconnects, the
// reconnect of character creation, the loss box once per loss, and the channel's logout road that
// restarts the game.
#include <gtest/gtest.h>

#include "LinkFixture.h"
#include "BattleHeroManager.h"
#include "BattleLayer.h"
#include "CreateRoleScene.h"
#include "CutScene.h"
#include "EntranceScene.h"
#include "LoadingScene.h"
#include "LumoChannel.h"
#include "LumoContentInfo.h"
#include "LumoSDK.h"
#include "MapScene.h"
#include "GameMapManager.h"
#include "GuideLayer.h"
#include "NewbieGuideManager.h"
#include "SystemData.h"

using namespace shelltest;

namespace {

enum SceneKind { kNone, kEntrance, kMap, kLoading, kCreateRole, kCut };

ember::EMScene* MakeScene(SceneKind kind)
{
    switch (kind) {
    case kEntrance: return EntranceScene::create();
    case kMap: return MapScene::create();
    case kLoading: return LoadingScene::create();
    case kCreateRole: return CreateRoleScene::create();
    case kCut: return CutScene::create();
    default: return nullptr;
    }
}

struct LossCase
{
    const char* name;
    int32_t kind;
    SceneKind scene;
    int32_t state;   // the connection state after the loss
    size_t boxes;    // loss boxes shown
    bool reLogin;
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

struct LossTest : LinkFixture, testing::WithParamInterface<LossCase>
{
    void RunScene(SceneKind kind)
    {
        if (ember::EMScene* scene = MakeScene(kind)) {
            ember::EMDirector::sharedDirector()->runWithScene(scene);
            Frame();
        }
    }
};

const LossCase kLossCases[] = {
    { "LoginKindInTheEntranceReconnectsSilently", 1, kEntrance, 2, 0, false },
    { "CentreKindWithoutASceneReconnectsSilently", 0, kNone, 1, 0, false },
    { "LoginKindInAMapShowsTheBox", 1, kMap, 0, 1, false },
    { "CentreKindInAMapShowsTheBox", 0, kMap, 0, 1, false },
    { "CharacterKindInCreationReconnects", 2, kCreateRole, 2, 0, true },
    { "CharacterKindInTheCutSceneShowsTheBox", 2, kCut, 0, 1, false },
    { "CharacterKindInTheEntranceShowsTheBox", 2, kEntrance, 0, 1, false },
    { "GameKindShowsTheBox", 3, kEntrance, 0, 1, false },
    { "LoadingSceneShowsTheBoxForTheCentreKind", 0, kLoading, 0, 1, false },
    { "LoadingSceneShowsTheBoxForTheLoginKind", 1, kLoading, 0, 1, false },
    { "NothingConnectedYetShowsTheBox", -1, kEntrance, 0, 1, false },
    { "AKindAboveThreeShowsTheBox", 7, kEntrance, 0, 1, false },
};

} // namespace

TEST_P(LossTest, ByKindAndScene)
{
    const LossCase& c = GetParam();
    CreateLinkedGame();
    RunScene(c.scene);
    SetKind(c.kind);
    DynamicData::GetInstance()->GetData<SystemData>()->SetConnectionNotice("kept");
    Connect();
    GameMain* game = GameMain::GetInstance();
    // A healthy frame clears the latch that is set from the start.
    game->Update();
    ASSERT_FALSE(game->IsConnectionLostLatched());
    DropLink();
    game->Update();
    EXPECT_TRUE(game->IsConnectionLostLatched());
    // A reconnect's state, or connected once more: the network thread may have ended the
    // reconnect to a listening peer before this reads it.
    const int32_t state = State();
    EXPECT_TRUE(state == c.state || (c.state != 0 && state == 5)) << state;
    EXPECT_EQ(c.boxes, BoxCount());
    EXPECT_EQ(c.reLogin, game->GetNetworkProcesser().IsReLogin());
    EXPECT_EQ(c.boxes ? 1 : 0, channel->logouts);
    if (c.boxes) {
        // The box carries the server's notice.
        EXPECT_EQ("kept", Boxes()->GetBoxes()[0].text);
    } else if (c.reLogin) {
        // The reconnect cleared the player data.
        EXPECT_NE("kept", DynamicData::GetInstance()->GetData<SystemData>()->GetConnectionNotice());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LossTest, testing::ValuesIn(kLossCases),
                         [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

struct LossRoadTest : LinkFixture
{
};

TEST_F(LossRoadTest, TwoBadFramesShowOneBoxAndAHealthyFrameArmsTheNext)
{
    CreateLinkedGame();
    ember::EMDirector::sharedDirector()->runWithScene(MapScene::create());
    Frame();
    SetKind(3);
    Connect();
    GameMain* game = GameMain::GetInstance();
    game->Update();
    DropLink();
    game->Update();
    game->Update();
    EXPECT_EQ(1u, BoxCount());
    Connect();
    game->Update();
    EXPECT_FALSE(game->IsConnectionLostLatched());
    DropLink();
    game->Update();
    EXPECT_EQ(2u, BoxCount());
}

TEST_F(LossRoadTest, TheBoxOfReasonOneReconnectsAndAnyOtherLogsOut)
{
    CreateLinkedGame();
    ember::EMDirector::sharedDirector()->runWithScene(EntranceScene::create());
    Frame();
    GameMain* game = GameMain::GetInstance();
    SystemData* system = DynamicData::GetInstance()->GetData<SystemData>();
    struct Case { int32_t reason; int32_t state; int logouts; };
    // The loss itself logs the channel out once; a reason other than 1 confirms with another.
    const Case cases[] = { { 1, 2, 1 }, { 2, 0, 2 } };
    for (const Case& c : cases) {
        channel->logouts = 0;
        game->GetNetworkProcesser().SetState(0);
        SetKind(3);
        system->SetConnectionNoticeReason(c.reason);
        Connect();
        game->Update();
        DropLink();
        game->Update();
        ASSERT_EQ(1u, BoxCount()) << c.reason;
        ASSERT_TRUE(Boxes()->Answer(0));
        EXPECT_EQ(c.state, State()) << c.reason;
        EXPECT_EQ(c.logouts, channel->logouts) << c.reason;
    }
}

TEST_F(LossRoadTest, ALossInABattleInterruptsAndPausesItAndTheReconnectEndsIt)
{
    CreateLinkedGame();
    // The map manager's map scene: its guide layer is the one a loss hides.
    MapScene* map = GameMapManager::GetInstance()->GetMapScene();
    ember::EMDirector::sharedDirector()->runWithScene(map);
    Frame();
    NewbieGuideManager::GetInstance();
    SetKind(3);
    Connect();
    GameMain* game = GameMain::GetInstance();
    game->Update();
    ASSERT_NE(nullptr, map->GetGuideLayer());
    map->GetGuideLayer()->ShowRect(ember::EMCoord(0, 0), ember::EMExtent(10, 10));
    ASSERT_TRUE(map->GetGuideLayer()->isVisible());
    BattleLayer* battle = dynamic_cast<BattleLayer*>(map->GetLayer(4));
    ASSERT_NE(nullptr, battle);
    // A wave under way: its tick scheduled, the second wave.
    battle->schedule(schedule_selector(BattleLayer::Tick), 0.01f);
    battle->SetWave(1);
    ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
    DropLink();
    game->Update();
    // The map's guide layer is hidden.
    EXPECT_FALSE(map->GetGuideLayer()->isVisible());
    EXPECT_TRUE(BattleHeroManager::GetInstance()->IsConnectionLost());
    EXPECT_FALSE(scheduler->isScheduled(schedule_selector(BattleLayer::Tick), battle)) << "paused";
    ASSERT_TRUE(Boxes()->Answer(0));
    EXPECT_EQ(0u, battle->GetWave()) << "reset";
    EXPECT_TRUE(battle->IsStopped());
    EXPECT_FALSE(BattleHeroManager::GetInstance()->IsConnectionLost());
    EXPECT_TRUE(game->GetNetworkProcesser().IsReLogin());
}

TEST_F(LossRoadTest, NothingConnectedYetReconnectsNothing)
{
    CreateLinkedGame();
    SetKind(-1);
    EXPECT_EQ(0u, GameMain::GetInstance()->Reconnect());
    EXPECT_EQ(0, State());
    SetKind(5);
    EXPECT_EQ(5u, GameMain::GetInstance()->Reconnect());
    EXPECT_EQ(0, State());
}

// A shown loss on the map logs the channel's user out, and the SDK's answer restarts the game into an
// entrance that closes the box: with the SDK's settings, and without them (the SDK not started, its
// logout failing at once), when the player came in through the game's own account screen.
class LossLogoutTest : public LossRoadTest, public ::testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(ChannelSettings, LossLogoutTest, ::testing::Bool());

TEST_P(LossLogoutTest, AShownLossLogsOutAndRestartsIntoAnEntranceThatClosesTheBox)
{
    const bool settings = GetParam();
    CreateLinkedGame();
    PutChannelFile("6.1");
    ChannelManager::DestroyInstance();
    ASSERT_TRUE(ChannelManager::GetInstance()->Initialize());
    Channel* lumo = ChannelManager::GetInstance()->GetChannel();
    ASSERT_NE(nullptr, dynamic_cast<LumoChannel*>(lumo));
    if (settings) {
        PutChannelSettings();
    }
    lumo->InitSDK();
    EXPECT_EQ(settings, lumo->IsSDKInited());
    lumo->SetLoggedIn(true);
    // The SDK's session of a signed-in user, which the SDK's logout answer ends.
    LumoContentInfo::getContentIfo().set("passport_id", std::string("p-1"));
    GameMain* game = GameMain::GetInstance();
    game->Start();
    MapScene* map = MapScene::create();
    ember::EMDirector::sharedDirector()->replaceScene(map);
    Frame();
    ASSERT_NE(nullptr, dynamic_cast<MapScene*>(Running()));
    // Uncovered, as once the main screen has opened: a fade-in of an opaque mask is refused.
    map->GetMaskLayer()->setOpacity(0);
    SetKind(3);
    Connect();
    Frame();
    DropLink();
    Frame();
    ASSERT_EQ(1u, BoxCount());
    EXPECT_FALSE(lumo->IsLoggedIn());
    // The SDK answers from its worker (at once without settings), however late a loaded machine
    // makes it; the mask then fades for 0.3 s and the entrance resets the game.
    const auto restarted = [this] {
        return !LumoContentInfo::getContentIfo().has("passport_id") && dynamic_cast<EntranceScene*>(Running()) &&
               !GameControllerManager::GetInstance()->HasController("MessageBoxWnd");
    };
    Frames(0.6f);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !restarted() && std::chrono::steady_clock::now() < end;) {
        Frame();
    }
    EXPECT_FALSE(LumoContentInfo::getContentIfo().has("passport_id")) << "the SDK's session was logged out";
    EXPECT_NE(nullptr, dynamic_cast<EntranceScene*>(Running()));
    EXPECT_FALSE(GameControllerManager::GetInstance()->HasController("MessageBoxWnd"));
}
