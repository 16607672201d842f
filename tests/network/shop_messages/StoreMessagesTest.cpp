// The store replies from the peer: the list sorted into the four stores by each offer's own type
// (other types skipped, tips only for a type with offers, a tip that fills its field cut there),
// buys and refreshes in gold and in another currency with their analytics lines, failed results
// and lists past their bound changing nothing, the two requests' bytes, and the random tip's rule.
#include <gtest/gtest.h>

#include "BackPackData.h"
#include "ShopFixture.h"
#include "StoreData.h"
#include "StoreMessageProcesser.h"

using namespace shoptest;

namespace {

// Feeds store replies to the client under message 11002 and checks the goods lists, tips, money,
// backpack, notifications and analytics lines. The first body word picks the reply: 11004 is a
// full list, 11006 a buy and 11008 a refresh. A full list files each offer by the offer's own
// type, while a refresh files them under the type in its head. Replies that set gold need
// MakeActor first, since without the leading actor they are dropped. Some tests call StoreData
// directly to pin down its rules without a frame.
struct Store : ShopFixture
{
    void SetUp() override
    {
        ShopFixture::SetUp();
        Watch({ "on_store_obj_changed", "on_store_obj_buyed", "on_character_property_changed" });
    }

    StoreData* Goods() { return Data<StoreData>(); }

    // An 11004 list with these tips and offers.
    void PlayList(const std::vector<std::string>& tips, const std::vector<std::vector<uint8_t>>& offers)
    {
        Body b;
        // The tip count comes before the 120-byte tips, and List then adds the offers behind them.
        // 0xDEAD only fills a word that no check here reads back.
        b.U32(11004).U32(10000).U32(0xDEAD).U32(uint32_t(tips.size()));
        for (const std::string& tip : tips) {
            b.Text(tip, 120);
        }
        Play(11002, List(b, offers).bytes);
    }

    // The sizes run from type 1 to type 4, so { 1, 0, 2, 0 } means one offer of type 1 and two of
    // type 3.
    std::vector<size_t> Sizes()
    {
        return { Goods()->GetFirstStoreGoods().size(), Goods()->GetSecondStoreGoods().size(),
                 Goods()->GetThirdStoreGoods().size(), Goods()->GetFourthStoreGoods().size() };
    }
};

} // namespace

TEST_F(Store, ListSortsOffersByTheirOwnTypeAndOnlyTypesWithOffersTakeTheTips)
{
    // Type 2 gets no offer in the reply, so this older tip must survive the new ones.
    Goods()->SetTips(2, { "old two" });
    // Offer 2 goes to the first store, offers 1 and 3 to the third in reply order, and offer 4 is
    // skipped because type 5 has no store.
    PlayList({ "hello", "welcome" }, { Offer(1, 3, 601), Offer(2, 1, 602), Offer(3, 3, 603), Offer(4, 5, 604) });
    EXPECT_EQ(Sizes(), (std::vector<size_t>{ 1, 0, 2, 0 }));
    EXPECT_EQ(Goods()->GetThirdStoreGoods()[1].offerId, 3u);
    // The filler word sits behind the goods id, so finding it here shows that the record's words
    // line up after the copy.
    EXPECT_EQ(Goods()->GetThirdStoreGoods()[1].goodsWord4, 0xA4u);
    EXPECT_EQ(Goods()->FindGoods(3, 0)->goodsId, 601u);
    // Positions count from 0, so 2 is one past the two offers of type 3.
    EXPECT_EQ(Goods()->FindGoods(3, 2), nullptr);
    EXPECT_EQ(Goods()->FindGoods(5, 0), nullptr);
    EXPECT_EQ(Goods()->GetRandomTip(3, 0), "hello");
    EXPECT_EQ(Goods()->GetRandomTip(2, 0), "old two");
    EXPECT_EQ(Goods()->GetRandomTip(4, 0), "");
    EXPECT_EQ(Posted("on_store_obj_changed"), 1);

    // Offers all of another type, or none: four empty lists, and still the notification.
    for (const auto& offers : { std::vector<std::vector<uint8_t>>{ Offer(5, 5, 601) },
                                std::vector<std::vector<uint8_t>>{} }) {
        PlayList({}, offers);
        EXPECT_EQ(Sizes(), (std::vector<size_t>{ 0, 0, 0, 0 }));
    }
    // One post from the first list and one from each of the two in the loop.
    EXPECT_EQ(Posted("on_store_obj_changed"), 3);
    // The list clears goods, never tips.
    EXPECT_EQ(Goods()->GetRandomTip(3, 0), "hello");
}

