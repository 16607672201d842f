// The map manager: nothing before a scene, the conversions of the scene's map data (each axis
// clamped on its own, centres in unsigned integers), the z order, the nudged and freed cell with a
// fixed clock, one background load per armature name, and releases that purge only what they own.
#include <gtest/gtest.h>

#include "EMArmatureDataManager.h"
#include "EMClock.h"
#include "GameRandom.h"
#include "MapConfig.h"
#include "MapGridLayer.h"
#include "PortalEffect.h"
#include "WorldFixture.h"

using mapworld::MapFile;
using mapworld::WorldFixture;

namespace {

// Adds nothing to its base. The base's TearDown destroys the map manager after each test, so the
// next one starts without a scene and with no leftover portals or loading step.
struct MapManagerTest : WorldFixture
{
};

// Counts the completions that reach the manager.
struct CountingMaps : GameMapManager
{
    void OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float progress) override
    {
        // Counted before the base class decides whether to keep the answer, so an answer the
        // manager drops still raises the number.
        ++answers;
        GameMapManager::OnArmatureLoaded(path, key, sheets, progress);
    }
    int answers = 0;
};

} // namespace

// No map is entered here, on purpose: the conversions return zeros, while the calls that change
// their argument in place leave it as it was.
TEST_F(MapManagerTest, BeforeASceneEveryConversionGivesZerosAndBuildsNothing)
{
    GameMapManager* maps = GameMapManager::GetInstance();
    const MapCell cell = maps->PointToCell(ember::EMCoord(500, 300));
    EXPECT_EQ(MapCell(0, 0), cell);
    const ember::EMCoord centre = maps->CellToPoint(MapCell(4, 5));
    EXPECT_EQ(0.0f, centre.x);
    EXPECT_EQ(0.0f, centre.y);
    EXPECT_EQ(0, maps->GetZOrder(ember::EMCoord(10, 10)));
    ember::EMCoord point(-40, 9000);
    maps->ClampToMap(point);
    EXPECT_EQ(-40.0f, point.x);
    EXPECT_EQ(9000.0f, point.y);
    MapCell free(3, 4);
    maps->FindFreeCell(free, 0);
    EXPECT_EQ(MapCell(3, 4), free);
    // Asked after all the conversions, so it also shows that none of them created the scene on
    // demand.
    EXPECT_FALSE(maps->HasMapScene());
    EXPECT_EQ(100, maps->GetRemainingLoad());
}

TEST_F(MapManagerTest, ConversionsFollowTheScenesCells)
{
    struct Case { int cellW, cellH; MapCell cell; float cx, cy; ember::EMCoord point; MapCell in; };
    // Each row gives a cell with its expected centre, then a point with the cell it must fall in.
    // Cell (2, 3) has its centre at 2 * 64 + 32 = 160 and 3 * 32 + 16 = 112. Point (-10, 40)
    // clamps x to column 0 while y still gives 40 / 32 = row 1. With 65 x 33 cells the halves are
    // 32 and 16, x 64.99 is still column 0 and y 33 is already row 1.
    const Case cases[] = {
        { 64, 32, MapCell(2, 3), 160, 112, ember::EMCoord(160.9f, 112.0f), MapCell(2, 3) },
        { 64, 32, MapCell(0, 0), 32, 16, ember::EMCoord(-10, 40), MapCell(0, 1) },
        { 64, 32, MapCell(1, 0), 96, 16, ember::EMCoord(-10, -10), MapCell(0, 0) },
        { 64, 32, MapCell(0, 0), 32, 16, ember::EMCoord(200, -0.5f), MapCell(3, 0) },
        // Odd sizes: the halves are truncated.
        { 65, 33, MapCell(0, 0), 32, 16, ember::EMCoord(64.99f, 33), MapCell(0, 1) },
    };
    GameMapManager* maps = GameMapManager::GetInstance();
    // A stand-in geometry is ignored once the scene exists.
    maps->SetMapGeometry(100, 100, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cellW) + "x" + std::to_string(c.cellH));
        // Each row enters a new map in the same scene, so a cell size kept from the previous row
        // would show up as a wrong centre.
        ASSERT_NE(nullptr, EnterMap(MapFile(640, 320, c.cellW, c.cellH, 10, 10)));
        const ember::EMCoord centre = maps->CellToPoint(c.cell);
        EXPECT_EQ(c.cx, centre.x);
        EXPECT_EQ(c.cy, centre.y);
        EXPECT_EQ(c.in, maps->PointToCell(c.point));
    }
}

