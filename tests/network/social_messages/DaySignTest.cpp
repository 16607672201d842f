// The sign-in messages against the peer: the two requests' bytes, the month reply (empty, out of
// range, refused), the sign-in result's resources, entries, items and award window, its room of 10
// entries read past, and the open-on-main push.
#include <gtest/gtest.h>

#include "BackPackData.h"
#include "DaySignData.h"
#include "DaySignMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "SocialFixture.h"

using namespace socialtest;

namespace {

// Checks the sign-in messages by playing 9102 replies and reading back DaySignData, the actor, the
// backpack and the notifications. The first body word picks the reply: 9104 is the month, 9106 a
// sign-in result and 9140 the open-on-main flag. Both list replies end in a signed-today word,
// which is found only after every entry ahead of it has been read past. Data builds up within a
// test, so later checks rest on the replies played before them.
struct DaySign : SocialFixture
{
    void SetUp() override
    {
        SocialFixture::SetUp();
        PutGoods({ 601, 602, 603, 608 });
        Watch({ "on_day_sign_changed", "on_character_property_changed" });
    }

    static DaySignMessageProcesser* Processer()
    {
        return MessageProcesserManager::GetInstance()->GetProcesser<DaySignMessageProcesser>();
    }

    // The head holds month 12, year 2026 and the day. Passing another result gives a refused reply
    // with the same layout.
    static Body Month(uint32_t today, const std::vector<std::vector<uint8_t>>& entries, uint32_t result = 10000)
    {
        Body b;
        b.U32(9104).U32(result).U32(12).U32(2026).U32(today).U32(uint32_t(entries.size()));
        for (const auto& e : entries) {
            b.Raw(e);
        }
        return b.U32(1);
    }

    // The head sets gold to 800 and strength to 55. The items have their own count behind the
    // entries, so a wrong step over the entries would also spoil the items.
    static Body Signed(const std::vector<std::vector<uint8_t>>& entries, const std::vector<std::vector<uint8_t>>& items)
    {
        Body b;
        b.U32(9106).U32(10000).U32(101).U32(800).U32(55).U32(uint32_t(entries.size()));
        for (const auto& e : entries) {
            b.Raw(e);
        }
        b.U32(uint32_t(items.size()));
        for (const auto& i : items) {
            b.Raw(i);
        }
        return b.U32(1);
    }
};

} // namespace

TEST_F(DaySign, RequestsCarryTheirCodeAndDay)
{
    ASSERT_TRUE(Processer()->RequestMonth());
    EXPECT_EQ(Body().U32(9103).bytes, SentBody(9101, 1));
    ASSERT_TRUE(Processer()->RequestSign(7));
    EXPECT_EQ(Body().U32(9105).U32(7).bytes, SentBody(9101, 2));
}

TEST_F(DaySign, MonthReplyStoresTheDaysOnlyForADayOfTheMonth)
{
    DaySignData* sign = Data<DaySignData>();
    // Set beforehand to show that a month reply leaves this flag alone.
    sign->SetOpenOnMain(1);
    // Day 1 comes twice, with goods 601 and then 603. The first one is kept, so three entries give
    // two days, and only day 1 counts as signed.
    Play(9102, Month(17, { SignEntry(1, 1, 2, 601, 3), SignEntry(2, 0, 0, 602, 1), SignEntry(1, 0, 0, 603, 9) })
                   .bytes);
    EXPECT_EQ(1, Posted("on_day_sign_changed"));
    EXPECT_EQ(17u, sign->GetToday());
    EXPECT_EQ(12u, sign->GetMonth());
    EXPECT_EQ(2026u, sign->GetYear());
    EXPECT_EQ(1u, sign->GetSignedToday());
    ASSERT_EQ(2u, sign->GetSignEntries().size());
    EXPECT_EQ(601u, sign->GetSignEntry(1)->goodsId);
    EXPECT_EQ(1u, sign->GetSignedCount());
    EXPECT_EQ(1u, sign->GetOpenOnMain());

    struct Case
    {
        uint32_t today;
        uint32_t result;
        size_t days;
        int posts;
    };
    // Out of range and refused change nothing; an empty month empties and still posts.
    const Case cases[] = { { 0, 10000, 2, 1 }, { 32, 10000, 2, 1 }, { 5, 21, 2, 1 }, { 5, 10000, 0, 2 } };
    // Posts are counted from the start of the test: the first reply made 1, the three rejected
    // ones add nothing, and the empty month brings it to 2.
    for (const Case& c : cases) {
        Play(9102, Month(c.today, {}, c.result).bytes);
        EXPECT_EQ(c.days, sign->GetSignEntries().size()) << c.today;
        EXPECT_EQ(c.posts, Posted("on_day_sign_changed")) << c.today;
    }
    // The empty month came after the refusal and showed no toast, so the refusal's text is still
    // the last.
    EXPECT_EQ("Refused 21", ShownToasts().back());
}

