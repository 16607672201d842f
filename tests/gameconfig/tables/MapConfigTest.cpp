// The map files: defaults of maps and portals, which row of a repeated key stays, NPC placements
// and portals found across maps, and a refusal in any file emptying all three.
#include <gtest/gtest.h>

#include "MapConfig.h"
#include "TableTest.h"

namespace {

using MapTable = cfgtest::TableTest<MapConfig>;

} // namespace

TEST_F(MapTable, MapsReadEveryAttributeWithItsDefaultAndKeepTheFirstOfAnId)
{
    // Map 3 comes twice to show which row stays, map 4 has only its id so that it shows the
    // defaults, and map 5 gives a negative level that must be kept as written.
    ASSERT_TRUE(Parse("map.xml", "<r><m map_id=\"3\" req_level=\"12\" player_limit=\"50\" enter_x=\"4\" enter_y=\"-5\" "
                                 "type=\"2\" name=\"Town\" data_file=\"town.json\" music_file=\"town.mp3\"/>"
                                 "<m map_id=\"3\" name=\"Again\"/><m map_id=\"4\"/><m map_id=\"5\" req_level=\"-1\"/></r>"));
    const MapRow* town = table->GetMap(3);
    ASSERT_NE(nullptr, town);
    EXPECT_EQ(12, town->req_level);
    EXPECT_EQ(50, town->player_limit);
    EXPECT_EQ(4, town->enter_x);
    EXPECT_EQ(-5, town->enter_y);
    EXPECT_EQ(2, town->type);
    EXPECT_EQ("Town", town->name);
    EXPECT_EQ("town.json", town->data_file);
    EXPECT_EQ("town.mp3", town->music_file);
    const MapRow* bare = table->GetMap(4);
    ASSERT_NE(nullptr, bare);
    // The defaults differ by attribute: a missing req_level is 1, player_limit and type are -1,
    // and coordinates are 0.
    EXPECT_EQ(1, bare->req_level);
    EXPECT_EQ(-1, bare->player_limit);
    EXPECT_EQ(0, bare->enter_x);
    EXPECT_EQ(-1, bare->type);
    EXPECT_EQ("", bare->data_file);
    // An explicit -1 is stored as it is; the default of 1 stands in only for a missing attribute.
    EXPECT_EQ(-1, table->GetMap(5)->req_level);
    EXPECT_EQ(nullptr, table->GetMap(0));
    EXPECT_EQ(nullptr, table->GetMap(6));
}

TEST_F(MapTable, NpcPlacementsOfOneMapAndNpcComeInAscendingOrder)
{
    // The ids are out of order on purpose, and id 10 comes twice. Its second row, for NPC 5 on map
    // 5, is dropped, so that pair must find nothing.
    ASSERT_TRUE(Parse("map_npc.xml", "<r><n map_npc_id=\"30\" npc_id=\"2\" map_id=\"1\" map_x=\"7\" map_y=\"-8\"/>"
                                     "<n map_npc_id=\"10\" npc_id=\"2\" map_id=\"1\"/>"
                                     "<n map_npc_id=\"20\" npc_id=\"2\" map_id=\"9\"/>"
                                     "<n map_npc_id=\"40\" npc_id=\"3\" map_id=\"1\"/>"
                                     "<n map_npc_id=\"10\" npc_id=\"5\" map_id=\"5\"/></r>"));
    struct Case
    {
        unsigned map, npc;
        std::vector<unsigned> ids;
    };
    // Map 1 with NPC 2 has rows 30 and 10 in file order and must list 10, 30. The same NPC on map
    // 9 is listed apart, and a 0 for the map or the NPC matches nothing.
    const Case cases[] = {
        {1, 2, {10, 30}}, {9, 2, {20}}, {1, 3, {40}}, {5, 5, {}}, {0, 2, {}}, {1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.npc));
        // The list starts with leftover ids to show that the lookup replaces its content, and
        // empties it when nothing is found.
        std::vector<unsigned> list = {99, 98};
        EXPECT_EQ(!c.ids.empty(), table->FindMapNpcIds(c.map, c.npc, list));
        EXPECT_EQ(c.ids, list);
    }
    const MapNpcRow* placed = table->GetMapNpc(30);
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(7, placed->map_x);
    EXPECT_EQ(-8, placed->map_y);
    EXPECT_EQ(2u, table->GetMapNpc(10)->npc_id); // the first row of a repeated id stays
    EXPECT_EQ(nullptr, table->GetMapNpc(0));
}

