// Enchanting: attribute bonuses by colour, the stars of each colour with their lowest and highest,
// repeats, and the refusals that empty both files.
#include <gtest/gtest.h>

#include "EquipEnchantConfig.h"
#include "TableParse.h"

namespace {

using EnchantTable = cfgtest::TableParse<EquipEnchantConfig>;

// Records keep the order of stars, which the range test depends on. exp is star * 10 + 1, so star
// 3 gives 31 and star 0 still gives 1, which differs from the 0 of a missing row.
std::string Stars(unsigned int color, const std::vector<unsigned int>& stars)
{
    std::string xml = "<r>";
    for (unsigned int star : stars) {
        xml += "<s color_id=\"" + std::to_string(color) + "\" star=\"" + std::to_string(star) + "\" exp=\"" +
               std::to_string(star * 10 + 1) + "\"/>";
    }
    return xml + "</r>";
}

} // namespace

TEST_F(EnchantTable, TheBonusIsTheStarTimesTheColoursFigure)
{
    ASSERT_TRUE(Parse("equipment_enchanting.xml",
                      "<r><a magic_attr_id=\"3\" dscp=\"Power\" color_2=\"3\" color_3=\"7\" color_4=\"11\"/>"
                      "<a magic_attr_id=\"3\" dscp=\"again\" color_3=\"1\"/><a magic_attr_id=\"4\"/></r>"));
    struct Case
    {
        unsigned int color;
        unsigned int star;
        unsigned int expected;
    };
    // With the first record's figures 3, 7 and 11, star 4 gives 12, 28 and 44; the repeat's
    // color_3 of 1 would give 4. Colours without a figure (0, 1 and 5) give 0. In the last case 3
    // * 2147483648 is 6442450944, and taking off 2 to the 32nd leaves 2147483648.
    const Case cases[] = {
        {0, 4, 0},  {1, 4, 0},  {2, 4, 12}, {3, 4, 28}, {4, 4, 44}, {5, 4, 0},
        {3, 0, 0},  {2, 2147483648u, 2147483648u}, // the 32-bit product wraps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, table->GetEnchantAttrValue(3, c.color, c.star)) << c.color << " " << c.star;
    }
    // Id 4 exists but has no figures, and id 5 doesn't exist; the value is 0 for both, and
    // GetEnchantAttr tells them apart.
    EXPECT_EQ(0u, table->GetEnchantAttrValue(4, 3, 4));
    EXPECT_EQ(0u, table->GetEnchantAttrValue(5, 3, 4));
    EXPECT_EQ("Power", table->GetEnchantAttrDscp(3)); // the first of an id stays
    EXPECT_EQ("", table->GetEnchantAttrDscp(4));
    EXPECT_EQ("", table->GetEnchantAttrDscp(9));
    EXPECT_EQ(nullptr, table->GetEnchantAttr(0));
    ASSERT_NE(nullptr, table->GetEnchantAttr(4));
}

TEST_F(EnchantTable, EachColourKnowsItsLowestAndHighestStar)
{
    struct Case
    {
        std::vector<unsigned int> stars; // in file order, colour 2
        unsigned int min;
        unsigned int max;
    };
    // The minimum is replaced when the new star is lower or when the stored minimum is 0. For 2,
    // 0, 3 it goes 2, then 0, then 3, while the maximum ends at 3; for 0, 1, 2, 3 it goes 0, then
    // 1 and stays there.
    const Case cases[] = {
        {{1, 2, 3}, 1, 3},
        {{3, 1, 2}, 1, 3},
        {{1, 2, 3, 0}, 0, 3}, // star 0 lowers the minimum only after higher stars
        {{0, 1, 2, 3}, 1, 3},
        {{0}, 0, 0},
        {{2, 0, 3}, 3, 3}, // a stored 0 counts as none for the next star
        {{5, 5}, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Stars(2, c.stars));
        // Stars of colour 2 would pile up over the cases, and with them its lowest and highest, so
        // each case starts empty.
        table->Clear();
        ASSERT_TRUE(Parse("enchanting_star.xml", Stars(2, c.stars)));
        EXPECT_EQ(c.min, table->GetMinEnchantStar(2));
        EXPECT_EQ(c.max, table->GetMaxEnchantStar(2));
        // A map holds a star once, so 5, 5 expects a single entry; star 0 is expected too, even
        // where the minimum has passed over it.
        std::map<unsigned int, unsigned int> expected;
        for (unsigned int star : c.stars) {
            expected[star] = star * 10 + 1;
        }
        EXPECT_EQ(expected, table->GetEnchantStars(2));
        EXPECT_EQ(0u, table->GetMinEnchantStar(3));
        EXPECT_EQ(0u, table->GetMaxEnchantStar(3));
    }
}

