// "world.xml": every region kept in file order, "opened" only for exactly 1, and a region without
// an id empties the table.
#include "TableTest.h"
#include "WorldConfig.h"

namespace {

using World = cfgtest::TableTest<WorldConfig>;

// The first region sets every attribute the test reads back; the second gives only an id and a
// closed state. Other tests use the text to fill the table with two regions.
const char* kTwo = "<w><r world_id=\"3\" target_map_id=\"1002\" req_copy_id=\"10105\" req_level=\"12\""
                   " pos_x=\"10.5\" pos_y=\"-4\" name_pos_x=\"11\" name_pos_y=\"20.25\" opened=\"1\" name=\"Vale\""
                   " texture=\"vale.png\" name_texture=\"vale_name.png\"/><r world_id=\"4\" opened=\"0\"/></w>";

} // namespace

TEST_F(World, ReadsEveryFieldAndKeepsRepeatsInFileOrder)
{
    // The name is not looked at: the table has one file.
    ASSERT_TRUE(ParseLogged("anything.xml", kTwo));
    // No Clear comes in between, so this region is appended to the two already stored, giving
    // three.
    ASSERT_TRUE(ParseLogged("world.xml", "<w><r world_id=\"3\" texture=\"\"/></w>"));
    const std::vector<WorldRow>& worlds = table->GetWorlds();
    // An assertion that stops the test, because the lines below index the vector without a bounds
    // check.
    ASSERT_EQ(3u, worlds.size());
    const WorldRow& vale = worlds[0];
    EXPECT_EQ(3u, vale.world_id);
    EXPECT_EQ(1002u, vale.target_map_id);
    EXPECT_EQ(10105u, vale.req_copy_id);
    EXPECT_EQ(12u, vale.req_level);
    // Two attributes, pos_x and pos_y, end up in one point; name_pos is built the same way.
    EXPECT_FLOAT_EQ(10.5f, vale.pos.x);
    EXPECT_FLOAT_EQ(-4.0f, vale.pos.y);
    EXPECT_FLOAT_EQ(11.0f, vale.name_pos.x);
    EXPECT_FLOAT_EQ(20.25f, vale.name_pos.y);
    EXPECT_TRUE(vale.opened);
    EXPECT_EQ("Vale", vale.name);
    EXPECT_EQ("vale.png", vale.texture);
    EXPECT_EQ("vale_name.png", vale.name_texture);
    EXPECT_EQ(4u, worlds[1].world_id);
    // The ids read 3, 4, 3: a repeated id neither replaces the first region nor is dropped.
    EXPECT_EQ(3u, worlds[2].world_id);
    EXPECT_EQ("", worlds[2].texture);
    // An attribute that is absent leaves the number at 0.
    EXPECT_EQ(0u, worlds[2].target_map_id);
}

TEST_F(World, OpenedOnlyForExactlyOne)
{
    struct Case
    {
        // Begins with a blank because it is pasted directly behind the world_id attribute; an
        // empty string leaves opened out altogether.
        const char* attribute;
        bool opened;
    };
    const Case cases[] = {
        {" opened=\"1\"", true}, {" opened=\"2\"", false}, {" opened=\"-1\"", false},
        {"", false},             {" opened=\"\"", false},  {" opened=\"yes\"", false},
    };
    for (const Case& c : cases) {
        // Needed because parses append: without it at(0) would keep returning the region of the
        // first case.
        table->Clear();
        ASSERT_TRUE(ParseLogged("world.xml", std::string("<w><r world_id=\"1\"") + c.attribute + "/></w>")) << c.attribute;
        EXPECT_EQ(c.opened, table->GetWorlds().at(0).opened) << c.attribute;
    }
}

TEST_F(World, ARegionWithoutAnIdOrNoRegionsEmptiesTheTable)
{
    struct Case
    {
        const char* xml;
        // Null where no log line is checked, as for the root without regions.
        const char* logged;
    };
    // In the first two cases record 1 is valid, yet it is not kept once record 2 is refused.
    const Case cases[] = {
        {"<w><r world_id=\"1\"/><r world_id=\"0\"/></w>", "Config File world.xml Record 2 Refused: world_id=\"0\""},
        {"<w><r world_id=\"1\"/><r/></w>", "Config File world.xml Record 2 Refused: world_id=(missing)"},
        {"<w><r world_id=\"abc\"/></w>", "Config File world.xml Record 1 Refused: world_id=\"abc\""},
        {"<w></w>", nullptr},
    };
    for (const Case& c : cases) {
        // Refills the table for each case, so finding it empty afterwards proves that the refused
        // file also removed the regions stored before it.
        ASSERT_TRUE(ParseLogged("world.xml", kTwo));
        EXPECT_FALSE(ParseLogged("world.xml", c.xml)) << c.xml;
        EXPECT_TRUE(table->GetWorlds().empty()) << c.xml;
        if (c.logged) {
            EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        }
    }
    // Bytes that do not parse fail the file without touching what is stored.
    ASSERT_TRUE(ParseLogged("world.xml", kTwo));
    // Broken markup and empty text behave differently from a refused record: the parse fails
    // before any stored region is dropped.
    EXPECT_FALSE(ParseLogged("world.xml", "<w><r world_id=\"1\"></w>"));
    EXPECT_FALSE(ParseLogged("world.xml", ""));
    // The last case of the loop left the table empty, so the two regions are exactly those of the
    // refill.
    EXPECT_EQ(2u, table->GetWorlds().size());
}