TEST_F(MapTable, PortalsKeepTheLastOfAPairAndAreFoundOnTheSmallestMap)
{
    // Portal 5 stands on map 20 and twice on map 10. The key is the pair of map and portal, so
    // only the two rows of map 10 compete.
    ASSERT_TRUE(Parse("map_portal.xml", "<r><p portal_id=\"5\" map_id=\"20\" type=\"1\" data_file=\"a.json\"/>"
                                        "<p portal_id=\"5\" map_id=\"10\" map_x=\"3\" map_y=\"4\" type=\"0\" data_file=\"b.json\"/>"
                                        "<p portal_id=\"5\" map_id=\"10\" type=\"4\" data_file=\"c.json\"/>"
                                        "<p portal_id=\"2\" map_id=\"10\" type=\"3\" data_file=\"d.json\"/></r>"));
    // Map 20 comes first in the file, but the search goes by the smallest map id and so returns
    // the row of map 10.
    const MapPortalRow* portal = table->GetPortal(5);
    ASSERT_NE(nullptr, portal);
    EXPECT_EQ(10u, portal->map_id);
    EXPECT_EQ(4, portal->type);
    EXPECT_EQ("c.json", portal->data_file);
    // The earlier row of the pair had map_x 3. The 0 shows that the later row replaces it whole
    // and does not merge with it.
    EXPECT_EQ(0, portal->map_x);
    const MapConfig::PortalMap* portals = table->GetMapPortals(10);
    ASSERT_NE(nullptr, portals);
    // Map 10 holds portals 2 and 5, ordered by id although 5 was read first.
    ASSERT_EQ(2u, portals->size());
    EXPECT_EQ(2u, portals->begin()->first);
    EXPECT_EQ(5u, portals->rbegin()->first);
    EXPECT_EQ("a.json", table->GetMapPortals(20)->at(5).data_file);
    // A map without portals gives null, not an empty collection, so callers have to check the
    // pointer before they walk through it.
    EXPECT_EQ(nullptr, table->GetMapPortals(0));
    EXPECT_EQ(nullptr, table->GetMapPortals(30));
    EXPECT_EQ(nullptr, table->GetPortal(0));
    EXPECT_EQ(nullptr, table->GetPortal(3));
}

TEST_F(MapTable, ARefusedRecordOfAnyFileEmptiesAllThree)
{
    struct Case
    {
        const char* file;
        const char* xml;
    };
    // A portal needs both ids, a data file that is not empty and a type in range: 5, -2 and a
    // missing type are refused, while the other tests load 0 to 4. A map needs its id, and an NPC
    // placement needs all three of its ids.
    const Case cases[] = {
        {"map_portal.xml", "<r><p portal_id=\"2\" map_id=\"1\" data_file=\"x.json\"/></r>"},
        {"map_portal.xml", "<r><p portal_id=\"2\" map_id=\"1\" type=\"5\" data_file=\"x.json\"/></r>"},
        {"map_portal.xml", "<r><p portal_id=\"2\" map_id=\"1\" type=\"-2\" data_file=\"x.json\"/></r>"},
        {"map_portal.xml", "<r><p portal_id=\"2\" map_id=\"1\" type=\"0\" data_file=\"\"/></r>"},
        {"map_portal.xml", "<r><p portal_id=\"2\" map_id=\"1\" type=\"0\"/></r>"},
        {"map_portal.xml", "<r><p portal_id=\"2\" type=\"0\" data_file=\"x.json\"/></r>"},
        {"map_portal.xml", "<r><p map_id=\"1\" type=\"0\" data_file=\"x.json\"/></r>"},
        {"map.xml", "<r><m map_id=\"2\"/><m name=\"no id\"/></r>"},
        {"map_npc.xml", "<r><n npc_id=\"1\" map_id=\"1\"/></r>"},
        {"map_npc.xml", "<r><n map_npc_id=\"2\" map_id=\"1\"/></r>"},
        {"map_npc.xml", "<r><n map_npc_id=\"2\" npc_id=\"1\" map_id=\"0\"/></r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.xml);
        // A refusal empties the table, so all three files are loaded again for each case. This
        // also shows that the table can be filled again after a refusal.
        ASSERT_TRUE(Parse("map.xml", "<r><m map_id=\"1\"/></r>"));
        ASSERT_TRUE(Parse("map_npc.xml", "<r><n map_npc_id=\"1\" npc_id=\"1\" map_id=\"1\"/></r>"));
        ASSERT_TRUE(Parse("map_portal.xml", "<r><p portal_id=\"1\" map_id=\"1\" type=\"2\" data_file=\"p.json\"/></r>"));
        // One bad record fails the parse and also drops the rows that came from the other two
        // files.
        EXPECT_FALSE(Parse(c.file, c.xml));
        EXPECT_EQ(nullptr, table->GetMap(1));
        // This matters for the "map.xml" case, where map 2 is a good row read just before the
        // refused one and must not stay behind.
        EXPECT_EQ(nullptr, table->GetMap(2));
        EXPECT_EQ(nullptr, table->GetMapNpc(1));
        EXPECT_EQ(nullptr, table->GetPortal(1));
        EXPECT_EQ(nullptr, table->GetMapPortals(1));
    }
}