TEST_F(MapManagerTest, ZOrderAndClampUseTheMapSize)
{
    ASSERT_NE(nullptr, EnterMap(MapFile(640, 320, 64, 32, 10, 10)));
    GameMapManager* maps = GameMapManager::GetInstance();
    struct Case { float y; int z; };
    // The order is the map height minus y with its fraction dropped: 100.5 gives 320 - 100 = 220,
    // and -0.5 counts as 0. It is not clamped, so a point above the map goes negative: 320 - 400 =
    // -80.
    for (const Case& c : { Case{ 0, 320 }, Case{ 100.5f, 220 }, Case{ -0.5f, 320 }, Case{ 320, 0 }, Case{ 400, -80 } }) {
        EXPECT_EQ(c.z, maps->GetZOrder(ember::EMCoord(5, c.y))) << c.y;
    }
    // Clamping stops at the centres of the corner cells, not at the map's edges: the low end is
    // (32, 16), and the high end is the centre of cell (9, 9), which is (608, 304).
    ember::EMCoord low(-50, -50);
    maps->ClampToMap(low);
    EXPECT_EQ(32.0f, low.x);
    EXPECT_EQ(16.0f, low.y);
    ember::EMCoord high(5000, 5000);
    maps->ClampToMap(high);
    EXPECT_EQ(9 * 64 + 32.0f, high.x);
    EXPECT_EQ(9 * 32 + 16.0f, high.y);
}

TEST_F(MapManagerTest, PickCellNearMovesByAtMostOneAndAlikeWithinASecond)
{
    ASSERT_NE(nullptr, EnterMap(MapFile(640, 320, 64, 32, 10, 10)));
    GameMapManager* maps = GameMapManager::GetInstance();
    // The expected offsets: the generator seeded with the clock's whole seconds.
    GameRandom::Seed(static_cast<uint32_t>(shelltest::g_now.tv_sec));
    // Next() % 3 is 0, 1 or 2, so the offset is 1, 0 or -1. The column is drawn before the row;
    // swapping these two lines would expect the wrong cell.
    const int dx = 1 - static_cast<int>(GameRandom::Next() % 3);
    const int dy = 1 - static_cast<int>(GameRandom::Next() % 3);
    MapCell first(5, 5);
    maps->PickCellNear(first);
    EXPECT_EQ(MapCell(5 + dx, 5 + dy), first);
    // Only the microseconds move, so the seed is the same and the second pick must repeat the
    // first, although the generator has been used in between.
    shelltest::g_now.tv_usec = 900000;
    MapCell second(5, 5);
    maps->PickCellNear(second);
    EXPECT_EQ(first, second) << "the same second, the same offsets";
    // At the edge the cell type clamps at 0.
    for (long s = 0; s < 12; ++s) {
        shelltest::g_now.tv_sec = 2000 + s;
        MapCell corner(0, 0);
        maps->PickCellNear(corner);
        // An upper bound is enough here: a 0 moved by -1 that wrapped round to a huge value would
        // exceed 1.
        EXPECT_LE(corner.x, 1);
        EXPECT_LE(corner.y, 1);
    }
}

TEST_F(MapManagerTest, PickCellNearEndsOnAFreeCell)
{
    // Column 5 is blocked in rows 4 to 6: a nudge into it walks on to a free row.
    std::string masks;
    // The masks run row by row, so i % 10 is the column and i / 10 the row. The zeros fill columns
    // 4 to 6 of rows 4 to 6, so any nudge of (5, 5) by at most one lands on a blocked cell and the
    // search for a free one has to run.
    for (int i = 0; i < 100; ++i) {
        const int x = i % 10, y = i / 10;
        masks += (i ? "," : "") + std::string(x >= 4 && x <= 6 && y >= 4 && y <= 6 ? "0" : "9");
    }
    ASSERT_NE(nullptr, EnterMap(MapFile(640, 320, 64, 32, 10, 10, masks)));
    GameMapManager* maps = GameMapManager::GetInstance();
    MapScene* scene = maps->GetMapScene();
    for (long s = 0; s < 6; ++s) {
        shelltest::g_now.tv_sec = 3000 + s;
        MapCell cell(5, 5);
        maps->PickCellNear(cell);
        EXPECT_FALSE(scene->IsCellMasked(cell, 0)) << cell.x << "," << cell.y;
        // Only the column is bounded, because the search may leave the block by changing the row.
        EXPECT_LE(std::abs(cell.x - 5), 1);
    }
}

