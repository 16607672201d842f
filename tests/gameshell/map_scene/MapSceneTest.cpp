// The map scenes: the map data file and its validity, the cache of parsed files, scale, focus and
// cell geometry, the tile and grid layers a file configures, the free-cell walk, and the map
// scene's screens on "enter_map" and "replace_map".
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "../scenes/SceneFixture.h"
#include "BattleLayer.h"
#include "CutScene.h"
#include "EntranceScene.h"
#include "GameController.h"
#include "LoadingScene.h"
#include "DynamicLayer.h"
#include "MapScene.h"
#include "NewbieGuideManager.h"

using namespace shelltest;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIController;

namespace {

std::string MapFile(int w, int h, const std::string& extra = "", int cellW = 45, int cellH = 40, int cols = 4, int rows = 6)
{
    return "{\"MapW\":" + std::to_string(w) + ",\"MapH\":" + std::to_string(h) + ",\"CellW\":" + std::to_string(cellW) +
           ",\"CellH\":" + std::to_string(cellH) + ",\"CellX\":" + std::to_string(cols) + ",\"CellY\":" +
           std::to_string(rows) + ",\"PuzzleW\":256,\"PuzzleH\":256,\"Fmt\":\"png\",\"Prefix\":\"town\"" + extra + "}";
}

// A UI 960 x 640 at scale 0.5 (a frame of 480 x 320): the map's drawn height is 320.
struct MapSceneTest : SceneFixture
{
    MapSceneTest() : SceneFixture(480, 320) {}

    MapScene* RunMap()
    {
        MapScene* map = MapScene::create();
        EXPECT_NE(nullptr, map);
        ember::EMDirector::sharedDirector()->runWithScene(map);
        Frame();
        return map;
    }

    // Enters map id (type 0) from its file and waits for the file to be applied.
    void Enter(BaseMapScene* map, int id, int type = 0)
    {
        BWBundle* bundle = MapBundle(id, type);
        map->EnterMap(bundle);
        bundle->release();
        ASSERT_TRUE(PumpUntil([&] { return map->GetMapEvent().GetLoadedCount() + map->GetMapEvent().GetFailedCount() >= loads + 1; }));
        ++loads;
    }

    int loads = 0;
};

} // namespace

TEST(MapDataTest, AValidFileHasEightNonZeroIntegersAndBothTexts)
{
    const std::string full = MapFile(960, 640);
    MapData data;
    ASSERT_TRUE(BaseMapScene::ParseMapData(full.c_str(), data));
    EXPECT_EQ(960u, data.MapW);
    EXPECT_EQ(6u, data.CellY);
    EXPECT_EQ("town", data.Prefix);
    for (const char* key : { "MapW", "MapH", "CellW", "CellH", "CellX", "CellY", "PuzzleW", "PuzzleH" }) {
        std::string text = full;
        const size_t at = text.find(std::string("\"") + key + "\":");
        ASSERT_NE(std::string::npos, at) << key;
        text.replace(at, std::strlen(key) + 3, std::string("\"") + key + "\":0,\"x" + key + "\":");
        MapData kept;
        kept.MapW = 7;
        EXPECT_FALSE(BaseMapScene::ParseMapData(text.c_str(), kept)) << key;
        EXPECT_EQ(7u, kept.MapW) << key;
    }
    for (const char* broken : { "{\"Fmt\":\"\"}", "[1,2]", "not json", "{\"MapW\":", "" }) {
        EXPECT_FALSE(BaseMapScene::ParseMapData(broken, data)) << broken;
    }
    EXPECT_FALSE(BaseMapScene::ParseMapData(nullptr, data));
    // A grid past any drawn map is refused before its cells are made.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(BaseMapScene::ParseMapData(MapFile(960, 640, "", 45, 40, 65535, 65535).c_str(), data));
    testing::internal::GetCapturedStdout();
    // Layer records: defaults, at most three read; masks in order, non-integers in no set.
    const std::string layered = MapFile(960, 640,
                                        ",\"Layers\":[{\"cn\":2,\"rn\":3,\"rx\":0.5},{},{\"k\":\"z\"},{\"cn\":9}],"
                                        "\"Masks\":[0,1,2,3,-1,\"x\"]");
    ASSERT_TRUE(BaseMapScene::ParseMapData(layered.c_str(), data));
    EXPECT_EQ(2, data.layers[0].cn);
    EXPECT_EQ(0.5f, data.layers[0].rx);
    EXPECT_EQ(1.0f, data.layers[0].ry);
    EXPECT_EQ("u", data.layers[1].k);
    EXPECT_EQ("z", data.layers[2].k);
    EXPECT_EQ((std::vector<int32_t>{ 0, 1, 2, 3, -1, -1 }), data.masks);
}