TEST_F(Store, ATipThatFillsItsFieldIsCutAtItsEnd)
{
    Body b;
    // The tip has no ending 0. Reading must stop after 120 bytes, or it would run on into the
    // offer count that follows.
    b.U32(11004).U32(10000).U32(0).U32(1).Raw(std::vector<uint8_t>(120, 't'));
    Play(11002, List(b, { Offer(1, 2, 601) }).bytes);
    EXPECT_EQ(Goods()->GetRandomTip(2, 0), std::string(120, 't'));
    EXPECT_EQ(Goods()->FindGoods(2, 0)->offerId, 1u);
}

TEST_F(Store, UpdatesOverwriteTheSameOfferOrAppendAndOtherTypesChangeNothing)
{
    StoreData* goods = Goods();
    StoreGoods offer;
    offer.offerId = 9;
    offer.price = 5;
    // The first call appends offer 9, the second finds the same id and overwrites price 5 with 7,
    // and the third appends offer 10, leaving two entries.
    goods->UpdateGoods(2, offer);
    offer.price = 7;
    offer.bought = 1;
    goods->UpdateGoods(2, offer);
    offer.offerId = 10;
    goods->UpdateGoods(2, offer);
    goods->UpdateGoods(5, offer);
    goods->SetGoods(5, 0, offer);
    goods->SetTips(5, { "five" });
    ASSERT_EQ(goods->GetSecondStoreGoods().size(), 2u);
    EXPECT_EQ(goods->GetSecondStoreGoods()[0].price, 7u);
    EXPECT_EQ(goods->GetSecondStoreGoods()[0].bought, 1u);
    EXPECT_EQ(goods->GetSecondStoreGoods()[1].offerId, 10u);
    EXPECT_TRUE(goods->GetGoodsList(5).empty());
    // An index already taken keeps its entry.
    offer.offerId = 11;
    goods->SetGoods(2, 1, offer);
    EXPECT_EQ(goods->GetSecondStoreGoods()[1].offerId, 10u);
    goods->_Clear();
    EXPECT_TRUE(goods->GetGoodsList(2).empty());
    EXPECT_EQ(goods->GetRandomTip(5, 0), "");
}

TEST_F(Store, RandomTipFollowsTheSinglePrecisionRule)
{
    StoreData* goods = Goods();
    goods->SetTips(1, { "a", "b", "c" });
    goods->SetTips(2, { "only" });
    struct Case
    {
        uint32_t type;
        uint32_t draw;
        const char* tip;
    };
    // These results fit an index of draw / 2^31 in float, times the tip count less one, cut to a
    // whole number. With three tips, 1073741824 gives 0.5 * 2 = 1, so "b", and 1073741760 falls
    // just below it. Floats near 2^31 are 128 apart: 2147483447 rounds to 2147483392 and stays on
    // "b", while 2147483647 rounds up to 2^31 and reaches "c". A single tip gives index 0 for
    // either draw, and no tips give an empty text.
    const Case cases[] = { { 1, 0, "a" }, { 1, 1073741760, "a" }, { 1, 1073741824, "b" }, { 1, 2147483447, "b" },
                           { 1, 2147483647, "c" }, { 2, 0, "only" }, { 2, 2147483647, "only" }, { 3, 5, "" } };
    for (const Case& c : cases) {
        EXPECT_EQ(goods->GetRandomTip(c.type, c.draw), c.tip) << c.type << " " << c.draw;
    }
    // The game's generator draws it.
    const std::string drawn = goods->GetRandomTalk(1);
    // "c" is not accepted because it needs a draw that rounds up to 2^31, which only the topmost
    // values do.
    EXPECT_TRUE(drawn == "a" || drawn == "b");
}

