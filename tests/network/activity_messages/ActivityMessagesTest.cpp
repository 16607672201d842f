// The activity replies from the peer: the list and its reset, month cards, the growth plan, the
// timed award pages and taken awards, the hero draw, the elite rows, and the request bytes.
#include <gtest/gtest.h>

#include "ActivityData.h"
#include "ActivityFixture.h"
#include "ActivityMessageProcesser.h"
#include "BackPackData.h"
#include "EMClock.h"

using namespace activitytest;

namespace {

// Server replies are built field by field with Body, played through the peer as message 9002, and
// judged by what they leave in ActivityData, the leading actor, the backpack, the toasts and the
// controllers. The first number of a reply is its operation code and the second its result: 10000
// is success, and another value such as 21 shows the text stored under 20000000 plus that number.
// Requests go the other way as 9001. State carries over between the replies of one test, so their
// order matters. This fixed clock serves the timed pages, whose blocks record when they arrived.
void FixedTime(ember::emTimeval* tp)
{
    tp->tv_sec = 1700000123;
    tp->tv_usec = 0;
}

// A state of 1 makes the row visible and 0 hides it, though a hidden row is still stored.
std::vector<uint8_t> Notice(uint32_t kind, uint32_t id, uint32_t state, const std::string& name)
{
    return Body().U32(kind).U32(id).U32(state).Text(name, 64).U32(0).bytes;
}

// The 20 before the closing zeros is read back as vipGold; the level is the first number after the
// 64 zero bytes.
std::vector<uint8_t> Growth(uint32_t id, uint32_t level)
{
    return Body().U32(id).Zeros(64).U32(level).U32(10).U32(2).U32(5).U32(20).Zeros(64).bytes;
}

// A timed award page with the given online items (32 bytes each) and award states.
Body TimedPage(uint32_t code, const std::vector<uint32_t>& itemKeys,
               const std::vector<std::pair<uint32_t, uint32_t>>& states)
{
    Body b;
    // 3600 comes back as the block's serverValue, "When" as its third text and 200 as its endTime.
    // The item count has to match the rows that follow, or the reader would take states for items.
    b.U32(code).U32(10000).U32(3600).Text("Title", 64).Text("Desc", 64).Text("When", 64).U32(100).U32(200)
        .U32(uint32_t(itemKeys.size()));
    for (uint32_t key : itemKeys) {
        b.U32(key).U32(1).U32(601).U32(2).Zeros(16);
    }
    b.U32(uint32_t(states.size()));
    for (const auto& s : states) {
        b.U32(s.first).U32(s.second);
    }
    return b;
}

// The key sits at offset 0, where the elite test reads it back with GetU32(0).
std::vector<uint8_t> Detail(uint32_t key)
{
    return Body().U32(key).Zeros(288).bytes;
}

// The two numbers bound the detail keys that belong to the row, both ends included.
std::vector<uint8_t> EliteRow(uint32_t first, uint32_t last)
{
    return Body().Zeros(244).U32(first).U32(last).Zeros(120).bytes;
}

struct ActivityMessages : ActivityFixture
{
    void SetUp() override
    {
        ActivityFixture::SetUp();
        PutTexts({ { 20000021, "Refused 21" }, { 20000152, "Award taken" }, { 20100284, "Hero draw" } });
        PutBaseData({ { "DEFAULT_TASK_AUDIO_EFFECT", "task.mp3" } });
        actor = MakeActor(77, 3, 500, 100);
        data = Data<ActivityData>();
    }
    void TearDown() override
    {
        // The time source is static and outlives the test, so a fixed clock left in place would
        // reach the tests that run next.
        ember::EMClock::setTimeSource(nullptr);
        ActivityFixture::TearDown();
    }

    LeadingActor* actor = nullptr;
    ActivityData* data = nullptr;
};

} // namespace

TEST_F(ActivityMessages, RequestsCarryTheirCodesAndValues)
{
    ActivityMessageProcesser* p = Processer<ActivityMessageProcesser>();
    ASSERT_TRUE(p->SendOperation(9107));
    ASSERT_TRUE(p->SendOperationWithValue(9119, 4));
    ASSERT_TRUE(p->RequestEliteAwardPage(31));
    ASSERT_TRUE(p->TakeLoginAward(32, 5));
    ASSERT_TRUE(p->DrawHero(33));
    ASSERT_TRUE(p->RequestActivity(9121));
    // One call collects all six frames in sending order; the size check below must stop the test
    // before they are indexed.
    const auto frames = Sent(9001, 6);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].body, Body().U32(9107).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(9119).U32(4).bytes);
    EXPECT_EQ(frames[2].body, Body().U32(9143).U32(31).bytes);
    EXPECT_EQ(frames[3].body, Body().U32(9137).U32(32).U32(5).bytes);
    // A hero draw carries a trailing zero after its id, unlike the elite page request, which ends
    // at the id.
    EXPECT_EQ(frames[4].body, Body().U32(9133).U32(33).U32(0).bytes);
    EXPECT_EQ(frames[5].body, Body().U32(9121).bytes);
}