TEST_F(MapSceneTest, TheMapFillsTheUIHeightAndFocusStopsAtBothEdges)
{
    PutMaps("<m map_id=\"1\" data_file=\"a.json\"/><m map_id=\"2\" data_file=\"b.json\"/>");
    Put("a.json", MapFile(960, 640));
    Put("b.json", MapFile(1920, 640));
    MapScene* map = RunMap();
    Enter(map, 1);
    EXPECT_EQ(0.5f, map->GetMapScale());
    EXPECT_EQ(960.0f, map->GetColorLayer()->getContentSize().width);
    EXPECT_EQ(640.0f, map->GetColorLayer()->getContentSize().height);
    EXPECT_EQ(0.5f, map->GetColorLayer()->getScale());
    EXPECT_EQ(22.0f, map->CellToPoint(MapCell{ 0, 0 }).x);
    EXPECT_EQ(20.0f, map->CellToPoint(MapCell{ 0, 0 }).y);

    Enter(map, 2);
    struct Case { float x; float focus; };
    // W = 480, s x MapW = 960.
    const Case cases[] = { { 0, 0 }, { 100, 0 }, { 960, -240 }, { 1700, -480 }, { 1920, -480 } };
    for (const Case& c : cases) {
        EXPECT_EQ(c.focus, map->GetFocusPosition(ember::EMCoord(c.x, 50)).x) << c.x;
    }
    map->FocusOn(ember::EMCoord(960, 0));
    EXPECT_EQ(-240.0f, map->GetColorLayer()->getPosition().x);
}

TEST_F(MapSceneTest, OneLayerElementLeavesTheOtherTileLayersClearedAndParallaxWaitsForAMove)
{
    PutMaps("<m map_id=\"1\" data_file=\"a.json\"/>");
    Put("a.json", MapFile(960, 640, ",\"Layers\":[{\"cn\":2,\"rn\":3,\"sc\":1,\"ec\":2,\"k\":\"g\",\"rx\":0.5,\"ry\":0.5}]"));
    MapScene* map = RunMap();
    Enter(map, 1);
    auto* tiles0 = dynamic_cast<MapDynamicLayer*>(map->GetLayer(0));
    auto* tiles1 = dynamic_cast<MapDynamicLayer*>(map->GetLayer(1));
    auto* tiles2 = dynamic_cast<MapDynamicLayer*>(map->GetLayer(2));
    ASSERT_TRUE(tiles0 && tiles1 && tiles2);
    EXPECT_TRUE(tiles0->GetLayerData().IsValid());
    EXPECT_EQ(3u, tiles0->GetLayerData().rows);
    EXPECT_EQ("g", tiles0->GetLayerData().key);
    EXPECT_EQ("town", tiles0->GetLayerData().prefix);
    for (MapDynamicLayer* cleared : { tiles1, tiles2 }) {
        EXPECT_FALSE(cleared->GetLayerData().IsValid());
        EXPECT_TRUE(cleared->GetLoadedTiles().empty());
        EXPECT_EQ(1.0f, cleared->GetParallaxRatio().x);
    }
    EXPECT_EQ(nullptr, map->GetLayer(6));
    EXPECT_EQ(nullptr, map->GetLayer(-1));
    // Layer z orders inside the colour layer.
    const int zs[] = { 30, 40, 80, 60, 70, 50 };
    for (int i = 0; i < 6; ++i) {
        auto* layer = dynamic_cast<ember::EMNode*>(map->GetLayer(i));
        ASSERT_NE(nullptr, layer) << i;
        EXPECT_EQ(zs[i], layer->getZOrder()) << i;
        EXPECT_EQ(map->GetColorLayer(), layer->getParent()) << i;
    }
    // The half-speed layer moves half the map's way once the map has moved.
    Frame();
    map->GetColorLayer()->setPosition(ember::EMCoord(-100, 0));
    EXPECT_EQ(0.0f, tiles0->getPosition().x);
    Frame();
    EXPECT_EQ(50.0f, tiles0->getPosition().x);
    EXPECT_EQ(0.0f, tiles1->getPosition().x);
}

