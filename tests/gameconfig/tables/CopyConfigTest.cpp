// The dungeon table's five files: sections sorted per kind, normal and elite nodes, waves with
// their five enemies and monsters; any refusal or a file without records empties all five.
#include "CopyConfig.h"
#include "TableTest.h"

namespace {

// Type 1 comes as 5, 3, 9 and 3 again, so both sorting and repeats show. Of the two records with
// id 3 only the second has a name, which tells them apart.
const char* kSections = "<c><s id=\"5\" type=\"1\" begin_copy=\"10501\" end_copy=\"10510\" req_lev=\"20\""
                        " req_main=\"1003\" name=\"Fifth\" map_tex=\"m5.png\" map_road_tex=\"r5.png\"/>"
                        "<s id=\"3\" type=\"1\"/><s id=\"9\" type=\"1\"/><s id=\"7\" type=\"3\"/>"
                        "<s id=\"2\" type=\"2\" req_main=\"1009\"/>"
                        "<s id=\"3\" type=\"1\" name=\"again\"/></c>";
// item_3 is left out between filled neighbours, so a value that slips into the next field is
// caught. The second record repeats the id under another name to show which one stays.
const char* kNodes = "<n><r id=\"10501\" big_copy_id=\"5\" super_copy_node=\"10500\" next_copy_node=\"10502\""
                     " node_class=\"2\" start_wave=\"11\" end_wave=\"13\" action=\"6\" restrict=\"3\" chief=\"1\""
                     " exp=\"120\" award=\"4\" tex_x=\"100\" tex_y=\"200\" task_tex_x=\"110\" task_tex_y=\"210\""
                     " soldier_1=\"1\" soldier_2=\"2\" soldier_3=\"3\" soldier_4=\"4\" item_1=\"501\" item_2=\"502\""
                     " item_4=\"504\" item_5=\"505\" item_6=\"506\" name=\"Gate\" dscp=\"A gate\" tex=\"gate.png\"/>"
                     "<r id=\"10501\" name=\"repeat\"/></n>";
// The task_tex values are filled in so that the 0 expected for them later comes from the loader
// passing them over, not from the file lacking them.
const char* kElite = "<n><r id=\"20001\" big_copy_id=\"2\" tex_x=\"5\" task_tex_x=\"110\" task_tex_y=\"210\"/></n>";
// enemy_6 lies beyond the five places of a row. The second record with wave_id 11 has another
// map_id, so the 3001 expected below also proves that the first record stays.
const char* kWaves = "<w><r wave_id=\"11\" map_id=\"3001\" enemy_2=\"901\" enemy_5=\"902\" enemy_6=\"903\""
                     " bust=\"b.png\" dialogue=\"d\"/><r wave_id=\"11\" map_id=\"1\"/></w>";
const char* kMonsters = "<m><r id=\"901\" hero_id=\"100101\" star=\"3\" class=\"2\" lv=\"15\" tex=\"m901.png\"/>"
                        "<r id=\"902\"/><r id=\"901\" lv=\"99\"/></m>";

struct Dungeons : public cfgtest::TableTest<CopyConfig>
{
    // ASSERT_TRUE returns from the function it stands in, so this has to return void, and a failed
    // load ends LoadAll but not the test that called it.
    void LoadAll()
    {
        ASSERT_TRUE(ParseLogged("copy_section.xml", kSections)) << log;
        ASSERT_TRUE(ParseLogged("copy_node.xml", kNodes)) << log;
        ASSERT_TRUE(ParseLogged("copy_wave.xml", kWaves)) << log;
        ASSERT_TRUE(ParseLogged("elite_copy_node.xml", kElite)) << log;
        ASSERT_TRUE(ParseLogged("tbl_monster.xml", kMonsters)) << log;
    }
    // Waves and monsters are probed by one loaded key each, 11 and 901. The section lists are
    // counted as well as the section map, since emptying one doesn't prove the other empty.
    bool Empty() const
    {
        return table->GetCopySections().empty() && table->GetCopyNodes().empty() &&
               table->GetEliteCopyNodes().empty() && !table->GetCopyWave(11) && !table->GetMonster(901) &&
               table->GetSectionCount(0) == 0 && table->GetSectionCount(1) == 0;
    }
};

} // namespace

