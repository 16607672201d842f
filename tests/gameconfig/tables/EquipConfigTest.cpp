// The equipment files: every recipe kept in file order, attribute values summed per index (99 for
// power, agility and wit), the first attribute set of an id, and a refusal emptying both files.
#include <gtest/gtest.h>

#include "EquipConfig.h"
#include "TableTest.h"

namespace {

using EquipTable = cfgtest::TableTest<EquipConfig>;

} // namespace

TEST_F(EquipTable, RecipesKeepEveryRecordAndTheLookupFindsTheFirst)
{
    // The numbers 1 to 8 and 900 differ, so a swapped pair of fields shows. Ids are signed and
    // need not be unique or present: 7 comes twice, one record has none and one has -3, and all
    // four are accepted.
    ASSERT_TRUE(Parse("equipment_compound.xml",
                      "<r><c id=\"7\" name=\"Sword\" tex=\"s.png\" item_1=\"1\" num_1=\"2\" item_2=\"3\" num_2=\"4\" "
                      "item_3=\"5\" num_3=\"6\" item_4=\"7\" num_4=\"8\" silver=\"900\"/>"
                      "<c id=\"7\" name=\"Second\"/><c name=\"No id\" silver=\"-5\"/><c id=\"-3\"/></r>"));
    const std::vector<EquipCompoundRow>& list = table->GetEquipCompoundList();
    ASSERT_EQ(4u, list.size());
    const EquipCompoundRow* sword = table->GetEquipCompound(7);
    // Comparing addresses shows that the lookup hands out the list's own row, and the first of the
    // two with id 7.
    ASSERT_EQ(&list[0], sword);
    EXPECT_EQ("Sword", sword->name);
    EXPECT_EQ("s.png", sword->tex);
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 900};
    const int actual[] = {sword->item_1, sword->num_1, sword->item_2, sword->num_2, sword->item_3,
                          sword->num_3,  sword->item_4, sword->num_4, sword->silver};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(expected[i], actual[i]) << i;
    }
    EXPECT_EQ("Second", list[1].name);
    // A recipe without an id is stored under 0, and found there.
    ASSERT_EQ(&list[2], table->GetEquipCompound(0));
    EXPECT_EQ(-5, list[2].silver);
    EXPECT_EQ(0, list[2].item_1);
    EXPECT_EQ(&list[3], table->GetEquipCompound(-3));
    EXPECT_EQ(nullptr, table->GetEquipCompound(8));
    // A second file appends.
    ASSERT_TRUE(Parse("equipment_compound.xml", "<r><c id=\"7\" name=\"Third\"/></r>"));
    // Appending can move the rows of a vector, so pointers taken before the second file are no
    // longer used; the recipe is looked up afresh by id.
    EXPECT_EQ(5u, table->GetEquipCompoundList().size());
    EXPECT_EQ("Sword", table->GetEquipCompound(7)->name);
}