TEST_F(ActivityMessages, ListOpensTheScreenAndAnErrorEmptiesAllButTheAwardTable)
{
    Play(9002, Body().U32(9122).U32(10000).U32(1).U32(2).U32(7).U32(1).U32(601).U32(3).bytes);
    ASSERT_EQ(data->m_monthCardAwards.size(), 1u);
    Play(9002, Body().U32(9108).U32(10000).U32(2).Raw(Notice(1, 11, 1, "Cards")).Raw(Notice(2, 12, 0, "Hidden")).bytes);
    EXPECT_EQ(data->m_count, 2u);
    EXPECT_EQ(data->m_list.size(), 2u);
    EXPECT_EQ(data->CountVisibleEntries(), 1u);
    EXPECT_EQ(data->GetNotice(0).name, "Cards");
    // Two rows are stored but only one is visible, so index 1 gives a blank notice and not the
    // hidden row.
    const ActivityNotice none = data->GetNotice(1);
    EXPECT_EQ(none.kind, 0u);
    EXPECT_EQ(none.activityId, 0u);
    EXPECT_EQ(none.name, "");
    // The list asks the manager for the hub's screen.
    EXPECT_TRUE(Made("ActivityWnd"));
    // The screen made by the list is removed here, so the last check can show that an error does
    // not open it again.
    GameControllerManager::GetInstance()->DestroyAllControllers(false);

    Play(9002, Body().U32(9118).U32(10000).U32(1).Raw(Growth(3, 10)).bytes);
    // The waiting window must be up before the error arrives, or finding it closed afterwards
    // would prove nothing.
    ASSERT_TRUE(ShowCommunicateWindow(ActivityMessageProcesser::kListWaitMode, 30.0f));
    Play(9002, Body().U32(9108).U32(21).bytes);
    EXPECT_TRUE(data->m_list.empty());
    EXPECT_TRUE(data->m_growthPlan.empty());
    EXPECT_EQ(data->m_count, 0u);
    EXPECT_EQ(data->m_monthCardAwards.size(), 1u);
    EXPECT_FALSE(IsWaiting(ActivityMessageProcesser::kListWaitMode));
    EXPECT_EQ(ShownToasts().back(), "Refused 21");
    EXPECT_FALSE(Made("ActivityWnd"));
}

TEST_F(ActivityMessages, AwardTakenSetsCurrenciesAndItemsAndRedrawsTheOpenScreen)
{
    struct Case
    {
        uint32_t code;
        bool applied;
    };
    // The row without an actor has to come last: the removal is not undone, and the actor pointer
    // is not read after it.
    const Case cases[] = { { 9112, true }, { 9116, true }, { 9112, false } };
    for (const Case& c : cases) {
        if (!c.applied) {
            // Without the leading actor nothing is applied.
            CharacterManager::GetInstance()->RemoveLeadingActor();
        }
        const size_t toasts = ShownToasts().size();
        // After the 1 come silver 160, gold 480 and one item with id 7.
        Play(9002, Body().U32(c.code).U32(10000).U32(1).U32(160).U32(480).U32(1).Raw(battletest::Item(7, 601, 2)).bytes);
        if (c.applied) {
            EXPECT_EQ(actor->GetSilver(), 160u) << c.code;
            EXPECT_EQ(actor->GetGold(), 480u) << c.code;
        }
        EXPECT_EQ(ShownToasts().size(), toasts + (c.applied ? 1 : 0)) << c.code;
        EXPECT_EQ(Data<BackPackData>()->GetItem(7) != nullptr, c.applied) << c.code;
        EXPECT_FALSE(Made("ActivityWnd")) << c.code;
        // Item 7 from an earlier pass would otherwise still be there when the last row expects
        // none.
        Data<BackPackData>()->_Clear();
    }
    // Each code marks its own record: 9112 the month card, 9116 the first recharge.
    EXPECT_EQ(data->m_monthCard.awardTaken, 1u);
    EXPECT_EQ(data->m_firstRecharge.values[1], 1u);
}

