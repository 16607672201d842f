// The talent replies from the peer: the list push (an empty one after earlier talents leaves every
// sum at 0), invested points (fight power only), bought points (analytics, the waiting window),
// resets (a level-0 record with no points leaves every list), and the requests byte for byte.
#include <gtest/gtest.h>

#include "CommunicateController.h"
#include "GameHelper.h"
#include "HeroFixture.h"
#include "TalentMessageProcesser.h"

using namespace herotest;

namespace {

struct Talents : HeroFixture
{
    void SetUp() override
    {
        HeroFixture::SetUp();
        actor = MakeActor(77, 3, 1000, 100);
        Watch({ "on_add_talent_exp_success", "on_buy_talent_success", "on_buy_talent_back",
                "on_reset_talent_success" });
    }

    // Looked up on each call rather than kept, so the checks after a reply read the store as it is
    // then.
    TalentData* Store() { return Data<TalentData>(); }

    // The list push has no result word: the talents come right after the code, then the points
    // bought and the price of the next.
    static Body ListBody(const std::vector<std::vector<uint8_t>>& talents, uint32_t bought, uint32_t price)
    {
        Body b;
        b.U32(12004);
        return List(b, talents).U32(bought).U32(price);
    }

    LeadingActor* actor = nullptr;
};

} // namespace

TEST_F(Talents, ListPushStoresTalentsAndPurchaseStateAndAnEmptyOneZeroesTheSums)
{
    // Talent ids carry their type in the table; the store keeps each record whole either way.
    Play(12002, ListBody({ Talent(1, 1001, 2, 5), Talent(2, 2001, 1, 3) }, 4, 60).bytes);
    ASSERT_EQ(Store()->GetTalents().size(), 2u);
    EXPECT_EQ(Store()->GetBoughtPointCount(), 4u);
    EXPECT_EQ(Store()->GetBuyPointPrice(), 60u);

    // An empty list is still a full push: its 7 and 80 replace the 4 and 60 from before.
    Play(12002, ListBody({}, 7, 80).bytes);
    EXPECT_TRUE(Store()->GetTalents().empty());
    EXPECT_EQ(Store()->GetBoughtPointCount(), 7u);
    EXPECT_EQ(Store()->GetBuyPointPrice(), 80u);
    // The sums are indexed from 0 to 2, while the talent types in the reset test run from 1 to 3.
    // They have to be recomputed for an empty list, or the earlier points would stay in them.
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(Store()->GetTalentPoints(kind), 0u) << kind;
    }
    EXPECT_EQ(Store()->GetFightPower(), 0u);
}

TEST_F(Talents, InvestedPointsFollowWithThePowerOnlyAndResetsWithBoth)
{
    // Hero 100101 at star 1: pair 3 is 10 + level x 1.5, the power 5 x level.
    PutHeroTables();
    Own(501, 3, 0);
    // Computes the starting values for level 3: the pair is 10 + 4.5 = 14.5 and the power 15.
    Data<CharacterData>()->RecalculateHeroes();
    Hero* hero = Data<CharacterData>()->GetHero(501);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->GetAttribute3(), nullptr);
    EXPECT_FLOAT_EQ(hero->GetAttribute3()->first, 10 + 3 * 1.5f);
    EXPECT_EQ(hero->GetPower(), 15u);

    // Each reply answers the request the peer took.
    TalentMessageProcesser* talents = Processer<TalentMessageProcesser>();
    ASSERT_TRUE(talents->RequestAddTalentExp(1001, 2));
    auto frames = Sent(12001);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Body().U32(12007).U32(1001).U32(2).bytes);
    Body added;
    // The talent experience 42 comes ahead of the two lists. In the reset reply below it stands
    // between them.
    added.U32(12008).U32(10000).U32(42);
    List(added, { Talent(1, 1001, 1, 2) });
    List(added, { HeroBytes(501, 4, 0) });
    Play(12002, added.bytes);
    // Looked up again after each reply, so the checks do not rely on the store keeping the same
    // object.
    hero = Data<CharacterData>()->GetHero(501);
    EXPECT_EQ(hero->GetLevel(), 4u);
    // Level 4 gives a power of 5 x 4 = 20, but the pair stays at 14.5, its value for level 3.
    EXPECT_EQ(hero->GetPower(), 20u);
    EXPECT_FLOAT_EQ(hero->GetAttribute3()->first, 10 + 3 * 1.5f) << "the pairs keep their old values";
    EXPECT_EQ(actor->GetTalentExp(), 42u);
    EXPECT_EQ(Posted("on_add_talent_exp_success"), 1);

    ASSERT_TRUE(talents->RequestResetTalents(1));
    // The frames add up over the test: the first is still the invest request, so the new one is at
    // index 1.
    frames = Sent(12001, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].body, Body().U32(12011).U32(1).bytes);
    Body reset;
    reset.U32(12012).U32(10000);
    // A record with level 0 and no points takes the talent out of the store instead of being kept
    // as an empty one.
    List(reset, { Talent(1, 1001, 0, 0) });
    reset.U32(50);
    List(reset, { HeroBytes(501, 5, 0) });
    Play(12002, reset.bytes);
    hero = Data<CharacterData>()->GetHero(501);
    EXPECT_EQ(hero->GetLevel(), 5u);
    EXPECT_EQ(hero->GetPower(), 25u);
    // A reset recomputes both: the power is 25, and the pair skips level 4 and becomes 10 + 7.5 =
    // 17.5.
    EXPECT_FLOAT_EQ(hero->GetAttribute3()->first, 10 + 5 * 1.5f);
    EXPECT_EQ(actor->GetTalentExp(), 50u);
    EXPECT_TRUE(Store()->GetTalents().empty());
    for (int type = 1; type <= 3; ++type) {
        EXPECT_TRUE(Store()->GetTalentsOfType(type).empty()) << type;
    }
    EXPECT_EQ(Posted("on_reset_talent_success"), 1);
}