TEST_F(Store, GoldRefreshReportsThePriceAndUpdatesUnderTheReplysType)
{
    LeadingActor* actor = MakeActor(77, 3, 500, 100);
    PlayList({}, { Offer(1, 1, 601) });
    // Drops the post made by the list above, so the counts below belong to the refresh.
    notes.Clear();
    // The offer says type 3; the reply's type 1 holds.
    Play(11002, List(Body().U32(11008).U32(10000).U32(1).U32(101).U32(450), { Offer(1, 3, 602), Offer(2, 3, 603) })
                    .bytes);
    EXPECT_EQ(actor->GetGold(), 450u);
    ASSERT_EQ(Goods()->GetFirstStoreGoods().size(), 2u);
    EXPECT_EQ(Goods()->GetFirstStoreGoods()[0].goodsId, 602u);
    EXPECT_TRUE(Goods()->GetThirdStoreGoods().empty());
    // The reply carries the new balance, not a price. The reported 50.0 is the drop from 500 to
    // 450, not the offers' own price of 10.
    EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{
                                    R"({"event":"buy","item":"StoreRefresh","amount":1,"price":50.0})" }));
    EXPECT_EQ(Posted("on_store_obj_changed"), 1);
    EXPECT_EQ(Posted("on_store_obj_buyed"), 0);
}

TEST_F(Store, BuysSetMoneyOffersAndBackpackAndOnlyGoldIsReported)
{
    LeadingActor* actor = MakeActor(77, 3, 500, 100);
    struct Case
    {
        uint32_t moneyType;
        std::vector<std::vector<uint8_t>> items;
        size_t lines;
        const char* line;
    };
    // The lines field is a running total over the cases, since the analytics lines are not cleared
    // between them. With two items the line names the last one, 602, and with none it ends in 0.
    const Case cases[] = {
        { 102, { Item(1, 601, 2) }, 0, "" },
        { 101, { Item(1, 601, 3), Item(2, 602, 1) }, 1, R"({"event":"buy","item":"StoreBuy_602","amount":1,"price":100.0})" },
        { 101, {}, 2, R"({"event":"buy","item":"StoreBuy_0","amount":1,"price":100.0})" },
    };
    uint32_t money = 500;
    for (const Case& c : cases) {
        notes.Clear();
        // Tracks the gold expected after each buy. The first case pays in another currency, so its
        // 100 is given back below; the two gold buys then go 500, 400, 300.
        money -= 100;
        Body b;
        // List writes into b itself, so the item list lands behind the offers in the same body.
        List(b.U32(11006).U32(10000).U32(4).U32(c.moneyType).U32(c.moneyType == 101 ? money : 77),
             { Offer(8, 4, 601, c.moneyType, 100, 1) });
        Play(11002, List(b, c.items).bytes);
        // Exactly these two: on_store_obj_changed is watched as well, and a buy must not post it.
        EXPECT_EQ(notes.Names(), (std::vector<std::string>{ "on_character_property_changed", "on_store_obj_buyed" }))
            << c.moneyType;
        ASSERT_EQ(AnalyticsLines().size(), c.lines) << c.moneyType;
        if (c.lines) {
            EXPECT_EQ(AnalyticsLines().back(), c.line);
        }
        if (c.moneyType != 101) {
            money += 100;
        }
    }
    EXPECT_EQ(actor->GetGold(), 300u);
    EXPECT_EQ(actor->GetThirdResource(), 77u);
    // All three buys carry offer id 8, so they update a single entry.
    ASSERT_EQ(Goods()->GetFourthStoreGoods().size(), 1u);
    EXPECT_EQ(Goods()->GetFourthStoreGoods()[0].bought, 1u);
    // The replies give item 1 as 2 pieces and later as 3. The count is set, not added, or it would
    // be 5.
    EXPECT_EQ(Data<BackPackData>()->GetItemCount(601), 3u);
    EXPECT_EQ(Data<BackPackData>()->GetItemCount(602), 1u);
}

