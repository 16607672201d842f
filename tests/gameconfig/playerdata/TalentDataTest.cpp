// Talents: kept once per entry id, the three type sums from the talent table, updates that remove,
// the purchase figures and the fight power of the first two types.
#include "PlayerDataFixture.h"
#include "TalentConfig.h"
#include "TalentData.h"

namespace {

TalentEntry Talent(uint64_t id, unsigned int talentId, unsigned int level, unsigned int points)
{
    TalentEntry entry;
    entry.id = id;
    entry.talentId = talentId;
    entry.level = level;
    entry.points = points;
    return entry;
}

class Talents : public datatest::PlayerDataFixture
{
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        Feed<TalentConfig>("talent.xml",
                           "<root><t talent_id=\"1\" type=\"1\" up_need=\"10\"/><t talent_id=\"2\" type=\"2\" up_need=\"1\"/>"
                           "<t talent_id=\"3\" type=\"3\" up_need=\"5\"/><t talent_id=\"4\" type=\"4\" up_need=\"7\"/></root>");
        talents = Data<TalentData>();
        ASSERT_NE(nullptr, talents);
    }
    TalentData* talents = nullptr;
};

} // namespace

TEST_F(Talents, SumsByTypeAndFightPower)
{
    talents->AddTalent(Talent(1, 1, 1, 1)); // 1 + 1 x 10
    talents->AddTalent(Talent(1, 1, 5, 5)); // the same entry again: kept once, unchanged
    talents->AddTalent(Talent(2, 2, 1, 2)); // 2 + 1 x 1
    talents->AddTalent(Talent(3, 3, 7, 5)); // 5 + 7 x 5
    talents->AddTalent(Talent(4, 4, 9, 9)); // type 4: in the list, in no sum
    talents->AddTalent(Talent(5, 99, 1, 1)); // no row: in the list, in no sum
    EXPECT_EQ(5u, talents->GetTalents().size());
    struct Case {
        int kind;
        unsigned int points;
    };
    for (const Case& c : {Case{0, 11}, Case{1, 3}, Case{2, 40}, Case{3, 0}, Case{-1, 0}}) {
        EXPECT_EQ(c.points, talents->GetTalentPoints(c.kind)) << c.kind;
    }
    // 2 x 11 + 1.75 x 3 = 27.25; the third type does not count.
    EXPECT_EQ(27u, talents->GetFightPower());
    EXPECT_EQ(1u, talents->GetTalentLevel(1));
    EXPECT_EQ(9u, talents->GetTalentLevel(4));
    EXPECT_EQ(0u, talents->GetTalentLevel(77));
}

TEST_F(Talents, UpdatesChangeAddAndRemove)
{
    talents->UpdateTalent(Talent(1, 1, 1, 0)); // first one: added
    talents->UpdateTalent(Talent(2, 2, 2, 1)); // unknown id: added
    EXPECT_EQ(10u, talents->GetTalentPoints(0));
    EXPECT_EQ(3u, talents->GetTalentPoints(1));
    talents->UpdateTalent(Talent(1, 1, 2, 4));
    EXPECT_EQ(24u, talents->GetTalentPoints(0));
    EXPECT_EQ(4u, talents->GetTalentsOfType(1)[0].points);
    talents->UpdateTalent(Talent(1, 1, 0, 0));
    EXPECT_EQ(1u, talents->GetTalents().size());
    EXPECT_TRUE(talents->GetTalentsOfType(1).empty());
    EXPECT_EQ(0u, talents->GetTalentPoints(0));
}

TEST_F(Talents, ClearTalentsKeepsSumsClearZeroesThem)
{
    talents->AddTalent(Talent(1, 1, 1, 1));
    talents->SetBoughtPointCount(3);
    talents->SetBuyPointPrice(40);
    talents->ClearTalents();
    EXPECT_TRUE(talents->GetTalents().empty());
    EXPECT_EQ(11u, talents->GetTalentPoints(0)) << "the sums wait for the next recomputation";
    talents->_Clear();
    EXPECT_EQ(0u, talents->GetTalentPoints(0));
    EXPECT_EQ(0u, talents->GetBoughtPointCount());
    EXPECT_EQ(0u, talents->GetBuyPointPrice());
}