TEST_F(MapManagerTest, OneLoadPerNameUnloadedUntilItEnds)
{
    PutExport("portal");
    CountingMaps maps;
    // An empty name is refused outright and leaves no entry behind.
    maps.LoadArmatureAsync("");
    EXPECT_FALSE(maps.IsArmatureRequested(""));
    maps.LoadArmatureAsync("portal.ExportJson");
    maps.LoadArmatureAsync("portal.ExportJson");
    EXPECT_TRUE(maps.IsArmatureRequested("portal.ExportJson"));
    EXPECT_FALSE(maps.IsArmatureLoaded("portal.ExportJson"));
    EXPECT_EQ(0, maps.answers) << "a second request for the name asks the loader nothing";
    ASSERT_TRUE(DrainArmatureLoader());
    EXPECT_EQ(1, maps.answers);
    EXPECT_TRUE(maps.IsArmatureLoaded("portal.ExportJson"));
    EXPECT_FALSE(maps.IsArmatureLoaded("other.ExportJson"));
    EXPECT_FALSE(maps.IsArmatureLoaded(""));
    // An answer for a name never asked for is dropped.
    maps.OnArmatureLoaded("x.ExportJson", "x.ExportJson", { { "x.plist", "x.png" } }, 1.0f);
    // The direct call above also passes through the counting override, which is why the number of
    // answers is checked before it.
    EXPECT_FALSE(maps.IsArmatureRequested("x.ExportJson"));
    ember::extension::EMArmatureDataManager* data = ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    EXPECT_NE(nullptr, data->getArmatureData("portal"));

    // The release forgets the file, its frames and the textures only the cache still holds.
    PutMarker();
    // Without this check the last expectation could pass simply because the marker never reached
    // the cache.
    ASSERT_TRUE(MarkerCached());
    maps.ReleaseResources();
    EXPECT_FALSE(maps.IsArmatureRequested("portal.ExportJson"));
    EXPECT_EQ(nullptr, data->getArmatureData("portal"));
    EXPECT_FALSE(MarkerCached());
}

// The counterpart of the release above: with no armature requested and no portal created, neither
// call may touch the shared texture cache, where the marker belongs to nobody in the manager.
TEST_F(MapManagerTest, ReleasingNothingPurgesNothing)
{
    GameMapManager* maps = GameMapManager::GetInstance();
    PutMarker();
    maps->ReleaseResources();
    EXPECT_TRUE(MarkerCached());
    maps->RemoveAllPortals();
    EXPECT_TRUE(MarkerCached());
}