// Kind 0 lists the sections of type 1 and kind 1 those of type 2, so the kind passed in is not the
// type in the file.
TEST_F(Dungeons, SectionsAreListedPerKindInIdOrder)
{
    LoadAll();
    // 5, 3, 9 and 3 again in file order; type 3 in neither list.
    const unsigned int normal[] = {3, 3, 5, 9};
    ASSERT_EQ(4u, table->GetSectionCount(0));
    for (unsigned int i = 0; i < 4; ++i) {
        EXPECT_EQ(normal[i], table->GetSectionIdAt(i, 0)) << i;
    }
    EXPECT_EQ(0u, table->GetSectionIdAt(4, 0));
    // Positions count from 0 in the sorted list 3, 3, 5, 9, so the repeated 3 pushes 5 to 2 and 9
    // to 3.
    EXPECT_EQ(3u, table->GetSectionIndex(9, 0));
    EXPECT_EQ(2u, table->GetSectionIndex(5, 0));
    EXPECT_EQ(0u, table->GetSectionIndex(3, 0));
    // An id that is not listed gives 0, the same as the first position, so a caller can't take 0
    // as proof that the section exists.
    EXPECT_EQ(0u, table->GetSectionIndex(42, 0));
    EXPECT_EQ(1u, table->GetSectionCount(1));
    EXPECT_EQ(2u, table->GetSectionIdAt(0, 1));
    EXPECT_EQ(0u, table->GetSectionIdAt(0, 2));
    EXPECT_EQ(0u, table->GetSectionIdAt(0, -1));
    EXPECT_EQ(0u, table->GetSectionIndex(2, 2));
    EXPECT_EQ(0u, table->GetSectionCount(2));

    ASSERT_NE(nullptr, table->GetCopySection(7));
    EXPECT_EQ(3u, table->GetCopySection(7)->type);
    const CopySectionRow* fifth = table->GetCopySection(5);
    ASSERT_NE(nullptr, fifth);
    EXPECT_EQ(10501u, fifth->begin_copy);
    EXPECT_EQ(10510u, fifth->end_copy);
    EXPECT_EQ(20u, fifth->req_lev);
    EXPECT_EQ(1003u, fifth->req_main);
    EXPECT_EQ("Fifth", fifth->name);
    EXPECT_EQ("m5.png", fifth->map_tex);
    EXPECT_EQ("r5.png", fifth->map_road_tex);
    // A repeated id is listed twice, yet the first record stays.
    EXPECT_EQ("", table->GetCopySection(3)->name);
    EXPECT_EQ(nullptr, table->GetCopySection(0));
    EXPECT_EQ(5u, table->GetCopySections().size());
}

// The section file alone is enough to build the lists. Without a repeat, 9 stands at position 2
// and not at 3.
TEST_F(Dungeons, SectionsOfThreeNineFiveGiveSortedPositions)
{
    ASSERT_TRUE(
        ParseLogged("copy_section.xml", "<c><s id=\"5\" type=\"1\"/><s id=\"3\" type=\"1\"/><s id=\"9\" type=\"1\"/></c>"));
    EXPECT_EQ(3u, table->GetSectionIdAt(0, 0));
    EXPECT_EQ(5u, table->GetSectionIdAt(1, 0));
    EXPECT_EQ(9u, table->GetSectionIdAt(2, 0));
    EXPECT_EQ(2u, table->GetSectionIndex(9, 0));
}

TEST_F(Dungeons, NodesOfBothDungeons)
{
    LoadAll();
    const CopyNodeRow* node = table->GetCopyNode(10501);
    ASSERT_NE(nullptr, node);
    // Both arrays follow the same field order, and the loop runs over the length of expected, so a
    // new field has to go into both at the same place. A failure prints the index, for example 22
    // for item_3.
    const unsigned int numbers[] = {node->id,         node->big_copy_id, node->super_copy_node, node->next_copy_node,
                                    node->node_class, node->start_wave,  node->end_wave,        node->action,
                                    node->restrict,   node->chief,       node->exp,             node->award,
                                    node->tex_x,      node->tex_y,       node->task_tex_x,      node->task_tex_y,
                                    node->soldier_1,  node->soldier_2,   node->soldier_3,       node->soldier_4,
                                    node->item_1,     node->item_2,      node->item_3,          node->item_4,
                                    node->item_5,     node->item_6};
    const unsigned int expected[] = {10501, 5, 10500, 10502, 2, 11, 13, 6, 3, 1, 120, 4, 100,
                                     200, 110, 210, 1, 2, 3, 4, 501, 502, 0, 504, 505, 506};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
        EXPECT_EQ(expected[i], numbers[i]) << "field " << i;
    }
    EXPECT_EQ("Gate", node->name);
    EXPECT_EQ("A gate", node->dscp);
    EXPECT_EQ("gate.png", node->tex);

    // The elite file never reads the task button's place; a missing soldier or item reads 0.
    const CopyNodeRow* elite = table->GetEliteCopyNode(20001);
    ASSERT_NE(nullptr, elite);
    EXPECT_EQ(5u, elite->tex_x);
    EXPECT_EQ(0u, elite->task_tex_x);
    EXPECT_EQ(0u, elite->task_tex_y);
    EXPECT_EQ(0u, elite->soldier_1);
    EXPECT_EQ(0u, elite->item_6);
    EXPECT_EQ(nullptr, table->GetCopyNode(20001));
    EXPECT_EQ(nullptr, table->GetEliteCopyNode(10501));
    EXPECT_EQ(nullptr, table->GetCopyNode(0));
    EXPECT_TRUE(table->IsEliteCopyNode(20001));
    EXPECT_FALSE(table->IsEliteCopyNode(10501));

    struct Case
    {
        unsigned int node;
        int kind;
        unsigned int section;
        unsigned int mainMap;
    };
    // A node leads to its section through big_copy_id and from there to req_main: 10501 has 5, and
    // section 5 has 1003. The kind must match the node's file, so 10501 with kind 1 gives 0 for
    // both, as does kind 2.
    const Case cases[] = {
        {10501, 0, 5, 1003}, {20001, 1, 2, 1009}, {10501, 1, 0, 0}, {20001, 0, 0, 0}, {10501, 2, 0, 0}, {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.section, table->GetNodeSection(c.node, c.kind)) << c.node << " kind " << c.kind;
        EXPECT_EQ(c.mainMap, table->GetNodeMainMap(c.node, c.kind)) << c.node << " kind " << c.kind;
    }
}