TEST_F(Store, FailuresAndListsPastTheirBoundChangeNothing)
{
    LeadingActor* actor = MakeActor(77, 3, 500, 100);
    PlayList({ "tip" }, { Offer(1, 1, 601) });
    notes.Clear();
    const size_t toasts = ShownToasts().size();
    // The refused reply names gold 1, so applying it would show in the balance checked below.
    Play(11002, Body().U32(11006).U32(10003).U32(1).U32(101).U32(1).bytes);
    EXPECT_EQ(ShownToasts().size(), toasts + 1);
    EXPECT_EQ(ShownToasts().back(), "Refused 10003");

    std::vector<std::vector<uint8_t>> many(101, Offer(2, 1, 602));
    Body list;
    list.U32(11004).U32(10000).U32(0).U32(0);
    Play(11002, List(list, many).bytes);
    Body refresh;
    refresh.U32(11008).U32(10000).U32(1).U32(101).U32(1);
    Play(11002, List(refresh, many).bytes);
    Body buy;
    // The offer list is within its bound and only the items exceed theirs, yet neither the gold
    // nor the offer may be stored. The whole reply has to be read before any of it is applied.
    List(buy.U32(11006).U32(10000).U32(1).U32(101).U32(1), { Offer(2, 1, 602) });
    Play(11002, List(buy, std::vector<std::vector<uint8_t>>(101, Item(1, 601, 1))).bytes);
    // Another code, and a request code coming back, are ignored.
    Play(11002, Body().U32(11005).U32(10000).bytes);

    EXPECT_EQ(actor->GetGold(), 500u);
    ASSERT_EQ(Goods()->GetFirstStoreGoods().size(), 1u);
    EXPECT_EQ(Goods()->GetFirstStoreGoods()[0].offerId, 1u);
    EXPECT_EQ(Data<BackPackData>()->GetItemCount(601), 0u);
    EXPECT_TRUE(notes.posted.empty());
    EXPECT_TRUE(AnalyticsLines().empty());
}

TEST_F(Store, GoldRepliesWithoutTheLeadingActorDoNothing)
{
    // No actor has been made, so the offers are dropped along with the gold.
    Play(11002, List(Body().U32(11008).U32(10000).U32(1).U32(101).U32(450), { Offer(1, 1, 602) }).bytes);
    EXPECT_TRUE(Goods()->GetFirstStoreGoods().empty());
    EXPECT_TRUE(notes.posted.empty());
    // Another currency needs no actor.
    Play(11002, List(Body().U32(11008).U32(10000).U32(1).U32(100).U32(450), { Offer(1, 1, 602) }).bytes);
    EXPECT_EQ(Goods()->GetFirstStoreGoods().size(), 1u);
}

TEST_F(Store, RequestsCarryTheTypeAndPosition)
{
    ASSERT_TRUE(Processer<StoreMessageProcesser>()->RequestBuy(3, 7));
    ASSERT_TRUE(Processer<StoreMessageProcesser>()->RequestRefresh(4));
    const auto frames = Sent(11001, 2);
    ASSERT_EQ(frames.size(), 2u);
    // A buy sends the type and then the position; a refresh sends the type alone.
    EXPECT_EQ(frames[0].body, Body().U32(11005).U32(3).U32(7).bytes);
    EXPECT_EQ(frames[1].body, Body().U32(11007).U32(4).bytes);
    EXPECT_FALSE(Waiting() && Waiting()->IsAnyWaiting());
}