TEST_F(MapSceneTest, SevenFilesLeaveSixCachedTheSmallestNameOfTheFirstSixGone)
{
    std::string rows;
    const char* files[] = { "m3.json", "m1.json", "m6.json", "m2.json", "m5.json", "m4.json", "m7.json" };
    for (int i = 0; i < 7; ++i) {
        rows += "<m map_id=\"" + std::to_string(i + 1) + "\" data_file=\"" + files[i] + "\"/>";
        Put(files[i], MapFile(960, 640));
    }
    PutMaps(rows);
    StepRecorder recorder;
    recorder.Listen();
    MapScene* map = RunMap();
    for (int i = 0; i < 7; ++i) {
        Enter(map, i + 1);
    }
    EXPECT_EQ(6u, map->GetCacheSize());
    EXPECT_FALSE(map->IsCached("m1.json"));
    EXPECT_TRUE(map->IsCached("m7.json"));
    EXPECT_TRUE(map->IsCached("m2.json"));
    // A cached file is applied at once; the map already shown only reruns the map event. The centre
    // delivers one datum of a name per frame: the earlier loads' steps go first.
    for (int i = 0; i < 80; ++i) {
        Frame(0);
    }
    recorder.steps.clear();
    BWBundle* again = MapBundle(3, 0);
    map->EnterMap(again);
    again->release();
    for (int i = 0; i < 8; ++i) {
        Frame(0);
    }
    // No portals on these maps: no 45.
    EXPECT_EQ((std::vector<int>{ 10, 25, 35, 50, 100 }), recorder.steps);
    recorder.steps.clear();
    again = MapBundle(3, 0);
    map->EnterMap(again);
    again->release();
    for (int i = 0; i < 8; ++i) {
        Frame(0);
    }
    EXPECT_EQ((std::vector<int>{ 35, 50, 100 }), recorder.steps);
}

TEST_F(MapSceneTest, MasksAndTheFreeCellWalkStayInsideTheColumn)
{
    PutMaps("<m map_id=\"1\" data_file=\"a.json\"/><m map_id=\"2\" data_file=\"b.json\"/>");
    // 1 column, 6 rows: rows 0, 1 and 5 masked (set 0), row 2 value 3, row 3 value -1, row 4 set 1.
    Put("a.json", MapFile(960, 640, ",\"Masks\":[0,0,3,-1,1,0]", 45, 40, 1, 6));
    Put("b.json", MapFile(960, 640, ",\"Masks\":[0,0,0,0]", 45, 40, 1, 4));
    MapScene* map = RunMap();
    Enter(map, 1);
    EXPECT_TRUE(map->IsCellMasked(MapCell{ 0, 0 }, 0));
    EXPECT_FALSE(map->IsCellMasked(MapCell{ 0, 2 }, 0));
    EXPECT_FALSE(map->IsCellMasked(MapCell{ 0, 3 }, 0));
    EXPECT_TRUE(map->IsCellMasked(MapCell{ 0, 4 }, 1));
    EXPECT_FALSE(map->IsCellMasked(MapCell{ 0, 4 }, 3));
    // Clamped into the grid.
    EXPECT_TRUE(map->IsCellMasked(MapCell{ 9, 99 }, 0));
    struct Case { int y; bool away; int found; };
    const Case cases[] = {
        { 0, true, 2 },  // from the edge, turned at once
        { 0, false, 2 },
        { 1, true, 2 },
        { 5, true, 4 },  // row 4 is set 1, free for the walk
        { 5, false, 4 },
        { 3, true, 3 },  // already free
    };
    for (const Case& c : cases) {
        MapCell cell{ 0, c.y };
        map->FindFreeCell(cell, c.away);
        EXPECT_EQ(c.found, cell.y) << c.y << " " << c.away;
        EXPECT_EQ(0, cell.x);
    }
    // A column wholly in set 0: the walk gives up where it began.
    Enter(map, 2);
    for (int y : { 0, 1, 3 }) {
        MapCell cell{ 0, y };
        map->FindFreeCell(cell, true);
        EXPECT_EQ(y, cell.y);
    }
    EXPECT_EQ(ember::EMCoord(22, 20).x, map->ClampToMap(ember::EMCoord(-5, -5)).x);
    EXPECT_EQ(140.0f, map->ClampToMap(ember::EMCoord(500, 900)).y);
}