TEST_F(Dungeons, WavesHoldFiveEnemiesAndMonstersTheirFigures)
{
    LoadAll();
    const CopyWaveRow* wave = table->GetCopyWave(11);
    ASSERT_NE(nullptr, wave);
    EXPECT_EQ(3001u, wave->map_id);
    // enemy_2 lands at index 1 and enemy_5 at index 4; the places without an attribute hold 0, and
    // 903 from enemy_6 is dropped.
    const unsigned int enemies[5] = {0, 901, 0, 0, 902};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(enemies[i], wave->enemies[i]) << i;
    }
    EXPECT_EQ("b.png", wave->bust);
    EXPECT_EQ("d", wave->dialogue);
    const MonsterRow* monster = table->GetMonster(901);
    ASSERT_NE(nullptr, monster);
    EXPECT_EQ(100101u, monster->hero_id);
    EXPECT_EQ(3u, monster->star);
    EXPECT_EQ(2u, monster->class_);
    EXPECT_EQ(15u, monster->lv);
    EXPECT_EQ("m901.png", monster->tex);
    EXPECT_EQ(nullptr, table->GetMonster(0));
    EXPECT_EQ(nullptr, table->GetCopyWave(0));
    EXPECT_EQ(nullptr, table->GetMonster(903));
    EXPECT_EQ(nullptr, table->GetCopyWave(12));
}

TEST_F(Dungeons, ARefusalInAnyFileEmptiesAllFive)
{
    struct Case
    {
        const char* file;
        const char* xml;
        const char* logged;
    };
    // Records are counted from 1 in the message. In the first case good records stand before and
    // after the refused one, and neither may remain. A null message marks the files without
    // records, where only the result and the emptied table are checked.
    const Case cases[] = {
        {"copy_section.xml", "<c><s id=\"1\" type=\"1\"/><s id=\"0\" type=\"1\"/><s id=\"2\" type=\"1\"/></c>",
         "Config File copy_section.xml Record 2 Refused: id=\"0\""},
        {"copy_section.xml", "<c></c>", nullptr},
        {"copy_node.xml", "<n><r id=\"1\"/><r big_copy_id=\"1\"/></n>",
         "Config File copy_node.xml Record 2 Refused: id=(missing)"},
        {"elite_copy_node.xml", "<n><r id=\"0\"/></n>", "Config File elite_copy_node.xml Record 1 Refused: id=\"0\""},
        {"elite_copy_node.xml", "<n/>", nullptr},
        {"copy_wave.xml", "<w><r wave_id=\"2\"/><r id=\"3\"/></w>",
         "Config File copy_wave.xml Record 2 Refused: wave_id=(missing)"},
        {"copy_wave.xml", "<w></w>", nullptr},
        {"tbl_monster.xml", "<m><r id=\"0\" hero_id=\"1\"/></m>",
         "Config File tbl_monster.xml Record 1 Refused: id=\"0\""},
        {"tbl_monster.xml", "<m>\n</m>", nullptr},
    };
    for (const Case& c : cases) {
        // The previous case emptied the table, so it has to be filled again; otherwise Empty would
        // hold before the refusal happened.
        LoadAll();
        EXPECT_FALSE(ParseLogged(c.file, c.xml)) << c.file << " " << c.xml;
        EXPECT_TRUE(Empty()) << c.file << " " << c.xml;
        if (c.logged) {
            EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        }
    }
}

// An unknown file name and text that isn't well-formed XML also return false but, unlike a refused
// record, leave the loaded rows in place.
TEST_F(Dungeons, AnotherNameOrBadBytesLeaveTheTable)
{
    LoadAll();
    EXPECT_FALSE(ParseLogged("copy_sections.xml", kSections));
    // The name is compared with its case: the content is the valid kNodes, and only the capital C
    // is wrong.
    EXPECT_FALSE(ParseLogged("Copy_node.xml", kNodes));
    EXPECT_FALSE(ParseLogged("copy_wave.xml", "<w><r wave_id=\"1\"></w>"));
    EXPECT_FALSE(ParseLogged("tbl_monster.xml", ""));
    EXPECT_FALSE(Empty());
    EXPECT_NE(nullptr, table->GetCopyWave(11));
    EXPECT_EQ(4u, table->GetSectionCount(0));
}
