// The map load's world side and the taps on the map: the loading steps with and without portals,
// the background budget's progress (posted, never stored), a file that cannot load counting as
// loaded, NPC exports named once, the rank entrance by map id and none on a battle ground, a
// battle map without the leading actor and a wave change that keeps the previous files; and the
// taps the interactive layer hands over: the actor's own cell, a blocked cell, a held finger, a tap
// cancelling a pending visit.
#include <gtest/gtest.h>

#include "BattleInfoData.h"
#include "BattleLayer.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "HeroConfig.h"
#include "LeadingActor.h"
#include "MapConfig.h"
#include "MapEvent.h"
#include "Npc.h"
#include "NpcConfig.h"
#include "PortalEffect.h"
#include "RankEntranceSprite.h"
#include "WorldFixture.h"

using mapworld::MapFile;
using mapworld::WorldFixture;

namespace {

// The steps posted and the loads that succeeded (delivered on the frames, in posting order per name).
struct LoadRecorder : ember::brightwork::BWObserver
{
    void OnNotification(const char* name, ember::EMObject* data) override
    {
        if (std::string(name) == "on_map_load_success") {
            ++successes;
        } else if (auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(data)) {
            steps.push_back(bundle->GetInt32("loading_step"));
        }
    }
    void Listen()
    {
        auto* centre = ember::brightwork::BWNotificationCenter::GetInstance();
        centre->AddObserver(this, "on_loading_percentage_changed");
        centre->AddObserver(this, "on_map_load_success");
    }
    ~LoadRecorder() override
    {
        if (ember::brightwork::BWNotificationCenter::HasInstance()) {
            ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(this);
        }
    }
    // The steps from the first of the map event's own (35) on.
    std::vector<int> EventSteps() const
    {

        auto first = std::find(steps.begin(), steps.end(), 35);
        return std::vector<int>(first, steps.end());
    }
    std::vector<int> steps;
    int successes = 0;
};

// 640 x 320 in cells of 64 x 32 (10 x 10); cell (3, 2) is blocked.
std::string TownFile()
{
    std::string masks;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            masks += std::string(masks.empty() ? "" : ",") + (x == 3 && y == 2 ? "0" : "3");
        }
    }
    return MapFile(640, 320, 64, 32, 10, 10, masks);
}

struct MapEventTest : WorldFixture
{
    void SetUp() override
    {
        WorldFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The leaderboards' entrance needs its picture.
        PutPicture("rank_entrance.png", 8, 8, 200);
        recorder.Listen();
    }

