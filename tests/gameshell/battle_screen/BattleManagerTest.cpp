// The battle manager against the game-server peer: a dungeon node entered through the common copy
// map (8012), its later waves as map replacements, the last wave and a wave without a map leaving
// the dungeon (8013), and the entries that send nothing.
#include <gtest/gtest.h>

#include "BWObserver.h"
#include "BaseDataConfig.h"
#include "BattleScreenFixture.h"

using battletest::BattleScreenFixture;

namespace {

// Checks what the battle manager sends to the game-server peer and what it posts when a dungeon is
// entered and its waves advance. Requests are read back with Sent, while later waves arrive at
// ReplaceMapWatcher through the "replace_map" notification. SetUp loads the tables that the tests
// share: node 11 with waves 1 to 3, node 12 with waves 4 and 5, and elite node 21 with wave 1.
// Each NextWave is followed by a Frame, because the notification is delivered there.
class ReplaceMapWatcher : public ember::brightwork::BWObserver
{
public:
    void OnNotification(const char* name, ember::EMObject* data) override
    {
        auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(data);
        // A notification without a bundle records -1 in both lists, so it shows up as a wrong
        // entry and the lists stay the same length.
        maps.push_back(bundle ? bundle->GetInt32("bundle_key_map_id") : -1);
        types.push_back(bundle ? bundle->GetInt32("bundle_key_map_type") : -1);
    }
    std::vector<int> maps;
    std::vector<int> types;
};

class BattleManagerTest : public BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested before going on.
        if (HasFatalFailure()) {
            return;
        }
        // The two map ids differ, so the body of an 8012 tells which of them was used.
        Put("base_data.xml", "<b><d key=\"COPY_COMMON_MAP_ID\" value=\"900\"/><d key=\"COPY_PK_MAP_ID\" value=\"901\"/></b>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
        // Wave 5 has map_id 0, which stands for a wave without a map.
        PutCopies("<n id=\"11\" start_wave=\"1\" end_wave=\"3\"/><n id=\"12\" start_wave=\"4\" end_wave=\"5\"/>",
                  "<n id=\"21\" start_wave=\"1\" end_wave=\"1\"/>",
                  "<w wave_id=\"1\" map_id=\"9001\"/><w wave_id=\"2\" map_id=\"9002\"/><w wave_id=\"3\" map_id=\"9003\"/>"
                  "<w wave_id=\"4\" map_id=\"9004\"/><w wave_id=\"5\" map_id=\"0\"/>");
        ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&watcher, "replace_map");
    }
    void TearDown() override
    {
        // The centre was given the address of a member of this test, so it has to be taken out
        // before the test object goes away.
        ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&watcher);
        BattleScreenFixture::TearDown();
    }

    static uint32_t BodyU32(const GameServerPeer::Frame& frame)
    {
        // A body shorter than four bytes gives 0, which matches none of the map ids in the tables.
        uint32_t v = 0;
        if (frame.body.size() >= 4) {
            std::memcpy(&v, frame.body.data(), 4);
        }
        return v;
    }

    ReplaceMapWatcher watcher;
};

TEST_F(BattleManagerTest, AThreeWaveNodeEntersTheCommonMapReplacesTwiceAndLeavesAfterTheThird)
{
    BattleManager* battle = BattleManager::GetInstance();
    // The count must match the node's inclusive range: waves 1 to 3 make 3. An accepted entry
    // returns 1.
    ASSERT_EQ(1, battle->EnterCopy(11, 3, 1, 0));
    const auto entries = Sent(8012);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(900u, BodyU32(entries[0]));
    // The request carries the common map 900, while the manager keeps the map of wave 1 for
    // itself.
    EXPECT_EQ(9001u, battle->GetCurrentWaveMapId());
    // One notification of a name goes out a frame.
    battle->NextWave();
    Frame(0);
    battle->NextWave();
    Frame(0);
    EXPECT_EQ((std::vector<int>{ 9002, 9003 }), watcher.maps);
    EXPECT_EQ((std::vector<int>{ 3, 3 }), watcher.types);
    EXPECT_TRUE(NoneSent(8013));
    // No wave follows the third, so no further map is posted and a single 8013 with an empty body
    // goes out.
    battle->NextWave();
    Frame(0);
    EXPECT_EQ(2u, watcher.maps.size());
    const auto leaves = Sent(8013);
    ASSERT_EQ(1u, leaves.size());
    EXPECT_TRUE(leaves[0].body.empty());
}

TEST_F(BattleManagerTest, EntriesThatDoNotMatchSendNothing)
{
    BattleManager* battle = BattleManager::GetInstance();
    struct Case
    {
        const char* name;
        uint32_t node, waves, type, kind;
    };
    // Node 11 is only in the normal table, so kind 1 doesn't find it. With the count 0xFFFFFFFF,
    // adding the start wave 1 wraps to 0 in 32 bits, and that entry must be refused too.
    const Case cases[] = {
        { "wave count 2 of a 1-3 node", 11, 2, 1, 0 }, { "node 0", 0, 3, 1, 0 },    { "count 0", 11, 0, 1, 0 },
        { "arena type reads no node", 11, 3, 4, 0 },   { "unknown node", 99, 1, 1, 0 },
        { "elite kind reads the elite table", 11, 3, 1, 1 },
        { "an 8011 whose last wave index is 0xFFFFFFFF", 11, 0xFFFFFFFFu, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0, battle->EnterCopy(c.node, c.waves, c.type, c.kind));
    }
    EXPECT_TRUE(NoneSent(8012));
    // The elite table serves activity dungeons and hero trials, and type 1 with copy kind 1.
    for (uint32_t type : { 101u, 202u, 1u }) {
        EXPECT_EQ(1, battle->EnterCopy(21, 1, type, 1)) << type;
    }
    EXPECT_EQ(3u, Sent(8012, 3).size());
}

TEST_F(BattleManagerTest, AWaveWithoutAMapLeavesTheCopyInsteadOfStallingAndABattleMapReturnsItsType)
{
    BattleManager* battle = BattleManager::GetInstance();
    ASSERT_EQ(1, battle->EnterCopy(12, 2, 1, 0));
    ASSERT_EQ(1u, Sent(8012).size());
    battle->NextWave();
    Frame(0);
    // Wave 5 exists but its map is 0, so the step ends in an 8013 and not in a replacement.
    EXPECT_TRUE(watcher.maps.empty());
    EXPECT_EQ(1u, Sent(8013).size());

    // Standing on a battle map (type 3), nothing is entered and the type is answered.
    Put("map.xml", "<r><m map_id=\"9001\" data_file=\"b.json\"/></r>");
    Put("map_npc.xml", "<r/>");
    Put("map_portal.xml", "<r/>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::CreateRetained();
    bundle->PutInt32("bundle_key_map_id", 9001);
    bundle->PutInt32("bundle_key_map_type", 3);
    GameMapManager::GetInstance()->GetMapScene()->EnterMap(bundle);
    // CreateRetained leaves this function holding a reference, which is given back once the scene
    // has entered the map.
    bundle->release();
    ASSERT_EQ(3, GameMapManager::GetInstance()->GetMapScene()->GetMapType());
    EXPECT_EQ(3, battle->EnterCopy(11, 3, 1, 0));
    EXPECT_EQ(3, battle->EnterPkMap());
    // Still the one request from the entry to node 12: neither of the two refused calls added
    // another.
    EXPECT_EQ(1u, Sent(8012).size());
}

} // namespace