TEST_F(DaySign, SignResultSetsResourcesReplacesTheDayAndOpensTheAward)
{
    PutBaseData({ { "DEFAULT_TASK_AUDIO_EFFECT", "sign.ogg" } });
    LeadingActor* actor = MakeActor();
    Play(9102, Month(3, { SignEntry(2, 1, 2, 601, 1), SignEntry(3, 0, 0, 602, 2) }).bytes);
    DaySignData* sign = Data<DaySignData>();
    EXPECT_EQ(1u, sign->GetSignedCount());
    // Clears the post of the month reply, so the counts of 1 below belong to the sign-in result.
    notes.Clear();

    // Day 3 is already stored unsigned, so this entry replaces it: the signed count goes from 1 to
    // 2 and its award state from 0 to 2.
    Play(9102, Signed({ SignEntry(3, 1, 2, 602, 2) }, { Item(5001, 602, 2) }).bytes);
    // The reply holds the new balance. Added to the actor's starting 500 it would give 1300.
    EXPECT_EQ(800u, actor->GetGold());
    EXPECT_EQ(55u, actor->GetStrength());
    EXPECT_EQ(2u, sign->GetSignedCount());
    EXPECT_EQ(2u, sign->GetSignEntry(3)->awardState);
    EXPECT_EQ(2u, Data<BackPackData>()->GetItemCount(602));
    EXPECT_EQ(1, Posted("on_character_property_changed"));
    EXPECT_EQ(1, Posted("on_day_sign_changed"));
    // Closed, the award window is not asked for (the sign-in screen's suite shows it on the open one).
    EXPECT_FALSE(Made("DaySignWnd"));
}

TEST_F(DaySign, ARefusedSignResultChangesNothing)
{
    PutBaseData({ { "DEFAULT_TASK_AUDIO_EFFECT", "sign.ogg" } });
    LeadingActor* actor = MakeActor();
    // Written out by hand because Signed has a fixed good result. The rest follows the same
    // layout, so the result 21 alone decides the refusal.
    Play(9102, Body().U32(9106).U32(21).U32(101).U32(800).U32(55).U32(1).Raw(SignEntry(3, 1, 2, 602, 2)).U32(0)
                   .U32(1).bytes);
    EXPECT_EQ(500u, actor->GetGold());
    EXPECT_TRUE(Data<DaySignData>()->GetSignEntries().empty());
    EXPECT_EQ(0, Posted("on_day_sign_changed"));
    EXPECT_FALSE(Made("DaySignWnd"));
    EXPECT_EQ("Refused 21", ShownToasts().back());
}

TEST_F(DaySign, SurplusEntriesAreReadPastAndTheItemsStillApply)
{
    PutBaseData({ { "DEFAULT_TASK_AUDIO_EFFECT", "sign.ogg" } });
    std::vector<std::vector<uint8_t>> entries;
    // Twelve days against room for ten: days 11 and 12 are not stored, but their bytes must still
    // be skipped, or the item count would be read from the middle of an entry.
    for (uint32_t day = 1; day <= 12; ++day) {
        entries.push_back(SignEntry(day, 1, 2, 601, 1));
    }
    Play(9102, Signed(entries, { Item(5001, 601, 4), Item(5002, 608, 1) }).bytes);
    DaySignData* sign = Data<DaySignData>();
    EXPECT_EQ(10u, sign->GetSignEntries().size());
    EXPECT_EQ(nullptr, sign->GetSignEntry(11));
    // This word lies behind the items, so a 1 here shows that the reading stayed in step to the
    // end.
    EXPECT_EQ(1u, sign->GetSignedToday());
    EXPECT_EQ(4u, Data<BackPackData>()->GetItemCount(601));
    EXPECT_EQ(1u, Data<BackPackData>()->GetItemCount(608));
}

TEST_F(DaySign, OpenOnMainPushSetsAndClearsTheFlag)
{
    DaySignData* sign = Data<DaySignData>();
    // Setting comes first, so that the 0 afterwards has a flag to clear.
    for (uint32_t flag : { 1u, 0u }) {
        Play(9102, Body().U32(9140).U32(flag).bytes);
        EXPECT_EQ(flag, sign->GetOpenOnMain());
    }
    // Unknown codes are ignored.
    Play(9102, Body().U32(9199).U32(1).bytes);
    EXPECT_EQ(0u, sign->GetOpenOnMain());
    EXPECT_EQ(0, Posted("on_day_sign_changed"));
}