TEST_F(EnchantTable, StarLookups)
{
    ASSERT_TRUE(Parse("enchanting_star.xml",
                      "<r><s color_id=\"2\" star=\"1\" exp=\"10\" silver=\"100\"/><s color_id=\"2\" star=\"1\" exp=\"15\" "
                      "silver=\"150\"/><s color_id=\"2\" star=\"0\" exp=\"5\"/><s color_id=\"4\" star=\"2\" exp=\"30\"/></r>"));
    const EnchantStarRow* row = table->GetEnchantStar(2, 1);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(15u, row->exp); // the last of a (colour, star) pair stays
    EXPECT_EQ(150u, row->silver);
    EXPECT_EQ(15u, table->GetEnchantStarExp(2, 1));
    EXPECT_EQ(nullptr, table->GetEnchantStar(2, 0)); // stored, never looked up
    EXPECT_EQ(0u, table->GetEnchantStarExp(2, 0));
    EXPECT_EQ(nullptr, table->GetEnchantStar(0, 1));
    EXPECT_EQ(nullptr, table->GetEnchantStar(3, 1));
    // Colour 4 has star 2 only; star 1 of another colour doesn't stand in.
    EXPECT_EQ(nullptr, table->GetEnchantStar(4, 1));
    EXPECT_EQ(30u, table->GetEnchantStarExp(4, 2));
    // Star 0 does show up here with its exp of 5, though GetEnchantStar gives null for it.
    EXPECT_EQ((std::map<unsigned int, unsigned int>{{0, 5}, {1, 15}}), table->GetEnchantStars(2));
    EXPECT_TRUE(table->GetEnchantStars(3).empty());
    EXPECT_TRUE(table->GetEnchantStars(0).empty());
    // A new map each call: changing one leaves the table as it was.
    std::map<unsigned int, unsigned int> copy = table->GetEnchantStars(4);
    copy[9] = 1;
    EXPECT_EQ(1u, table->GetEnchantStars(4).size());
}

TEST_F(EnchantTable, AZeroKeyOrAFileWithoutRecordsEmptiesBothFiles)
{
    struct Case
    {
        const char* file;
        const char* text;
        bool parses;
        bool keeps;
        const char* logged;
    };
    // The first five cases are refused for their content, which empties both files; a key that
    // isn't a number, such as -, is refused like 0. Broken XML, a name without its extension and a
    // null name fail too, but the rows stay.
    const Case cases[] = {
        {"enchanting_star.xml", "<r><s color_id=\"3\" star=\"1\"/><s star=\"2\"/></r>", false, false,
         "Config File enchanting_star.xml Record 2 Refused: color_id=(missing)"},
        {"enchanting_star.xml", "<r><s color_id=\"0\" star=\"2\"/></r>", false, false,
         "Config File enchanting_star.xml Record 1 Refused: color_id=\"0\""},
        {"equipment_enchanting.xml", "<r><a magic_attr_id=\"-\"/></r>", false, false,
         "Config File equipment_enchanting.xml Record 1 Refused: magic_attr_id=\"-\""},
        {"equipment_enchanting.xml", "<r/>", false, false, "Config File equipment_enchanting.xml Has No Records"},
        {"enchanting_star.xml", "<r>  </r>", false, false, "Config File enchanting_star.xml Has No Records"},
        {"enchanting_star.xml", "<r><s color_id=\"2\"", false, true, "XML Buffer Parse Error"},
        {"enchanting_star.xml", "", false, true, ""},
        {"equipment_enchanting", "<r><a magic_attr_id=\"3\"/></r>", false, true, ""},
        {nullptr, "<r><a magic_attr_id=\"3\"/></r>", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cases that keep their rows would leave them for the next one, so the table is cleared
        // and both files are loaded anew.
        table->Clear();
        ASSERT_TRUE(Parse("enchanting_star.xml", "<r><s color_id=\"2\" star=\"1\" exp=\"10\"/></r>"));
        ASSERT_TRUE(Parse("equipment_enchanting.xml", "<r><a magic_attr_id=\"3\" color_2=\"4\"/></r>"));
        EXPECT_EQ(c.parses, ParseLogged(c.file, c.text));
        EXPECT_NE(std::string::npos, output.find(c.logged)) << output;
        EXPECT_EQ(c.keeps, table->GetEnchantStar(2, 1) != nullptr);
        EXPECT_EQ(c.keeps ? 1u : 0u, table->GetMaxEnchantStar(2));
        EXPECT_EQ(c.keeps ? 1u : 0u, table->GetMinEnchantStar(2));
        // Figure 4 of colour 2 times star 2 gives the 8.
        EXPECT_EQ(c.keeps ? 8u : 0u, table->GetEnchantAttrValue(3, 2, 2));
    }
}