TEST_F(ActivityMessages, GrowthPlanRepliesReplaceTheEntries)
{
    Play(9002, Body().U32(9118).U32(10000).U32(2).Raw(Growth(1, 10)).Raw(Growth(2, 20)).bytes);
    // Had the reply been appended, there would be three entries with id 1 in front; the single
    // entry 3 shows that the plan was replaced.
    Play(9002, Body().U32(9118).U32(10000).U32(1).Raw(Growth(3, 30)).bytes);
    ASSERT_EQ(data->m_growthPlan.size(), 1u);
    EXPECT_EQ(data->m_growthPlan[0].entryId, 3u);
    EXPECT_EQ(data->m_growthPlan[0].level, 30u);
    EXPECT_EQ(data->m_growthPlan[0].vipGold, 20u);
    // An error keeps them; a success without entries empties them.
    Play(9002, Body().U32(9120).U32(21).bytes);
    EXPECT_EQ(data->m_growthPlan.size(), 1u);
    // The first zero is the entry count; silver and gold follow and are applied even though the
    // plan ends up empty.
    Play(9002, Body().U32(9120).U32(10000).U32(0).U32(170).U32(490).U32(0).bytes);
    EXPECT_TRUE(data->m_growthPlan.empty());
    EXPECT_EQ(actor->GetSilver(), 170u);
    EXPECT_EQ(actor->GetGold(), 490u);
    // A code outside the table changes nothing.
    Play(9002, Body().U32(9118).U32(10000).U32(1).Raw(Growth(4, 40)).bytes);
    // The plan was refilled with one entry just before, so an unknown code that cleared it would
    // be noticed.
    Play(9002, Body().U32(9140).U32(10000).U32(0).bytes);
    EXPECT_EQ(data->m_growthPlan.size(), 1u);
}

TEST_F(ActivityMessages, TimedPagesFillTheirBlocksAndTakenAwardsSetTheirStates)
{
    ember::EMClock::setTimeSource(&FixedTime);
    struct Case
    {
        uint32_t code;
        uint32_t kind;
    };
    // Code 9124 fills block 5 with its online items, and 9136 fills block 6 with its login items.
    const Case cases[] = { { 9124, 5 }, { 9136, 6 } };
    for (const Case& c : cases) {
        Play(9002, TimedPage(c.code, { 1, 2 }, { { 1, 1 }, { 1, 0 } }).bytes);
        ActivityBlock* block = data->GetBlock(c.kind);
        EXPECT_EQ(block->serverValue, 3600u) << c.code;
        EXPECT_EQ(block->receivedAt, 1700000123) << c.code;
        EXPECT_EQ(block->texts[2], "When") << c.code;
        EXPECT_EQ(block->endTime, 200u) << c.code;
        EXPECT_EQ((c.kind == 5 ? block->onlineItems : block->loginItems).size(), 2u) << c.code;
        // A repeated key keeps its first state.
        EXPECT_EQ(block->GetAwardState(1), 1u) << c.code;
        // A page replaces the states as a whole: key 1 drops from 1 to 0 because this page lists
        // none, and a key without a state reads as 0.
        Play(9002, TimedPage(c.code, { 1, 2 }, {}).bytes);
        EXPECT_EQ(block->GetAwardState(1), 0u) << c.code;
        EXPECT_EQ(block->GetAwardState(2), 0u) << c.code;
    }
    // Strength 40 comes first, then gold 450 before silver 150, the reverse of the order in the
    // 9112 and 9116 replies.
    Play(9002, Body().U32(9126).U32(10000).U32(9).U32(1).U32(40).U32(450).U32(150).U32(1)
                   .Raw(battletest::Item(8, 602, 1)).bytes);
    EXPECT_EQ(data->m_onlineBlock.GetAwardState(9), 1u);
    EXPECT_EQ(actor->GetStrength(), 40u);
    EXPECT_EQ(actor->GetGold(), 450u);
    EXPECT_EQ(actor->GetSilver(), 150u);
    EXPECT_NE(Data<BackPackData>()->GetItem(8), nullptr);
    EXPECT_EQ(ShownToasts().back(), "Award taken");
}