TEST_F(MapSceneTest, AFileThatFailsRestartsTheGameAndKeepsThePreviousMap)
{
    PutMaps("<m map_id=\"1\" data_file=\"a.json\"/><m map_id=\"2\" data_file=\"bad.json\"/>");
    Put("a.json", MapFile(960, 640));
    Put("bad.json", "{\"MapW\":960");
    MapScene* map = RunMap();
    // Uncovered, as once the map shows: the restart fades in first (under a black mask it is at once).
    map->GetMaskLayer()->setOpacity(0);
    Enter(map, 1);
    testing::internal::CaptureStdout();
    Enter(map, 2);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("bad.json")) << log;
    EXPECT_EQ(1, map->GetMapEvent().GetFailedCount());
    EXPECT_EQ(960u, map->GetMapWidth());
    EXPECT_EQ("bad.json", map->GetCurrentMapFile());
    EXPECT_TRUE(map->GetMaskLayer()->IsFading());
    Frames(0.5f);
    EXPECT_NE(nullptr, dynamic_cast<EntranceScene*>(Running()));
}

TEST_F(MapSceneTest, ReplaceMapKeepsTheBattleScreenEnterMapClosesItAndNeitherClosesTheResidentFour)
{
    // Plain screens under the six names: only their opening and closing matter here.
    GameControllerManager::DestroyInstance();
    for (const char* name : { "Battle", "Main", "Broadcast", "Toast", "Communicate", "MessageBox" }) {
        const std::string window = std::string(name) + "Wnd";
        RegisterScreen<GameController>(window.c_str(), (std::string(name) + ".xml").c_str());
    }
    MapScene* map = RunMap();
    // Uncovered, as once the map shows: a fade-in of an opaque mask is refused.
    map->GetMaskLayer()->setOpacity(0);
    GameControllerManager* screens = GameControllerManager::GetInstance();
    const char* all[] = { "BattleWnd", "MainWnd", "BroadcastWnd", "ToastWnd", "CommunicateWnd", "MessageBoxWnd" };
    struct Case { const char* name; bool battleOpen; };
    const Case cases[] = { { "replace_map", true }, { "enter_map", false } };
    for (const Case& c : cases) {
        for (const char* name : all) {
            ASSERT_TRUE(screens->OpenController(name, nullptr) || screens->GetController(name)->IsActive()) << name;
        }
        ASSERT_TRUE(PumpUntil(0.02f, [&] {
            for (const char* name : all) {
                if (!screens->GetController(name)->IsOpened()) {
                    return false;
                }
            }
            return true;
        }));
        PostWith(c.name, MapBundle(1, 0));
        Frame(0);
        auto open = [&](const char* name) {
            BWUIController* screen = screens->GetController(name);
            return screen->IsOpened() && !screen->IsClosing();
        };
        EXPECT_EQ(c.battleOpen, open("BattleWnd")) << c.name;
        EXPECT_FALSE(open("MainWnd")) << c.name;
        for (const char* kept : { "BroadcastWnd", "ToastWnd", "CommunicateWnd", "MessageBoxWnd" }) {
            EXPECT_TRUE(open(kept)) << c.name << " " << kept;
        }
        EXPECT_EQ(std::string(c.name) == "replace_map", map->IsReplacing());
        EXPECT_TRUE(map->GetMaskLayer()->IsFading());
        if (std::string(c.name) == "replace_map") {
            // Black: the map reloads in place; its success clears the replacing flag.
            Frames(0.4f);
            EXPECT_EQ(map, Running());
            Post("on_map_load_success");
            Frame(0);
            EXPECT_FALSE(map->IsReplacing());
            Frames(0.4f);
        }
    }
    // "enter_map" goes through a loading scene.
    Frames(0.5f);
    EXPECT_NE(nullptr, dynamic_cast<LoadingScene*>(Running()));
}

