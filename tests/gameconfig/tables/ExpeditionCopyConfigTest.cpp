// "expedition_copy.xml": nodes by id, the first of a repeated id, and a node without an id empties
// the table.
#include "ExpeditionCopyConfig.h"
#include "TableTest.h"

namespace {

using Expedition = cfgtest::TableTest<ExpeditionCopyConfig>;

// Four records with three ids: 1 comes twice with different textures, 3 is absent, and 4 has
// nothing but its id.
const char* kNodes = "<e><n id=\"1\" node_class=\"1\" super_copy_node=\"0\" next_copy_node=\"2\" tex_x=\"40\""
                     " tex_y=\"300\" tex=\"node.png\"/><n id=\"2\" node_class=\"2\" super_copy_node=\"1\""
                     " tex=\"box.png\" tex_openbox=\"\"/><n id=\"4\"/><n id=\"1\" tex=\"repeat.png\"/></e>";

} // namespace

TEST_F(Expedition, ReadsNodesAndKeepsTheFirstOfAnId)
{
    ASSERT_TRUE(ParseLogged("expedition_copy.xml", kNodes));
    EXPECT_EQ(3u, table->GetExpeditionNodes().size());
    const ExpeditionCopyRow* first = table->GetExpeditionNode(1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1u, first->node_class);
    EXPECT_EQ(0u, first->super_copy_node);
    EXPECT_EQ(2u, first->next_copy_node);
    EXPECT_EQ(40u, first->tex_x);
    EXPECT_EQ(300u, first->tex_y);
    // The later record with id 1 has repeat.png, so node.png proves that the first one stays.
    EXPECT_EQ("node.png", first->tex);
    ASSERT_NE(nullptr, table->GetExpeditionNode(2));
    EXPECT_EQ("", table->GetExpeditionNode(2)->tex_openbox);
    EXPECT_EQ(1u, table->GetExpeditionNode(2)->super_copy_node);
    EXPECT_EQ(nullptr, table->GetExpeditionNode(3));
    EXPECT_NE(nullptr, table->GetExpeditionNode(4));
    EXPECT_EQ(nullptr, table->GetExpeditionNode(0));
}

TEST_F(Expedition, ANodeWithoutAnIdOrNoNodesEmptiesTheTable)
{
    struct Case
    {
        const char* xml;
        const char* logged;
    };
    // The first case has a good node 1 ahead of the refused one, and it must go too; records are
    // counted from 1 in the message.
    const Case cases[] = {
        {"<e><n id=\"1\"/><n id=\"0\"/></e>", "Config File expedition_copy.xml Record 2 Refused: id=\"0\""},
        {"<e><n tex=\"a.png\"/></e>", "Config File expedition_copy.xml Record 1 Refused: id=(missing)"},
        {"<e/>", nullptr},
    };
    for (const Case& c : cases) {
        // Each case empties the table, so it is filled again first; without that the empty check
        // would pass on its own.
        ASSERT_TRUE(ParseLogged("expedition_copy.xml", kNodes));
        EXPECT_FALSE(ParseLogged("expedition_copy.xml", c.xml)) << c.xml;
        EXPECT_TRUE(table->GetExpeditionNodes().empty()) << c.xml;
        if (c.logged) {
            EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        }
    }
    // The last case left nothing behind. With three nodes loaded again, an unknown file name and
    // an unclosed n element return false yet leave all three in place.
    ASSERT_TRUE(ParseLogged("expedition_copy.xml", kNodes));
    EXPECT_FALSE(ParseLogged("expedition.xml", kNodes));
    EXPECT_FALSE(ParseLogged("expedition_copy.xml", "<e><n id=\"1\"></e>"));
    EXPECT_EQ(3u, table->GetExpeditionNodes().size());
}