TEST_F(EquipTable, AttributePairsAddUpPerIndex)
{
    struct Case
    {
        const char* name;
        const char* pairs;
        std::vector<std::pair<int, float>> values; // every other index of 0-24 holds 0
    };
    // Worked through: index 4 twice gives 10 + 5 = 15; 99 puts its value on 3, 4 and 5, so 99 with
    // 2 plus index 5 with 1 gives 3 on index 5. 0 and 24 are the ends of the range; 25, -5, 98 and
    // a pair without an index add nothing.
    const Case cases[] = {
        {"one index twice", "data_1=\"4\" value_1=\"10\" data_2=\"4\" value_2=\"5\"", {{4, 15.0f}}},
        {"main attributes", "data_1=\"99\" value_1=\"7\"", {{3, 7.0f}, {4, 7.0f}, {5, 7.0f}}},
        {"99 and one of them", "data_3=\"99\" value_3=\"2\" data_6=\"5\" value_6=\"1\"", {{3, 2.0f}, {4, 2.0f}, {5, 3.0f}}},
        {"edges", "data_1=\"0\" value_1=\"1\" data_2=\"24\" value_2=\"24\"", {{0, 1.0f}, {24, 24.0f}}},
        {"outside", "data_1=\"25\" value_1=\"1\" data_2=\"-5\" value_2=\"2\" value_3=\"3\" data_4=\"98\" value_4=\"4\"", {}},
        {"index without value", "data_5=\"6\"", {}},
    };
    // Each case gets an id of its own, since the table isn't cleared between cases and the first
    // set of an id stays: reusing one would read the earlier case.
    unsigned id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = "<r><p equip_attr_id=\"" + std::to_string(id) + "\" " + c.pairs + "/></r>";
        ASSERT_TRUE(Parse("equipment_property.xml", xml));
        for (int index = 0; index < 25; ++index) {
            float want = 0.0f;
            for (const auto& v : c.values) {
                if (v.first == index) {
                    want = v.second;
                }
            }
            EXPECT_FLOAT_EQ(want, table->GetEquipAttributeValue(id, index)) << index;
        }
        EXPECT_FLOAT_EQ(0.0f, table->GetEquipAttributeValue(id, 25));
        EXPECT_FLOAT_EQ(0.0f, table->GetEquipAttributeValue(id, -1));
        ++id;
    }
    // Indexes outside the range raise nothing but stay in the row with their values.
    const EquipPropertyRow* outside = table->GetEquipProperty(5);
    // Id 5 belongs to the fifth case, so the order of the cases matters here.
    ASSERT_NE(nullptr, outside);
    EXPECT_EQ(25, outside->data_1);
    EXPECT_EQ(1u, outside->value_1);
    EXPECT_EQ(-5, outside->data_2);
    EXPECT_EQ(2u, outside->value_2);
    // A missing index reads -1 and not 0, because 0 is a real index; otherwise value_3 would raise
    // it.
    EXPECT_EQ(-1, outside->data_3);
    EXPECT_EQ(3u, outside->value_3);
    EXPECT_EQ(98, outside->data_4);
    EXPECT_EQ(-1, outside->data_5);
    EXPECT_EQ(0u, outside->value_6);
    EXPECT_FLOAT_EQ(0.0f, table->GetEquipAttributeValue(0, 4));
    EXPECT_FLOAT_EQ(0.0f, table->GetEquipAttributeValue(99, 4));
}

TEST_F(EquipTable, TheFirstAttributeSetOfAnIdStays)
{
    ASSERT_TRUE(Parse("equipment_property.xml", "<r><p equip_attr_id=\"3\" data_1=\"1\" value_1=\"4\" dscp=\"first\"/>"
                                                "<p equip_attr_id=\"3\" data_1=\"1\" value_1=\"9\" dscp=\"second\"/>"
                                                "<p equip_attr_id=\"4\" data_6=\"2\" value_6=\"6\"/></r>"));
    EXPECT_EQ("first", table->GetEquipProperty(3)->dscp);
    // 4 and neither 9 nor 13: the sum runs over the pairs of one record, and the second record
    // adds nothing.
    EXPECT_FLOAT_EQ(4.0f, table->GetEquipAttributeValue(3, 1));
    EXPECT_EQ(2, table->GetEquipProperty(4)->data_6);
    EXPECT_EQ(6u, table->GetEquipProperty(4)->value_6);
    EXPECT_FLOAT_EQ(6.0f, table->GetEquipAttributeValue(4, 2));
    EXPECT_EQ(nullptr, table->GetEquipProperty(0));
}

TEST_F(EquipTable, ARefusalEmptiesBothFiles)
{
    // Each entry is a file name and its text, split at the first colon.
    const char* cases[] = {
        "equipment_property.xml:<r><p equip_attr_id=\"8\"/><p equip_attr_id=\"0\"/></r>",
        "equipment_property.xml:<r><p dscp=\"no id\"/></r>",
        "equipment_property.xml:<r/>",
        "equipment_compound.xml:<r></r>",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        std::string text(c);
        std::string file = text.substr(0, text.find(':'));
        // Both files are loaded again each time because the case before emptied them. Id 0 is fine
        // for a recipe, while equip_attr_id 0 is refused.
        ASSERT_TRUE(Parse("equipment_compound.xml", "<r><c id=\"0\"/><c id=\"1\"/></r>"));
        ASSERT_TRUE(Parse("equipment_property.xml", "<r><p equip_attr_id=\"1\" data_1=\"3\" value_1=\"2\"/></r>"));
        EXPECT_FALSE(Parse(file.c_str(), text.substr(text.find(':') + 1)));
        EXPECT_EQ(nullptr, table->GetEquipCompound(0));
        EXPECT_TRUE(table->GetEquipCompoundList().empty());
        EXPECT_EQ(nullptr, table->GetEquipProperty(1));
        // In the first case 8 was a good record ahead of the refused one, so it must be gone as
        // well.
        EXPECT_EQ(nullptr, table->GetEquipProperty(8));
        EXPECT_FLOAT_EQ(0.0f, table->GetEquipAttributeValue(1, 3));
    }
}