TEST_F(MapSceneTest, AMapSceneThatIsNotRunningHearsNothingAndEachMapTypeOpensItsScreen)
{
    MapScene* idle = MapScene::create();
    ASSERT_NE(nullptr, idle);
    idle->retain();
    RunMap();
    PostWith("enter_map", MapBundle(1, 0));
    Frame(0);
    EXPECT_FALSE(idle->GetMaskLayer()->IsFading());
    idle->release();
    struct Case { int type; const char* window; };
    const Case cases[] = { { 0, "MainWnd" }, { 1, "MainWnd" }, { 2, "CT_CONTROLLER_TYPE_MAX" }, { 3, "BattleWnd" } };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.window, kControllerTypeNames[MapScene::ScreenOfMapType(c.type)]) << c.type;
    }
    EXPECT_EQ(73, MapScene::ScreenOfMapType(7));
    // A cut scene is a map scene.
    CutScene* cut = CutScene::create();
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(4, cut->GetSceneType());
    EXPECT_NE(nullptr, dynamic_cast<BattleLayer*>(cut->GetLayer(4)));
}

TEST_F(MapSceneTest, TheWorldMapOpensOnceBehindTheCloudsAndClosesBackToTheMainScreen)
{
    MapScene* map = RunMap();
    // Uncovered, as once the map shows.
    map->GetMaskLayer()->setOpacity(0);
    WorldLayer* world = map->GetWorldLayer();
    ASSERT_NE(nullptr, world);
    EXPECT_FALSE(world->isVisible());
    EXPECT_EQ(MapScene::kWorldLayerZ, world->getZOrder());
    Post("open_world_map");
    Frame(0);
    EXPECT_TRUE(map->IsWorldMapOpening());
    EXPECT_EQ(2, map->GetMaskLayer()->GetLastMode());
    EXPECT_EQ(0.8f, map->GetMaskLayer()->GetLastDuration());
    // A second ask during the fade is ignored.
    Post("open_world_map");
    Frame(0);
    Frames(0.9f);
    EXPECT_FALSE(map->IsWorldMapOpening());
    ASSERT_GE(world->GetRequested().size(), 2u);
    EXPECT_EQ("wm_bkg.jpg", world->GetRequested()[0]);
    EXPECT_TRUE(world->isVisible());
    EXPECT_TRUE(world->IsTouchOn());
    Post("on_world_texture_loaded");
    Frame(0);
    Frames(0.9f);
    Post("close_world_map");
    Frame(0);
    Frames(0.9f);
    EXPECT_TRUE(world->GetRegions().empty());
    EXPECT_EQ(0u, world->getChildrenCount());
    EXPECT_FALSE(world->isVisible());
    EXPECT_FALSE(world->IsTouchOn());
    // The reopened main screen's notice fades out after half a second.
    BWBundle* opened = BWBundle::CreateRetained();
    opened->PutString("open_type", "close_world_map");
    PostWith("on_main_controller_opened", opened);
    Frame(0);
    EXPECT_EQ(0.5f, map->GetMaskLayer()->GetLastDelay());
    EXPECT_EQ(0.8f, map->GetMaskLayer()->GetLastDuration());
}