TEST_F(Talents, FailedRepliesChangeNothing)
{
    struct Case
    {
        uint32_t code;
        bool toast;
    };
    // A failed invest reply, 12008, shows no toast; the other two show one each.
    const Case cases[] = { { 12008, false }, { 12010, true }, { 12012, true } };
    for (const Case& c : cases) {
        const size_t toasts = ShownToasts().size();
        // The 9 stands where an invest reply has its experience and a purchase reply its gold, so
        // either would show if the failed result were passed over.
        Play(12002, Body().U32(c.code).U32(21).U32(9).U32(0).U32(0).U32(0).bytes);
        EXPECT_EQ(actor->GetTalentExp(), 0u) << c.code;
        EXPECT_EQ(actor->GetGold(), 1000u) << c.code;
        EXPECT_EQ(ShownToasts().size(), toasts + (c.toast ? 1u : 0u)) << c.code;
    }
    EXPECT_TRUE(notes.posted.empty());
}

TEST_F(Talents, BoughtPointsReportTheGoldPaidAndTakeTheWindowDown)
{
    ASSERT_TRUE(ShowCommunicateWindow(TalentMessageProcesser::kBuyWaitMode, 30.0f));
    // Gold, talent experience, points bought and the next price, all as new totals.
    Play(12002, Body().U32(12010).U32(10000).U32(700).U32(9).U32(5).U32(70).bytes);
    EXPECT_FALSE(Waiting() && Waiting()->IsWaiting(TalentMessageProcesser::kBuyWaitMode));
    EXPECT_EQ(actor->GetGold(), 700u);
    EXPECT_EQ(actor->GetTalentExp(), 9u);
    EXPECT_EQ(Store()->GetBoughtPointCount(), 5u);
    EXPECT_EQ(Store()->GetBuyPointPrice(), 70u);
    ASSERT_EQ(AnalyticsLines().size(), 1u);
    // The price reported is the gold that went, 1000 - 700 = 300, and not the 70 in the reply.
    EXPECT_EQ(AnalyticsLines()[0], R"({"event":"buy","item":"TalentPoint","amount":1,"price":300.0})");
    EXPECT_EQ(Posted("on_buy_talent_success"), 1);
    EXPECT_EQ(Posted("on_buy_talent_back"), 1);
}

TEST_F(Talents, RequestsByteForByte)
{
    TalentMessageProcesser* talents = Processer<TalentMessageProcesser>();
    // Refused for a zero talent id, zero points to invest, zero points to buy, and a type past 3.
    EXPECT_FALSE(talents->RequestAddTalentExp(0, 5));
    EXPECT_FALSE(talents->RequestAddTalentExp(1001, 0));
    EXPECT_FALSE(talents->RequestBuyTalentPoints(0));
    EXPECT_FALSE(talents->RequestResetTalents(4));
    ASSERT_TRUE(talents->RequestAddTalentExp(1001, 5));
    ASSERT_TRUE(talents->RequestBuyTalentPoint(3));
    // Type 0 is accepted and sent as it is, while 4 was refused above.
    ASSERT_TRUE(talents->RequestResetTalent(0));
    const auto frames = Sent(12001, 3);
    // Frames are read in the order sent, so a frame from one of the four refused calls would come
    // first and upset the comparisons below.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].body, Body().U32(12007).U32(1001).U32(5).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(12009).U32(3).bytes);
    EXPECT_EQ(frames[2].body, Body().U32(12011).U32(0).bytes);
}
