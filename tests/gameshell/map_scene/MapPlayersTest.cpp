// Other players on the shown map: an entering player's view goes onto the map's character layer at
// its cell, and a walk heads for the nearest cell the walk mask leaves free, unless the player is
// there already or the walker is the leading actor. The map pushes are whole frames turned into
// their messages by the game's own message creator.
#include <gtest/gtest.h>

#include <memory>

#include "../../support/WireBodyBuilder.h"
#include "../scenes/SceneFixture.h"
#include "CNetMsg.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "GameMapManager.h"
#include "MapLayers.h"
#include "MapScene.h"
#include "NetMessageCreator.h"
#include "Player.h"

using namespace shelltest;
using testwire::Body;

namespace {

// 4 columns x 6 rows of 45 x 40 on a 960 x 640 map; column 2 is blocked in rows 0 and 1.
std::string MaskedMap()
{
    std::string masks;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 4; ++x) {
            masks += std::string(masks.empty() ? "" : ",") + (x == 2 && y < 2 ? "0" : "3");
        }
    }
    return "{\"MapW\":960,\"MapH\":640,\"CellW\":45,\"CellH\":40,\"CellX\":4,\"CellY\":6,\"PuzzleW\":256,"
           "\"PuzzleH\":256,\"Fmt\":\"png\",\"Prefix\":\"town\",\"Masks\":[" + masks + "]}";
}

std::vector<uint8_t> PlayerRecord(uint64_t id, const std::string& name, uint32_t x, uint32_t y, uint32_t view)
{
    return Body().U64(id).U32(0).Text(name, 32).U32(0).U32(x).U32(y).U32(0).U32(view).Zeros(28).U32(0).bytes;
}

struct MapPlayersTest : SceneFixture
{
    MapPlayersTest() : SceneFixture(480, 320) {}

    // The map manager's scene, running, with map 1 entered and the manager's geometry set to it.
    MapScene* EnterMaskedMap()
    {
        PutMaps("<m map_id=\"1\" data_file=\"a.json\"/>");
        Put("a.json", MaskedMap());
        MapScene* map = GameMapManager::GetInstance()->GetMapScene();
        EXPECT_NE(nullptr, map);
        ember::EMDirector::sharedDirector()->runWithScene(map);
        Frame();
        ember::brightwork::BWBundle* bundle = MapBundle(1, 0);
        map->EnterMap(bundle);
        bundle->release();
        EXPECT_TRUE(PumpUntil([&] { return map->GetMapEvent().GetLoadedCount() + map->GetMapEvent().GetFailedCount() >= 1; }));
        GameMapManager::GetInstance()->SetMapGeometry(960, 640, 45, 40);
        return map;
    }

    // Frames of the characters' own updates (the game's per-frame update is not running here).
    void Walk(float seconds)
    {
        const float dt = 1.0f / 60;
        for (float t = 0; t < seconds; t += dt) {
            CharacterManager::GetInstance()->Update(dt);
            Frame(dt);
        }
    }

    // One map push (type 1000), processed as the network layer's dispatch does.
    static void Push(const std::vector<uint8_t>& body)
    {
        std::vector<uint8_t> frame = Body().U32(1u | (uint32_t(8 + body.size()) << 16)).U32(1000).bytes;
        frame.insert(frame.end(), body.begin(), body.end());
        std::unique_ptr<CNetMsg> msg(NetMessageCreator::CreateNetMessage(frame.data(), uint32_t(frame.size())));
        ASSERT_NE(nullptr, msg);
        msg->Process();
    }
};

} // namespace

TEST_F(MapPlayersTest, AnEnteringPlayerStandsOnTheCharacterLayerAndWalksToAFreeCell)
{
    MapScene* map = EnterMaskedMap();
    auto* layer = dynamic_cast<MapInteractiveLayer*>(map->GetLayer(3));
    ASSERT_NE(nullptr, layer);
    GameMapManager* manager = GameMapManager::GetInstance();
    CharacterManager* characters = CharacterManager::GetInstance();
    Push(Body().U32(1004).Raw(PlayerRecord(99, "Rover", 1, 4, 7)).bytes);
    Player* player = characters->GetPlayer(99);
    ASSERT_NE(nullptr, player);
    ASSERT_NE(nullptr, player->GetView());
    EXPECT_EQ(layer, player->GetView()->getParent());
    EXPECT_TRUE(player->GetView()->getPosition().equals(manager->CellToPoint(MapCell(1, 4))));
    // A second entry of the same id re-places the registered player on its new cell, still once on
    // the layer.
    const size_t children = layer->getChildrenCount();
    Push(Body().U32(1004).Raw(PlayerRecord(99, "Rover", 3, 5, 7)).bytes);
    EXPECT_EQ(player, characters->GetPlayer(99));
    EXPECT_EQ(MapCell(3, 5), player->GetCell());
    EXPECT_EQ(children, layer->getChildrenCount());

    struct Case
    {
        const char* what;
        uint64_t id;
        MapCell target;
        bool walks;
        MapCell arrives;
    };
    const Case cases[] = {
        { "a blocked cell: the free one below it", 99, MapCell(2, 0), true, MapCell(2, 2) },
        { "the cell it stands on", 99, MapCell(2, 2), false, MapCell(2, 2) },
        { "a blocked cell whose free cell it stands on", 99, MapCell(2, 1), false, MapCell(2, 2) },
        { "a free cell", 99, MapCell(0, 5), true, MapCell(0, 5) },
        { "nobody with that id", 55, MapCell(0, 0), false, MapCell(0, 5) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Push(Body().U32(1007).U64(c.id).U32(0).U32(uint32_t(c.target.x)).U32(uint32_t(c.target.y)).bytes);
        EXPECT_EQ(c.walks, player->IsMoving());
        Walk(1.0f);
        EXPECT_FALSE(player->IsMoving());
        EXPECT_EQ(c.arrives, player->GetCell());
    }
}

TEST_F(MapPlayersTest, TheLeadingActorsOwnWalkIsNotRelayedToIt)
{
    EnterMaskedMap();
    std::vector<uint8_t> record = Body().U64(77).U64(78).Text("Hero", 32).Zeros(192 - 48).bytes;
    LeadingActor* actor = CharacterManager::GetInstance()->CreateLeadingActor(record.data());
    ASSERT_NE(nullptr, actor);
    const MapCell before = actor->GetCell();
    Push(Body().U32(1007).U64(77).U32(0).U32(3).U32(5).bytes);
    EXPECT_FALSE(actor->IsMoving());
    Walk(0.5f);
    EXPECT_EQ(before, actor->GetCell());
}