TEST_F(MapManagerTest, LoadingStepsAndTheFrameUpdate)
{
    MapScene* scene = EnterMap(MapFile(640, 320, 64, 32, 10, 10));
    ASSERT_NE(nullptr, scene);
    GameMapManager* maps = GameMapManager::GetInstance();
    maps->SetLoadingStep(35);
    // What remains is 100 minus the step, here 100 - 35 = 65; clearing the step brings back the
    // full 100.
    EXPECT_EQ(65, maps->GetRemainingLoad());
    maps->ClearLoadingStep();
    EXPECT_EQ(100, maps->GetRemainingLoad());
    // Id 0 creates nothing and adds nothing to the list, unlike an unknown id that is not 0, which
    // still gives a portal.
    EXPECT_EQ(nullptr, maps->CreatePortalEffect(0));
    EXPECT_TRUE(maps->GetPortalEffects().empty());
    maps->Update(0.5f);
    // The map moves: a layer at the default ratio stays in place in it, one at (0.5, 1) trails
    // half the horizontal move and none of the vertical one.
    auto* grid = dynamic_cast<ParallaxLayer*>(scene->GetLayer(5));
    auto* battle = dynamic_cast<ember::EMNode*>(scene->GetLayer(4));
    ASSERT_NE(nullptr, grid);
    ASSERT_NE(nullptr, battle);
    grid->SetParallaxRatio(ember::EMCoord(0.5f, 1.0f));
    scene->FocusOn(ember::EMCoord(600, 250));
    // The visit has to come between the focus change and the reads below, which compare the
    // layers' positions with the moved parent.
    scene->visit();
    const ember::EMCoord p = grid->getParent()->getPosition();
    // Were the parent still at 0, the expected half would be 0 too and the ratio would go
    // untested. With the parent at -100, for instance, the grid must stand at +50 inside it, a net
    // move of -50.
    ASSERT_NE(0.0f, p.x);
    EXPECT_FLOAT_EQ(-p.x / 2, grid->getPositionX());
    EXPECT_FLOAT_EQ(0.0f, grid->getPositionY());
    EXPECT_FLOAT_EQ(0.0f, battle->getPositionX());
    EXPECT_FLOAT_EQ(0.0f, battle->getPositionY());
}

TEST_F(MapManagerTest, PortalsShowTheirArmatureOnceItsFileHasLoaded)
{
    ASSERT_NE(nullptr, EnterMap(MapFile(640, 320, 64, 32, 10, 10)));
    Put("map_portal.xml", "<r><p portal_id=\"41\" map_id=\"1\" map_x=\"1\" map_y=\"1\" type=\"0\" data_file=\"portal.ExportJson\"/>"
                          "</r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    PutExport("portal");
    GameMapManager* maps = GameMapManager::GetInstance();
    PortalEffect* shown = maps->CreatePortalEffect(41);
    // The table refuses an empty data file: a portal without a record stands for one.
    PortalEffect* unknown = maps->CreatePortalEffect(99);
    ASSERT_TRUE(shown && unknown);
    EXPECT_EQ(2u, maps->GetPortalEffects().size());
    // The portal without a record reports id 0 rather than 99, yet it is listed like the other.
    EXPECT_EQ(0u, unknown->GetPortalId());
    EXPECT_EQ(-100, shown->getZOrder());
    EXPECT_EQ(0.5f, shown->getAnchorPoint().x);
    EXPECT_TRUE(maps->IsArmatureRequested("portal.ExportJson")) << "asked with the whole file name";
    EXPECT_EQ(nullptr, unknown->GetPortal());
    // Only the last extension is cut: a name without a dot stays whole, and a.b.ExportJson keeps
    // its inner dot.
    EXPECT_EQ("gate", PortalEffect::ArmatureName("gate"));
    EXPECT_EQ("a.b", PortalEffect::ArmatureName("a.b.ExportJson"));
    shown->PlaceOnCell();
    // Cell (1, 1) has its centre at 64 + 32 = 96 and 32 + 16 = 48.
    EXPECT_EQ(96.0f, shown->getPosition().x);
    EXPECT_EQ(48.0f, shown->getPosition().y);

    // This update must come before the loader is drained, as it covers the frame in which the file
    // was asked for but has not arrived.
    maps->Update(0);
    EXPECT_EQ(nullptr, shown->GetArmature()) << "not loaded yet: tried again next frame";
    ASSERT_TRUE(DrainArmatureLoader());
    maps->Update(0);
    ASSERT_NE(nullptr, shown->GetArmature());
    EXPECT_EQ("portal", shown->GetArmature()->getName());
    EXPECT_EQ(shown, shown->GetArmature()->getParent());
    EXPECT_TRUE(shown->GetArmature()->IsTouchEnabled());
    EXPECT_EQ(nullptr, unknown->GetArmature());
    TargetedTouchArmature* armature = shown->GetArmature();
    maps->Update(0);
    // The same pointer after another update shows that the armature is not built again each frame.
    EXPECT_EQ(armature, shown->GetArmature()) << "kept once shown";

    // The pointers taken above are raw and the test retains none of them, so they are not used
    // past this call.
    maps->RemoveAllPortals();
    EXPECT_TRUE(maps->GetPortalEffects().empty());
}