TEST_F(MapSceneTest, TheMaskClearingAfterAMapChangeTellsTheMapType)
{
    PutMaps("<m map_id=\"1\" data_file=\"a.json\"/>");
    Put("a.json", MapFile(960, 640));
    struct Ear : ember::brightwork::BWObserver
    {
        std::vector<int> types;
        void OnNotification(const char*, ember::EMObject* data) override
        {
            types.push_back(static_cast<BWBundle*>(data)->GetInt32("bundle_key_map_type"));
        }
    } ear;
    ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&ear, "on_enter_map");
    MapScene* map = RunMap();
    Enter(map, 1, 3);
    EXPECT_EQ(3, map->GetMapType());
    Post("on_waiting_controller_opened");
    Frame(0);
    Frames(0.4f);
    Frame(0);
    EXPECT_EQ(std::vector<int>{ 3 }, ear.types);
    EXPECT_TRUE(NewbieGuideManager::GetInstance()->IsInBattleMap());
    ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&ear);
}

// The scene's half-white colour layer lies under the map's picture layers: where their opaque tiles
// fill the window its quad is not drawn (the same pixels, one full-screen blend fewer); a map
// whose tiles leave a strip bare draws it, and the strip shows it over the clear colour.
TEST_F(MapSceneTest, TheColourLayersQuadIsDrawnOnlyWhereNoOpaqueTileHidesIt)
{
    PutMaps("<m map_id=\"1\" data_file=\"a.json\"/><m map_id=\"2\" data_file=\"b.json\"/>");
    // 960 x 640 at scale 0.5: tiles of 256, four columns and three rows cover it, two rows do not.
    Put("a.json", MapFile(960, 640, ",\"Layers\":[{\"cn\":4,\"rn\":3,\"sc\":0,\"ec\":3,\"sr\":0,\"er\":2,\"k\":\"u\"}]"));
    Put("b.json", MapFile(960, 640, ",\"Layers\":[{\"cn\":4,\"rn\":2,\"sc\":0,\"ec\":3,\"sr\":0,\"er\":1,\"k\":\"u\"}]"));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            PutPicture("town_u_" + std::to_string(row) + "_" + std::to_string(column) + ".png", 256, 256, 90);
        }
    }
    MapScene* map = RunMap();
    // A frame drawn by the director, read back from the headless surface; the scene's black
    // mask, which fades off a new map once its screens open, is put aside.
    auto shown = [&](float x, float y) {
        map->GetMaskLayer()->setVisible(false);
        Frame(0);
        glFinish();
        std::array<uint8_t, 4> p{};
        glReadPixels(int(x), int(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    };
    auto* tiles = dynamic_cast<MapDynamicLayer*>(map->GetLayer(0));
    ASSERT_NE(nullptr, tiles);

    // The game's map manager steps the scene each frame; here the test does.
    auto loaded = [&](size_t count) {
        return PumpUntil([&] {
            map->Update(0);
            return tiles->GetLoadedTiles().size() == count;
        });
    };
    Enter(map, 1);
    ASSERT_TRUE(loaded(12));
    EXPECT_EQ((std::array<uint8_t, 4>{ 90, 90, 90, 255 }), shown(10, 310));
    EXPECT_TRUE(map->GetColorLayer()->isQuadCovered());

    // Two rows of 256 at scale 0.5 reach 256 of the window's 320: the top strip is the colour layer's.
    Enter(map, 2);
    ASSERT_TRUE(loaded(8));
    const std::array<uint8_t, 4> strip = shown(10, 300);
    EXPECT_FALSE(map->GetColorLayer()->isQuadCovered());
    EXPECT_NEAR(128, strip[0], 2) << "half-white over black";
    EXPECT_EQ((std::array<uint8_t, 4>{ 90, 90, 90, 255 }), shown(10, 100));
}