TEST_F(ActivityMessages, HeroDrawReportsOnlyAPaidDrawAndOpensTheBoxOnTheOpenScreen)
{
    // Lines and toasts are counted against a starting point, so whatever was there earlier does
    // not matter.
    const size_t before = AnalyticsLines().size();
    const size_t toasts = ShownToasts().size();
    // Only the gold varies between the draws, since the change in the actor's gold decides whether
    // a payment is reported. The fields before it are the free draws, 2, and the strength, 30.
    auto draw = [](uint32_t gold) {
        return Body().U32(9134).U32(10000).U32(2).U32(30).U32(gold).U32(90).U32(0).U32(0).U32(0).U32(601).U32(3)
            .U32(1).Raw(battletest::Item(9, 601, 3)).U32(0).U32(0).U32(0).bytes;
    };
    Play(9002, draw(500));
    EXPECT_EQ(AnalyticsLines().size(), before);
    EXPECT_EQ(ShownToasts().size(), toasts);
    EXPECT_EQ(actor->GetSilver(), 90u);
    EXPECT_EQ(actor->GetStrength(), 30u);
    EXPECT_EQ(data->m_heroDrawBlock.freeDraws, 2u);
    EXPECT_NE(Data<BackPackData>()->GetItem(9), nullptr);
    EXPECT_FALSE(Made("ActivityWnd"));
    // A rise reports nothing either; a fall reports the gold paid.
    Play(9002, draw(700));
    EXPECT_EQ(AnalyticsLines().size(), before);
    // Gold falls from 700 to 600, the first drop in the test, so exactly one line is added.
    Play(9002, draw(600));
    ASSERT_EQ(AnalyticsLines().size(), before + 1);
    EXPECT_NE(AnalyticsLines().back().find("Hero draw"), std::string::npos);
}

TEST_F(ActivityMessages, EliteRowsCollectTheDetailsOfTheirRanges)
{
    Body b;
    // The last number, 4, is the count of the details written by the loop below.
    b.U32(9144).U32(10000).Zeros(64).Text("Elite", 64).Text("Desc", 64).U32(1).U32(2).U32(4);
    for (uint32_t key : { 1u, 3u, 3u, 7u }) {
        b.Raw(Detail(key));
    }
    // Range 1 to 3 collects keys 1 and 3, with the repeated 3 taken once. Range 5 to 4 is reversed
    // and collects nothing. The last range ends at the largest 32-bit value and must still finish
    // and find 7; a 32-bit counter stepping up to that end would wrap to 0 and never pass it.
    b.U32(3).Raw(EliteRow(1, 3)).Raw(EliteRow(5, 4)).Raw(EliteRow(6, 4294967295u));
    Play(9002, b.bytes);
    const EliteAwardInfo& info = data->m_eliteAwards;
    EXPECT_EQ(info.title, "Elite");
    ASSERT_EQ(info.entries.size(), 3u);
    ASSERT_EQ(info.entries[0].details.size(), 2u);
    EXPECT_EQ(info.entries[0].details[0].GetU32(0), 1u);
    EXPECT_EQ(info.entries[0].details[1].GetU32(0), 3u);
    EXPECT_TRUE(info.entries[1].details.empty());
    ASSERT_EQ(info.entries[2].details.size(), 1u);
    EXPECT_EQ(info.entries[2].details[0].GetU32(0), 7u);
    // The error's toast shows without the data.
    Play(9002, Body().U32(9144).U32(21).bytes);
    EXPECT_EQ(ShownToasts().back(), "Refused 21");
    // The reference still looks at the live data, so this shows that the error left the earlier
    // rows alone.
    EXPECT_EQ(info.entries.size(), 3u);
}

// A plain TEST with its own ActivityData needs neither the peer nor the fixture. Reset and _Clear
// are opposites here: Reset empties the online block but keeps the month card awards, while _Clear
// drops the awards and keeps the login block's states.
TEST(ActivityDataTest, ClearKeepsBlocksAndResetKeepsTheAwardTable)
{
    ActivityData data;
    data.m_list.push_back(ActivityNotice{ 1, 2, 1, "a", 0 });
    data.m_count = 1;
    data.m_monthCardAwards.push_back(ActivityGoal());
    data.m_onlineBlock.SetAwardState(3, 1);
    // Setting the same key again overwrites its state, unlike a page's list, where the first state
    // wins.
    data.m_onlineBlock.SetAwardState(3, 2);
    EXPECT_EQ(data.m_onlineBlock.GetAwardState(3), 2u);
    EXPECT_EQ(data.m_onlineBlock.GetAwardState(4), 0u);
    data.Reset();
    EXPECT_EQ(data.m_monthCardAwards.size(), 1u);
    EXPECT_EQ(data.m_onlineBlock.GetAwardState(3), 0u);
    data.m_list.push_back(ActivityNotice{ 1, 2, 1, "a", 0 });
    data.m_loginBlock.SetAwardState(5, 1);
    data._Clear();
    EXPECT_EQ(data.CountVisibleEntries(), 0u);
    EXPECT_TRUE(data.m_monthCardAwards.empty());
    EXPECT_EQ(data.m_loginBlock.GetAwardState(5), 1u);
}
