// Talents and talent point buying: every record kept, the three tab lists, first-match lookups,
// and failures that leave the other file's rows alone.
#include <gtest/gtest.h>

#include "TableParse.h"
#include "TalentConfig.h"

namespace {
using TalentTable = cfgtest::TableParse<TalentConfig>;

// Reduces rows to their ids in list order, so one vector comparison checks content, order and
// repeats together.
std::vector<unsigned int> Ids(const std::vector<TalentRow>& rows)
{
    std::vector<unsigned int> ids;
    for (const TalentRow& row : rows) {
        ids.push_back(row.talent_id);
    }
    return ids;
}
} // namespace

// Seven records go in: ids 1 to 5, id 1 again under another type, and one without attributes.
TEST_F(TalentTable, EveryTalentIsKeptAndCopiedIntoItsTab)
{
    ASSERT_TRUE(Parse("talent.xml",
                      "<r><t talent_id=\"1\" type=\"1\" effect_type=\"2\" name=\"Might\" property_type=\"-3\" tex=\"m.png\" "
                      "bind_hero_lv=\"1\" data_type=\"1\" base_value=\"5\" add_value=\"2\" effect_dscp=\"e\" max_lv=\"10\" "
                      "up_need=\"3\" up_dscp=\"u\" open_need=\"4\" open_dscp=\"o\"/>"
                      "<t talent_id=\"2\" type=\"2\"/><t talent_id=\"3\" type=\"3\"/><t talent_id=\"4\" type=\"0\"/>"
                      "<t talent_id=\"5\" type=\"4\"/><t talent_id=\"1\" type=\"3\" name=\"again\"/><t/></r>"));
    const TalentRow* t = table->GetTalent(1);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("Might", t->name); // the first of a repeated id
    EXPECT_EQ(2u, t->effect_type);
    // The one negative value in the record, which shows that this field is signed while its
    // neighbours are compared as unsigned.
    EXPECT_EQ(-3, t->property_type);
    EXPECT_EQ("m.png", t->tex);
    EXPECT_EQ(1u, t->bind_hero_lv);
    EXPECT_EQ(1u, t->data_type);
    EXPECT_EQ(5u, t->base_value);
    EXPECT_EQ(2u, t->add_value);
    EXPECT_EQ("e", t->effect_dscp);
    EXPECT_EQ(10u, t->max_lv);
    EXPECT_EQ(3u, t->up_need);
    EXPECT_EQ("u", t->up_dscp);
    EXPECT_EQ(4u, t->open_need);
    EXPECT_EQ("o", t->open_dscp);
    EXPECT_EQ((std::vector<unsigned int>{1}), Ids(table->GetTalentsOfFirstType()));
    EXPECT_EQ((std::vector<unsigned int>{2}), Ids(table->GetTalentsOfSecondType()));
    // Each record is filed by its own type, so the second record with id 1 lands here behind id 3,
    // although the first one sits in the first tab.
    EXPECT_EQ((std::vector<unsigned int>{3, 1}), Ids(table->GetTalentsOfThirdType()));
    // The tab holds the later record's data, while GetTalent(1) above still answers with "Might".
    EXPECT_EQ("again", table->GetTalentsOfThirdType()[1].name);
    ASSERT_NE(nullptr, table->GetTalent(4)); // types 0 and 4: only in the list of all talents
    ASSERT_NE(nullptr, table->GetTalent(5));
    // The bare element at the end of the text is stored under id 0.
    ASSERT_NE(nullptr, table->GetTalent(0)); // nothing is validated
    EXPECT_EQ(nullptr, table->GetTalent(6));
    table->Clear();
    EXPECT_EQ(nullptr, table->GetTalent(1));
    // Clear has to empty the tab lists as well as the list behind GetTalent, as they hold copies
    // of the rows.
    EXPECT_TRUE(table->GetTalentsOfThirdType().empty());
}

TEST_F(TalentTable, BuyablePointsComeFromTheFirstRangeHoldingTheLevel)
{
    // The first two ranges overlap from 15 to 20. The third has its minimum above its maximum, so
    // no level can fall into it.
    ASSERT_TRUE(Parse("buy_talent_point.xml", "<r><b id=\"1\" min_lv=\"10\" max_lv=\"20\" buy_num=\"3\"/>"
                                              "<b id=\"2\" min_lv=\"15\" max_lv=\"30\" buy_num=\"5\"/>"
                                              "<b id=\"3\" min_lv=\"40\" max_lv=\"35\" buy_num=\"9\"/></r>"));
    // Both ends of a range count: 10 and 20 give 3, and 30 gives 5. Level 15 lies in two rows and
    // takes 3 from the earlier one; 21 is past that row and takes 5. Level 37 lies between the
    // third row's swapped bounds and gets 0, as does any level without a row.
    const std::pair<unsigned int, unsigned int> cases[] = {
        {9, 0}, {10, 3}, {15, 3}, {20, 3}, {21, 5}, {30, 5}, {31, 0}, {37, 0}, {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, table->GetBuyTalentPointCount(c.first)) << c.first;
    }
}

// Both files are filled first, so the checks at the end can show that neither the empty roots nor
// the failures removed or added a row.
TEST_F(TalentTable, EmptyFilesSucceedAndFailuresTouchNothing)
{
    ASSERT_TRUE(Parse("talent.xml", "<r><t talent_id=\"1\" type=\"1\"/></r>"));
    ASSERT_TRUE(Parse("buy_talent_point.xml", "<r><b min_lv=\"1\" max_lv=\"9\" buy_num=\"2\"/></r>"));
    const std::pair<const char*, const char*> cases[] = {
        {"talent.xml", "<r/>"}, {"buy_talent_point.xml", "<r></r>"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Parse(c.first, c.second)) << c.first;
    }
    // Broken markup, no text, a declaration without a root, a name lacking its extension, and a
    // null path. The last two carry well-formed text with talent 2, so a parser that ignored the
    // name would store it.
    const std::pair<const char*, const char*> failures[] = {
        {"talent.xml", "<r><t talent_id=\"2\"</r>"},
        {"buy_talent_point.xml", ""},
        {"buy_talent_point.xml", "<?xml version=\"1.0\"?>"},
        {"talent", "<r><t talent_id=\"2\"/></r>"},
        {nullptr, "<r><t talent_id=\"2\"/></r>"},
    };
    for (const auto& c : failures) {
        EXPECT_FALSE(Parse(c.first, c.second)) << c.second;
    }
    EXPECT_NE(nullptr, table->GetTalent(1));
    EXPECT_EQ(nullptr, table->GetTalent(2));
    // Exactly one row means the tab list was neither emptied nor filled a second time.
    EXPECT_EQ(1u, table->GetTalentsOfFirstType().size());
    // Level 5 lies in the stored range 1 to 9, so the 2 shows that the buying rows survived too.
    EXPECT_EQ(2u, table->GetBuyTalentPointCount(5));
}
