// The lottery replies from the peer: the draw counts, a draw paid in silver or gold (analytics from
// the gold paid), the steps of a draw that wait for each data object, the price reply with the
// screen closed and open, the waiting window every reply takes down, and the requests.
#include <gtest/gtest.h>

#include "BackPackData.h"
#include "CommunicateController.h"
#include "CoolingData.h"
#include "GameHelper.h"
#include "HeroFixture.h"
#include "LotteryController.h"
#include "LotteryMessageProcesser.h"

using namespace herotest;

namespace {

struct Lottery : HeroFixture
{
    void SetUp() override
    {
        HeroFixture::SetUp();
        actor = MakeActor(77, 3, 1000, 100);
        Watch({ "on_lottery_res_changed", "on_lottery_info_changed" });
    }

    // The refusals are set on a shared instance and would carry over into later tests. Clearing
    // them here works even when an assertion ends a test early, since TearDown still runs.
    void TearDown() override
    {
        DynamicData::GetInstance()->SetRefused<RuneData>(false);
        DynamicData::GetInstance()->SetRefused<CoolingData>(false);
        HeroFixture::TearDown();
    }

    // A 4105 with the given figures; lists left empty unless given.
    static Body Draw(uint32_t kind, uint32_t count, uint32_t money, const std::vector<std::vector<uint8_t>>& coolings = {},
                     const std::vector<std::vector<uint8_t>>& items = {})
    {
        Body b;
        b.U32(4105).U32(10000).U32(kind).U32(count).U32(money).U32(3).U32(4);
        List(b, coolings);
        // A list of one entry: the count, then the four words 1, 601, 5 and 6.
        b.U32(1).U32(1).U32(601).U32(5).U32(6);
        List(b, items);
        return b.U32(0).U32(0).U32(0);
    }

    // Made is asked first because GetController creates a screen that is not there yet. Without
    // the test, a check for the screen would make the very thing it looks for.
    static LotteryController* Screen()
    {
        return Made("LotteryWnd") ? dynamic_cast<LotteryController*>(
                                        GameControllerManager::GetInstance()->GetController("LotteryWnd"))
                                  : nullptr;
    }

    // False when there is no window, and also when the window waits for another mode.
    bool Waiting20() { return Waiting() && Waiting()->IsWaiting(LotteryMessageProcesser::kWaitMode); }

    LeadingActor* actor = nullptr;
};

} // namespace

TEST_F(Lottery, CountsTakeKindsOneToFourOnly)
{
    // Two entries of kind and count follow the number 2. Kind 1 takes 12; kind 7 is outside the
    // range and its 3 is dropped. This reply has no result word.
    Play(4101, Body().U32(4106).U32(2).U32(1).U32(12).U32(7).U32(3).bytes);
    EXPECT_EQ(actor->GetLotteryCount(1), 12u);
    EXPECT_EQ(actor->GetLotteryCount(7), 0u);
}

TEST_F(Lottery, DrawsSetTheirCurrencyAndReportGoldPaid)
{
    struct Case
    {
        uint32_t kind;
        uint32_t money;
        uint32_t gold;
        uint32_t silver;
        size_t lines;
    };
    // The rows build on each other. Kind 2 sets silver to 40; kind 4 sets gold to 700, with 1000 -
    // 700 = 300 paid; kind 3 sets it to 650, with 50 paid; kind 9 changes neither and reports
    // nothing.
    const Case cases[] = { { 2, 40, 1000, 40, 0 }, { 4, 700, 700, 40, 1 }, { 3, 650, 650, 40, 2 }, { 9, 5, 650, 40, 2 } };
    for (const Case& c : cases) {
        Play(4101, Draw(c.kind, 8, c.money).bytes);
        EXPECT_EQ(actor->GetGold(), c.gold) << c.kind;
        EXPECT_EQ(actor->GetSilver(), c.silver) << c.kind;
        EXPECT_EQ(AnalyticsLines().size(), c.lines) << c.kind;
        ASSERT_NE(Screen(), nullptr) << "a draw makes the screen it lands on";
        // The screen keeps the kind even for 9, which sets no currency.
        EXPECT_EQ(Screen()->GetLastKind(), c.kind);
    }
    EXPECT_EQ(actor->GetLotteryCount(4), 8u);
    const auto lines = AnalyticsLines();
    EXPECT_EQ(lines[0], R"({"event":"buy","item":"GoldTenDraw","amount":1,"price":300.0})");
    EXPECT_EQ(lines[1], R"({"event":"buy","item":"GoldDraw","amount":1,"price":50.0})");
}

