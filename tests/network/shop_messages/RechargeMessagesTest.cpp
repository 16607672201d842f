// The recharge replies from the peer: offers kept in reply order with the VIP numbers, an empty
// offer list beside a kept VIP list, a failed result keeping everything, lists past their bound,
// the two 4-byte requests, and the data's own rules (first match, null records, strings kept
// inside their fields).
#include <gtest/gtest.h>

#include <cstring>

#include "RechargeData.h"
#include "RechargeMessageProcesser.h"
#include "ShopFixture.h"

using namespace shoptest;

namespace {

// Plays recharge and VIP replies to the client as raw frames, then checks the stored data, the
// posted notifications and the toasts. Both replies travel under message 9202, and the first body
// word, 9204 for offers or 9206 for VIP records, tells them apart. The helpers build a body from a
// result and ready-made records, so good, refused and oversized lists take the same path. Tests
// that expect silence clear the recorded notes after their set-up, because the set-up replies post
// as well.
struct Recharge : ShopFixture
{
    void SetUp() override
    {
        ShopFixture::SetUp();
        Watch({ "on_recharge_info_changed", "on_vip_info_changed" });
    }

    RechargeData* Info() { return Data<RechargeData>(); }

    // The words after the result are level 2, experience 300 and experience left 200. The tests
    // compare the getters with these fixed numbers, so a change here has to be made there too.
    void PlayInfo(uint32_t result, const std::vector<std::vector<uint8_t>>& offers)
    {
        Body b;
        b.U32(9204).U32(result).U32(2).U32(300).U32(200);
        Play(9202, List(b, offers).bytes);
    }

    void PlayVip(uint32_t result, const std::vector<std::vector<uint8_t>>& records)
    {
        Body b;
        b.U32(9206).U32(result);
        Play(9202, List(b, records).bytes);
    }
};

} // namespace

TEST_F(Recharge, OffersKeepReplyOrderAndTheVipNumbers)
{
    // Ids 7, 3, 9 are out of order on purpose of the check at index 1: sorting either way would
    // put 7 there instead of 3. Only the middle offer overrides the default gold and price, so its
    // values cannot come from a neighbour.
    PlayInfo(10000, { RechargeRecord(7, "seven"), RechargeRecord(3, "three", 300, 30), RechargeRecord(9, "nine") });
    RechargeData* info = Info();
    EXPECT_EQ(info->GetVipLevel(), 2u);
    EXPECT_EQ(info->GetVipExp(), 300u);
    EXPECT_EQ(info->GetVipExpLeft(), 200u);
    ASSERT_EQ(info->GetRechargeItems().size(), 3u);
    ASSERT_NE(info->GetRechargeItem(1), nullptr);
    EXPECT_EQ(info->GetRechargeItem(1)->rechargeId, 3u);
    EXPECT_STREQ(info->GetRechargeItem(1)->rechargeName, "three");
    EXPECT_EQ(info->GetRechargeItem(1)->goldAmount, 300u);
    EXPECT_EQ(info->GetRechargeItem(1)->rechargePrice, 30u);
    EXPECT_STREQ(info->GetRechargeItem(1)->presentText, "bonus");
    EXPECT_EQ(info->GetRechargeItem(1)->recommended, 1u);
    // Compares pointers, so the lookup by id has to return the stored entry itself and not a copy.
    EXPECT_EQ(info->FindRechargeItem(9), info->GetRechargeItem(2));
    EXPECT_EQ(info->FindRechargeItem(4), nullptr);
    EXPECT_EQ(info->GetRechargeItem(3), nullptr);
    EXPECT_EQ(Posted("on_recharge_info_changed"), 1);
}