    // The tables: maps 1 (town), 2 (battle), 10002 (town); portals and NPCs as given.
    void PutWorld(const std::string& portals = "", const std::string& npcs = "")
    {
        Put("map.xml", "<r><m map_id=\"1\" data_file=\"t.json\"/><m map_id=\"2\" data_file=\"b.json\"/>"
                       "<m map_id=\"10002\" data_file=\"r.json\"/></r>");
        Put("map_npc.xml", "<r>" + npcs + "</r>");
        Put("map_portal.xml", "<r>" + portals + "</r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
        Put("npc.xml", "<r><n npc_id=\"1\" view_id=\"7\" name=\"A\"/><n npc_id=\"2\" view_id=\"7\" name=\"B\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NpcConfig>()->LoadSync());
        Put("t.json", TownFile());
        Put("b.json", MapFile(640, 320, 64, 32, 10, 10));
        Put("r.json", MapFile(640, 320, 64, 32, 10, 10));
    }

    // hero.xml rows (hero id, view id).
    void PutHeroRows(const std::vector<std::pair<unsigned, unsigned>>& heroes)
    {
        std::string rows = "<r>";
        for (const auto& h : heroes) {
            rows += "<h hero_id=\"" + std::to_string(h.first) + "\" view_id=\"" + std::to_string(h.second) + "\"/>";
        }
        Put("hero.xml", rows + "</r>");
        Put("hero_star.xml", "<r><s hero_id=\"999\" star=\"1\"/></r>");
        Put("hero_class.xml", "<r><c hero_id=\"999\" class=\"1\"/></r>");
        Put("hero_init_attr.xml", "<r><a id=\"999\" data0=\"1\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
    }

    // The battle data's records (hero id, wave), fighter ids from 1.
    void PutRecords(const std::vector<std::pair<unsigned, unsigned>>& records)
    {
        BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
        ASSERT_NE(nullptr, battle);
        battle->ClearBattle();
        uint64_t id = 0;
        for (const auto& r : records) {
            BattleHeroInfo info;
            info.SetWord(0, static_cast<uint32_t>(++id));
            info.SetWord(12, r.first);
            info.SetWord(16, 1);
            info.SetWord(20, r.second);
            battle->AddHero(info);
        }
    }

    MapScene* Scene()
    {
        MapScene* map = GameMapManager::GetInstance()->GetMapScene();
        if (map && Running() != map) {
            ember::EMDirector::sharedDirector()->runWithScene(map);
            Frame();
        }
        return map;
    }

    // Enters the map and waits until its load has succeeded.
    MapScene* Enter(int id, int type, int x = 1, int y = 1)
    {
        MapScene* map = Scene();
        EXPECT_NE(nullptr, map);
        if (!map) {
            return nullptr;
        }
        const int before = recorder.successes;
        ember::brightwork::BWBundle* bundle = MapBundle(id, type);
        bundle->PutInt32("bundle_key_map_enter_x", x);
        bundle->PutInt32("bundle_key_map_enter_y", y);
        map->EnterMap(bundle);
        bundle->release();
        EXPECT_TRUE(PumpUntil([&] { return recorder.successes > before; }));
        // What was posted in the frame of the success arrives with the next ones.
        Frames(0.1f);
        return map;
    }

    MapInteractiveLayer* Layer(MapScene* map) { return dynamic_cast<MapInteractiveLayer*>(map->GetLayer(3)); }

    // One touch phase at a map point (in GL coordinates), as the interactive layer hands it to the
    // scene (the layer's own hand-over is the interactive layer's test).
    void Send(int phase, MapScene* map, const ember::EMCoord& mapPoint)
    {
        MapInteractiveLayer* layer = Layer(map);
        const ember::EMCoord gl = layer->convertToWorldSpace(mapPoint);
        switch (phase) {
        case 0: map->OnTouchBegan(gl, layer); break;
        case 1: map->OnTouchMoved(gl, layer); break;
        case 2: map->OnTouchEnded(gl, layer); break;
        default: map->OnTouchCancelled(gl, layer); break;
        }
    }
    void Tap(MapScene* map, const MapCell& cell)
    {
        const ember::EMCoord point = GameMapManager::GetInstance()->CellToPoint(cell);
        Send(0, map, point);
        Send(2, map, point);
    }

    static Npc* MakeNpc(uint32_t mapNpcId, uint32_t npcId, uint32_t x, uint32_t y)
    {
        MapNpcRecord record;
        record.map_npc_id = mapNpcId;
        record.npc_id = npcId;
        record.map_id = 1;
        record.map_x = x;
        record.map_y = y;
        return CharacterManager::GetInstance()->CreateNpc(record);
    }

    LoadRecorder recorder;
};

} // namespace

TEST_F(MapEventTest, APortalAndNothingToLoadPostEveryStepAndOneSuccess)
{
    PutWorld("<p portal_id=\"41\" map_id=\"1\" map_x=\"2\" map_y=\"3\" type=\"0\" data_file=\"portal.ExportJson\"/>"
             "<p portal_id=\"40\" map_id=\"1\" map_x=\"5\" map_y=\"5\" type=\"1\" data_file=\"none.ExportJson\"/>");
    MapScene* map = Enter(1, 0);
    ASSERT_NE(nullptr, map);
    Frame();
    EXPECT_EQ((std::vector<int>{ 35, 45, 50, 100 }), recorder.EventSteps());
    EXPECT_EQ(1, recorder.successes);
    EXPECT_EQ(0, GameMapManager::GetInstance()->GetRemainingLoad());
    // The portals in ascending id order, each on its cell on the character layer.
    const auto& portals = GameMapManager::GetInstance()->GetPortalEffects();
    ASSERT_EQ(2u, portals.size());
    EXPECT_EQ(40u, portals[0]->GetPortalId());
    EXPECT_EQ(41u, portals[1]->GetPortalId());
    EXPECT_EQ(Layer(map), portals[1]->getParent());
    EXPECT_EQ(160.0f, portals[1]->getPosition().x);
    EXPECT_EQ(112.0f, portals[1]->getPosition().y);
    // The rank entrance at the default place, once however often the map loads.
    ember::EMNode* rank = Layer(map)->getChildByTag(MapEvent::kRankEntranceTag);
    ASSERT_NE(nullptr, dynamic_cast<RankEntranceSprite*>(rank));
    EXPECT_EQ(1303.0f, rank->getPosition().x);
    EXPECT_EQ(336.0f, rank->getPosition().y);
    ASSERT_NE(nullptr, Enter(1, 0));
    EXPECT_EQ(rank, Layer(map)->getChildByTag(MapEvent::kRankEntranceTag));
    EXPECT_EQ(2u, GameMapManager::GetInstance()->GetPortalEffects().size()) << "the old portals went";

    // Map 10002 moves it; a map without portals posts no 45.
    recorder.steps.clear();
    ASSERT_NE(nullptr, Enter(10002, 0));
    EXPECT_EQ(1183.0f, rank->getPosition().x);
    EXPECT_EQ(368.0f, rank->getPosition().y);
    EXPECT_EQ((std::vector<int>{ 35, 50, 100 }), recorder.EventSteps());
    EXPECT_TRUE(GameMapManager::GetInstance()->GetPortalEffects().empty());

    // A battle ground takes the sign off (a tap on it would open the leaderboards over the fight);
    // the next town makes it again.
    ASSERT_NE(nullptr, Enter(2, 3));
    EXPECT_EQ(nullptr, Layer(map)->getChildByTag(MapEvent::kRankEntranceTag));
    ASSERT_NE(nullptr, Enter(1, 0));
    rank = Layer(map)->getChildByTag(MapEvent::kRankEntranceTag);
    ASSERT_NE(nullptr, dynamic_cast<RankEntranceSprite*>(rank));
    EXPECT_EQ(1303.0f, rank->getPosition().x);
}

TEST_F(MapEventTest, TheBudgetSharesTheBackgroundLoadsAndLeavesTheStoredStep)
{
    PutWorld();
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        std::vector<int> progress;
        unsigned viewId;
        bool waitMissing;
    } cases[] = {
        { "four exports", { "17_0_run", "17_0_wait", "17_0_hit", "17_0_dead" }, { 62, 75, 87, 100 }, 17, false },
        // No export and no placeholder: counted at once rather than holding the load short of 100.
        { "one missing", { "18_0_run", "18_0_wait", "18_0_hit", "18_0_dead" }, { 62, 75, 87, 100 }, 18, true },
    };
    CharacterManager::GetInstance()->CreateLeadingActor();
    PutHeroRows({ { 17, 17 }, { 18, 18 } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapScene* map = Scene();
        ASSERT_NE(nullptr, map);
        auto* battle = dynamic_cast<BattleLayer*>(map->GetLayer(4));
        ASSERT_NE(nullptr, battle);
        std::vector<std::string> exports;
        for (const std::string& f : c.files) {
            exports.push_back(f + ".ExportJson");
        }
        // The hero of the view (no skills) fights twice in wave 0: its four motions, each listed once.
        PutRecords({ { c.viewId, 0 }, { c.viewId, 0 } });
        for (const std::string& f : c.files) {
            if (f.find("_wait") == std::string::npos || !c.waitMissing) {
                PutExport(f);
            }
        }
        battle->SetWave(0);
        recorder.steps.clear();
        recorder.successes = 0;
        ASSERT_NE(nullptr, Enter(2, 3));
        ASSERT_TRUE(DrainArmatureLoader());
        Frames(0.1f);
        const std::vector<int> steps = recorder.EventSteps();
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ((std::vector<int>{ 35, 50 }), std::vector<int>(steps.begin(), steps.begin() + 2));
        EXPECT_EQ(c.progress, std::vector<int>(steps.begin() + 2, steps.end()));
        EXPECT_EQ(1, recorder.successes) << "once, with the last";
        EXPECT_EQ(50, GameMapManager::GetInstance()->GetRemainingLoad()) << "the progress is not stored";
        EXPECT_EQ(exports, map->GetMapEvent().GetLoadCharacters());
        EXPECT_EQ(4u, map->GetMapEvent().GetLoadedCharacters().size());
        EXPECT_EQ(50, map->GetMapEvent().GetLoadBudget());
        // A battle map: the actor stays off it and the view looks at the bottom middle.
        LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
        EXPECT_EQ(nullptr, actor->GetView()->getParent());
        ember::EMNode* colour = dynamic_cast<ember::EMNode*>(map->GetLayer(3))->getParent();
        ASSERT_NE(nullptr, colour);
        const ember::EMCoord focus = map->GetFocusPosition(ember::EMCoord(320, 0));
        EXPECT_EQ(focus.x, colour->getPosition().x);
        EXPECT_EQ(focus.y, colour->getPosition().y);
        // Leaving for another map releases them again.
        ASSERT_NE(nullptr, Enter(1, 0));
        EXPECT_FALSE(CharacterManager::GetInstance()->IsArmatureRequested(exports[0].c_str()));
    }
}

TEST_F(MapEventTest, AWaveChangeKeepsThePreviousFilesAndPlacesNobody)
{
    PutWorld();
    // Heroes 1, 2 and 3 look like views 1, 2 and 3; wave 0 holds 1 and 2, wave 1 holds 2 and 3.
    PutHeroRows({ { 1, 1 }, { 2, 2 }, { 3, 3 } });
    PutRecords({ { 1, 0 }, { 2, 0 }, { 2, 1 }, { 3, 1 } });
    for (const char* view : { "1", "2", "3" }) {
        for (const char* motion : { "run", "wait", "hit", "dead" }) {
            PutExport(std::string(view) + "_0_" + motion);
        }
    }
    MapScene* map = Scene();
    ASSERT_NE(nullptr, map);
    auto* battle = dynamic_cast<BattleLayer*>(map->GetLayer(4));
    ASSERT_NE(nullptr, battle);
    battle->SetWave(0);
    ASSERT_NE(nullptr, Enter(2, 3));
    ASSERT_TRUE(DrainArmatureLoader());
    CharacterManager* characters = CharacterManager::GetInstance();
    ASSERT_TRUE(characters->IsArmatureLoaded("1_0_run.ExportJson"));
    ASSERT_FALSE(characters->IsArmatureRequested("3_0_run.ExportJson"));
    // The next wave brings hero 3 and lets hero 1 go; hero 2 stays loaded.
    battle->SetWave(1);
    MakeNpc(11, 1, 2, 2);
    recorder.steps.clear();
    ASSERT_NE(nullptr, Enter(2, 3));
    ASSERT_TRUE(DrainArmatureLoader());
    EXPECT_FALSE(characters->IsArmatureRequested("1_0_run.ExportJson"));
    EXPECT_TRUE(characters->IsArmatureLoaded("2_0_run.ExportJson"));
    EXPECT_TRUE(characters->IsArmatureLoaded("3_0_dead.ExportJson"));
    // Hero 3's four motions share the load's second half.
    EXPECT_EQ((std::vector<int>{ 35, 50, 62, 75, 87, 100 }), recorder.EventSteps());
    EXPECT_EQ(1u, characters->GetPendingCount(CharacterKindNpc)) << "nobody was placed";
}

TEST_F(MapEventTest, NpcsOfOneLookAddTheirThreeExportsOnceAndStandOnTheLayer)
{
    PutWorld();
    MapScene* map = Scene();
    ASSERT_NE(nullptr, map);
    Npc* first = MakeNpc(11, 1, 2, 2);
    Npc* second = MakeNpc(12, 2, 6, 4);
    ASSERT_TRUE(first && second);
    ASSERT_NE(nullptr, Enter(1, 0));
    const std::string look = "7_" + std::to_string(first->GetView()->GetFacing().direction) + "_";
    EXPECT_EQ((std::vector<std::string>{ look + "stand.ExportJson", look + "relax1.ExportJson",
                                         look + "relax2.ExportJson" }),
              map->GetMapEvent().GetLoadCharacters());
    EXPECT_EQ(first, CharacterManager::GetInstance()->GetCharacter(CharacterKindNpc, 11));
    EXPECT_EQ(Layer(map), first->GetView()->getParent());
    EXPECT_EQ(Layer(map), second->GetView()->getParent());
    EXPECT_EQ(MapCell(6, 4), second->GetCell());
    EXPECT_EQ(100, recorder.steps.back()) << "none of the exports exists, yet the load ends";
}

TEST_F(MapEventTest, TapsWalkTheLeadingActorToTheFreeCellUnderThem)
{
    PutWorld("<p portal_id=\"41\" map_id=\"2\" map_x=\"2\" map_y=\"3\" type=\"0\" data_file=\"p.ExportJson\"/>");
    PutExport("map_click");
    MapScene* map = Scene();
    ASSERT_NE(nullptr, map);
    ASSERT_TRUE(PumpUntil([&] { return map->GetClickMarker() != nullptr; }));
    LeadingActor* actor = CharacterManager::GetInstance()->CreateLeadingActor();
    ASSERT_NE(nullptr, actor);
    ASSERT_NE(nullptr, Enter(1, 0, 1, 1));
    EXPECT_EQ(Layer(map), actor->GetView()->getParent());
    EXPECT_EQ(MapCell(1, 1), actor->GetCell());
    EXPECT_EQ(1u, actor->GetMapId());

    // Its own cell: nothing.
    Tap(map, MapCell(1, 1));
    EXPECT_FALSE(actor->IsMoving());
    EXPECT_FALSE(map->GetClickMarker()->isVisible());

    // A blocked cell: the free one below it in its column, with the marker there.
    Tap(map, MapCell(3, 2));
    EXPECT_TRUE(actor->IsMoving());
    EXPECT_EQ(MapCell(3, 3), actor->GetReportCell());
    EXPECT_TRUE(map->GetClickMarker()->isVisible());
    const ember::EMCoord centre = GameMapManager::GetInstance()->CellToPoint(MapCell(3, 3));
    EXPECT_EQ(centre.x, map->GetClickMarker()->getPosition().x);
    EXPECT_EQ(centre.y, map->GetClickMarker()->getPosition().y);

    // A held finger is followed each frame, without the marker.
    Send(0, map, GameMapManager::GetInstance()->CellToPoint(MapCell(7, 6)));
    EXPECT_EQ(MapCell(3, 3), actor->GetReportCell()) << "a press alone walks nowhere";
    map->Update(0.016f);
    EXPECT_EQ(MapCell(7, 6), actor->GetReportCell());
    EXPECT_FALSE(map->GetClickMarker()->isVisible());
    Send(1, map, GameMapManager::GetInstance()->CellToPoint(MapCell(8, 2)));
    map->Update(0.016f);
    EXPECT_EQ(MapCell(8, 2), actor->GetReportCell());
    Send(2, map, GameMapManager::GetInstance()->CellToPoint(MapCell(8, 5)));
    EXPECT_EQ(MapCell(8, 5), actor->GetReportCell());
    EXPECT_EQ(nullptr, map->GetMapEvent().GetPressedLayer());
    actor->GoToPortal(41);
    ASSERT_NE(nullptr, actor->GetInspectBundle());
    map->Update(0.016f);
    EXPECT_NE(nullptr, actor->GetInspectBundle()) << "a released finger is not followed";

    // A tap drops the pending visit.
    Tap(map, MapCell(5, 7));
    EXPECT_EQ(MapCell(5, 7), actor->GetReportCell());
    EXPECT_EQ(nullptr, actor->GetInspectBundle());
}