TEST_F(Lottery, AnEmptyDrawStillPostsSetsTheFiguresAndRefreshesUntilADataObjectIsMissing)
{
    struct Case
    {
        const char* what;
        bool runes;
        bool cooling;
        uint32_t freeLeft;
    };
    // The figures depend on the rune data but not on the cooling data: without coolings the free
    // draws still become 3, without runes they stay 0. The event and the screen come in all three
    // cases.
    const Case cases[] = { { "all data", true, true, 3 }, { "no cooling", true, false, 3 }, { "no runes", false, true, 0 } };
    for (const Case& c : cases) {
        // A screen left from the case before would still show 3 free draws and hide the 0 expected
        // in the last one.
        GameControllerManager::GetInstance()->DestroyAllControllers(false);
        notes.Clear();
        // Both refusals are set in each round, which also lifts the one from the round before.
        DynamicData::GetInstance()->SetRefused<RuneData>(!c.runes);
        DynamicData::GetInstance()->SetRefused<CoolingData>(!c.cooling);
        Body b;
        b.U32(4105).U32(10000).U32(1).U32(1).U32(90).U32(3).U32(4);
        // Six zero counts, one for each list that Draw writes.
        for (int list = 0; list < 6; ++list) {
            b.U32(0);
        }
        Play(4101, b.bytes);
        EXPECT_EQ(Posted("on_lottery_res_changed"), 1) << c.what;
        ASSERT_NE(Screen(), nullptr) << c.what;
        EXPECT_EQ(Screen()->GetFreeDrawsLeft(), c.freeLeft) << c.what;
    }
}

TEST_F(Lottery, ADrawAppliesItemsAndTheCoolingListItReadFirst)
{
    // The cooling list stands ahead of the items in the body, so it has to be read past even
    // though the items are what the player gets.
    Play(4101, Draw(1, 2, 30, { Cooling(6, 120) }, { Item(9100, 602, 3) }).bytes);
    ASSERT_NE(Data<BackPackData>()->GetItem(9100), nullptr);
    EXPECT_EQ(Data<BackPackData>()->GetItem(9100)->count, 3u);
    EXPECT_NE(Data<CoolingData>()->GetCooling(6, 0), nullptr);
}

TEST_F(Lottery, PricesReachOnlyAnOpenScreen)
{
    const Body info = Body().U32(4103).U32(10000).U32(10).U32(90).U32(100).U32(900).U32(1).U32(2);
    Play(4101, info.bytes);
    // A price reply does not create the screen, unlike a draw.
    EXPECT_FALSE(Made("LotteryWnd"));
    EXPECT_EQ(Posted("on_lottery_info_changed"), 0);
    // A made but closed screen takes no prices either.
    ASSERT_NE(GameControllerManager::GetInstance()->GetController("LotteryWnd"), nullptr);
    Play(4101, info.bytes);
    // The same body now meets a screen that exists but was not opened, and its figures stay at 0.
    EXPECT_EQ(Screen()->GetFreeDrawsLeft(), 0u);
    EXPECT_EQ(Posted("on_lottery_info_changed"), 0);
}

TEST_F(Lottery, EveryReplyTakesTheWindowDownAndFailuresApplyNothing)
{
    // Two failed replies, a count reply with no entries and a code outside the three replies used
    // above: the window has to go in each case. The failed draw names kind 4, so its count is
    // checked below.
    const std::vector<uint8_t> bodies[] = { Body().U32(4103).U32(21).bytes, Body().U32(4105).U32(21).U32(4).bytes,
                                            Body().U32(4106).U32(0).bytes, Body().U32(4199).bytes };
    for (const auto& body : bodies) {
        // Opened anew in each round, as the reply before took it down.
        ASSERT_TRUE(ShowCommunicateWindow(LotteryMessageProcesser::kWaitMode, 30.0f));
        Play(4101, body);
        EXPECT_FALSE(Waiting20());
    }
    EXPECT_EQ(actor->GetLotteryCount(4), 0u);
    EXPECT_FALSE(Made("LotteryWnd"));
}

TEST_F(Lottery, RequestsByteForByteBehindTheWindow)
{
    LotteryMessageProcesser* lottery = Processer<LotteryMessageProcesser>();
    ASSERT_TRUE(lottery->RequestLotteryInfo());
    EXPECT_TRUE(Waiting20());
    // Goes out although the window of the first request is still up.
    ASSERT_TRUE(lottery->RequestLottery(3));
    const auto frames = Sent(4100, 2);
    ASSERT_EQ(frames.size(), 2u);
    // The info request is its code alone; the draw request adds only the kind.
    EXPECT_EQ(frames[0].body, Body().U32(4102).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(4104).U32(3).bytes);
}