TEST_F(Recharge, AnEmptyOfferListKeepsTheVipListAndAFailureKeepsEverything)
{
    PlayVip(10000, { VipRecord(0), VipRecord(1) });
    PlayInfo(10000, { RechargeRecord(7, "seven") });
    ASSERT_EQ(Info()->GetVipInfos().size(), 2u);
    EXPECT_EQ(Info()->GetVipInfo(1)->vipLevel, 1u);
    // VipRecord writes level + 100 ahead of the level, so 101 beside 1 shows that the two words
    // were not swapped.
    EXPECT_EQ(Info()->GetVipInfo(1)->vipWord, 101u);
    notes.Clear();

    // An empty list with a good result is a real answer: it removes the offer stored above.
    PlayInfo(10000, {});
    EXPECT_TRUE(Info()->GetRechargeItems().empty());
    EXPECT_EQ(Info()->GetVipInfos().size(), 2u);
    EXPECT_EQ(notes.Names(), std::vector<std::string>{ "on_recharge_info_changed" });

    notes.Clear();
    const size_t toasts = ShownToasts().size();
    // One refused record against two stored ones: replacing would leave 1 and appending 3, so a
    // size of 2 proves that neither happened.
    PlayVip(10003, { VipRecord(5) });
    EXPECT_EQ(ShownToasts().size(), toasts + 1);
    EXPECT_EQ(ShownToasts().back(), "Refused 10003");
    EXPECT_EQ(Info()->GetVipInfos().size(), 2u);
    PlayInfo(10003, { RechargeRecord(1, "one") });
    EXPECT_TRUE(Info()->GetRechargeItems().empty());
    EXPECT_EQ(Info()->GetVipLevel(), 2u);
    EXPECT_TRUE(notes.posted.empty());
}

TEST_F(Recharge, ListsPastTheirBoundAreRefusedWhole)
{
    PlayInfo(10000, { RechargeRecord(7, "seven") });
    notes.Clear();
    Body over;
    // The nines stand where the VIP numbers go. The level staying at 2 shows that the words ahead
    // of an oversized list are dropped with it.
    over.U32(9204).U32(10000).U32(9).U32(9).U32(9);
    Play(9202, List(over, std::vector<std::vector<uint8_t>>(101, RechargeRecord(1, "one"))).bytes);
    // A VIP frame holds 31 records at most; the count alone passes the bound.
    Play(9202, Body().U32(9206).U32(10000).U32(101).Raw(VipRecord(1)).bytes);
    EXPECT_EQ(Info()->GetVipLevel(), 2u);
    ASSERT_EQ(Info()->GetRechargeItems().size(), 1u);
    EXPECT_EQ(Info()->GetRechargeItem(0)->rechargeId, 7u);
    EXPECT_TRUE(Info()->GetVipInfos().empty());
    EXPECT_TRUE(notes.posted.empty());
    // A hundred are taken.
    Body hundred;
    hundred.U32(9204).U32(10000).U32(9).U32(9).U32(9);
    Play(9202, List(hundred, std::vector<std::vector<uint8_t>>(100, RechargeRecord(1, "one"))).bytes);
    EXPECT_EQ(Info()->GetRechargeItems().size(), 100u);
}

TEST_F(Recharge, DataTakesTheFirstMatchKeepsItsStringsAndAddsNoNullRecord)
{
    RechargeData* info = Info();
    RechargeItem item;
    item.rechargeId = 5;
    // Both texts are filled to the last byte with no ending 0. The stored copies read as 63 and
    // 255 characters, so the last byte of each field is given up to end the string.
    std::memset(item.rechargeName, 'n', sizeof(item.rechargeName));
    std::memset(item.presentText, 'p', sizeof(item.presentText));
    info->AddRechargeItem(&item);
    // The second record has the same id but gold 2. Both are kept, and the lookup returning gold 0
    // shows that the earlier one wins.
    item.goldAmount = 2;
    info->AddRechargeItem(&item);
    info->AddRechargeItem(nullptr);
    info->AddVipInfo(nullptr);
    ASSERT_EQ(info->GetRechargeItems().size(), 2u);
    EXPECT_EQ(info->FindRechargeItem(5)->goldAmount, 0u);
    EXPECT_EQ(std::string(info->FindRechargeItem(5)->rechargeName), std::string(63, 'n'));
    EXPECT_EQ(std::string(info->FindRechargeItem(5)->presentText), std::string(255, 'p'));
    EXPECT_TRUE(info->GetVipInfos().empty());
    info->SetVipLevel(3);
    info->_Clear();
    EXPECT_EQ(info->GetVipLevel(), 0u);
    EXPECT_TRUE(info->GetRechargeItems().empty());
    EXPECT_EQ(info->FindRechargeItem(5), nullptr);
}

TEST_F(Recharge, RequestsAreTheirCodeAlone)
{
    ASSERT_TRUE(Processer<RechargeMessageProcesser>()->RequestRechargeInfo());
    ASSERT_TRUE(Processer<RechargeMessageProcesser>()->RequestVipInfo());
    const auto frames = Sent(9201, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].body, Body().U32(9203).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(9205).bytes);
}
