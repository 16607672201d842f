// The recharge screen: the offers' cells and the arrows by their number, the summary strip (the
// progress text and bar, the next VIP picture up to level 15, nothing to reach), a purchase through
// the build's channel into the SDK's payment with the busy refusal that closing clears, and the VIP
// pages opening at the player's level.
#include <gtest/gtest.h>

#include <fstream>

#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUITableView.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "GameBuildSettings.h"
#include "GameHelper.h"
#include "LeadingActor.h"
#include "LumoSDK.h"
#include "RechargeController.h"
#include "RechargeData.h"
#include "ShopFixture.h"
#include "../SdkPaymentPeer.h"
#include "VipConfig.h"

using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using shoptest::Append;
using shoptest::U32s;

namespace {

// R() puts this path before the tail it is given, so the tests name widgets from PanelWindows
// downwards.
const std::string kPrefix = "RechargeWnd/RechargeFrame/PanelWindows/";

// The part of an offer that a test varies; OfferRecord derives the rest. The id picks the icon
// file and comes back as the last word of the buy request, and the price sets the gold amount and
// the bonus text.
struct Offer
{
    uint32_t id;
    const char* name;
    uint32_t price;
    uint32_t recommended;
};

// Fills a RechargeItem and returns its raw bytes, so the record follows the struct's own layout.
// Offer { 2, "Gold pack", 12, 1 } gives 120 gold, "+12 bonus" and "offer_2.png". snprintf cuts a
// text that is too long for its field and still ends it with a zero.
std::vector<uint8_t> OfferRecord(const Offer& o)
{
    RechargeItem item;
    item.rechargeId = o.id;
    std::snprintf(item.rechargeName, sizeof(item.rechargeName), "%s", o.name);
    item.goldAmount = o.price * 10;
    item.rechargePrice = o.price;
    std::snprintf(item.presentText, sizeof(item.presentText), "+%u bonus", o.price);
    item.recommended = o.recommended;
    std::snprintf(item.iconName, sizeof(item.iconName), "offer_%u.png", o.id);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&item);
    return std::vector<uint8_t>(bytes, bytes + sizeof(item));
}

// Six words come first: the reply's kind, 10000, level, exp, the amount left and the number of
// offers. The records follow without gaps, and the count is taken from the vector, so the two
// cannot disagree.
std::vector<uint8_t> InfoReply(uint32_t level, uint32_t exp, uint32_t left, const std::vector<Offer>& offers)
{
    std::vector<uint8_t> body = U32s({ 9204, 10000, level, exp, left, uint32_t(offers.size()) });
    for (const Offer& o : offers) {
        Append(body, OfferRecord(o));
    }
    return body;
}

// Ids run from 1 and prices go up in steps of 6, so three offers cost 6, 12 and 18. Only the
// second is recommended, which gives a test one marked cell and an unmarked one to compare.
std::vector<Offer> Offers(size_t n)
{
    std::vector<Offer> out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back({ uint32_t(i + 1), "Gold pack", uint32_t(6 * (i + 1)), i == 1 ? 1u : 0u });
    }
    return out;
}

class RechargeTest : public shoptest::ShopFixture
{
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before anything is built on the fixture.
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { RechargeController::kLeftText, "%u to go" } });
        for (const char* file : { "offer_1.png", "offer_2.png", "offer_3.png", "offer_7.png", "recharge_vip_3.png",
                                  "recharge_vip_4.png", "recharge_vip_15.png", "recharge_num_1.png" }) {
            AddImage(file, 200, 180, 60);
        }
        actor = MakeActor(maintest::ActorFields());
    }

    // Gives null both when the widget is missing and when it has another type. Tests that go on to
    // use a grid or table pointer assert it first.
    template <class T = BWUIWidget>
    static T* R(const std::string& tail)
    {
        return dynamic_cast<T*>(Find((kPrefix + tail).c_str()));
    }

    // The screen opens without figures; they come when a test plays InfoReply.
    RechargeController* OpenRecharge() { return OpenScreen<RechargeController>("Recharge", nullptr); }

    // Lets a case loop open the same window again. The close has to settle before the unused
    // controller is removed.
    void CloseAndForget()
    {
        GameControllerManager::GetInstance()->CloseController("RechargeWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }

    // Made anew in SetUp with default fields, so a test that depends on the player's level sets it
    // before opening the screen.
    LeadingActor* actor = nullptr;
};

TEST_F(RechargeTest, OffersFillTheGridAndTheRightArrowShowsFromTwelve)
{
    struct Case
    {
        size_t offers;
        bool right;
    };
    // 11 and 12 stand on either side of the arrow's limit. Seven offers would already overflow the
    // six visible cells, yet the arrow is expected to stay hidden up to 11.
    const Case cases[] = { { 0, false }, { 3, false }, { 11, false }, { 12, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offers);
        RechargeController* recharge = OpenRecharge();
        ASSERT_NE(recharge, nullptr);
        Play(9202, InfoReply(3, 40, 60, Offers(c.offers)));
        auto* grid = R<BWUIGridView>("PanelRechargeObj/RechargeObjView");
        ASSERT_NE(grid, nullptr);
        // The grid shows at most six cells: 3 offers give 3, and both 11 and 12 give 6.
        EXPECT_EQ(grid->GetVisibleCellCount(), std::min<size_t>(c.offers, 6));
        EXPECT_FALSE(R("PanelRechargeObj/BtnRechargeTurnLeft")->IsVisible());
        EXPECT_EQ(R("PanelRechargeObj/BtnRechargeTurnRight")->IsVisible(), c.right);
        // Index 1 is the second offer: id 2, price 6 * 2 = 12, and the only recommended one. Its
        // neighbour at index 0 shows that the mark belongs to the cell and not to the whole grid.
        if (c.offers == 3) {
            BWUIWidget* cell = grid->CellAtIndex(1);
            EXPECT_EQ(Child<BWUIRichLabel>(cell, "RichLabelPriceRmb")->GetText(), "12");
            EXPECT_EQ(Child<BWUIRichLabel>(cell, "RichLabelBuyNum")->GetText(), "Gold pack");
            EXPECT_EQ(Child<BWUIRichLabel>(cell, "RichLabelPresent")->GetText(), "+12 bonus");
            EXPECT_TRUE(Child<BWUIWidget>(cell, "ImgRecommend")->IsVisible());
            EXPECT_FALSE(Child<BWUIWidget>(grid->CellAtIndex(0), "ImgRecommend")->IsVisible());
            EXPECT_EQ(Child<BWUIWidget>(cell, "ImgObjIcon")->GetSingleSpriteState().GetImage(0), "offer_2.png");
        }
        CloseAndForget();
    }
}

TEST_F(RechargeTest, TheSummaryShowsTheLevelsAndTheAmountStillMissing)
{
    struct Case
    {
        uint32_t level, exp, left;
        const char* progress;
        float bar;
        const char* next;
        const char* leftText;
    };
    // The reply carries what is still missing, not the total, so the text's second figure is exp +
    // left: 40 + 60 = 100, and the bar stands at 40 of 100.
    const Case cases[] = {
        { 3, 40, 60, "40 / 100", 40.0f, "recharge_vip_4.png", "60 to go" },
        // At the top level the next picture stays as the layout has it.
        { 15, 500, 0, "500 / 500", 100.0f, nullptr, "0 to go" },
        // Nothing to reach: a full bar, no division by zero.
        { 0, 0, 0, "0 / 0", 100.0f, "recharge_vip_1.png", "0 to go" },
    };
    size_t opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        RechargeController* recharge = OpenRecharge();
        ASSERT_NE(recharge, nullptr);
        // The peer's frames add up over the loop, so the expected number grows with each opening,
        // and the newest request is the last one.
        auto bodies = Bodies(9201, ++opened);
        ASSERT_EQ(bodies.size(), opened) << "each opening asks once";
        EXPECT_EQ(bodies.back(), (std::vector<uint32_t>{ 9203 }));
        // Read before the reply is played, since the case without a next picture compares against
        // what the layout had set.
        const std::string before = R("PanelSummary/PanelNextVip")->GetSingleSpriteState().GetImage(0);
        Play(9202, InfoReply(c.level, c.exp, c.left, Offers(2)));
        EXPECT_EQ(R<BWUIRichLabel>("PanelSummary/PanelRechargeProgress/RichLabelRechargeProgress")->GetText(), c.progress);
        EXPECT_FLOAT_EQ(R<ember::brightwork::BWUIProgressView>("PanelSummary/ProgressVipExp")->GetPercentage(), c.bar);
        EXPECT_EQ(R("PanelSummary/PanelNextVip")->GetSingleSpriteState().GetImage(0), c.next ? c.next : before);
        EXPECT_EQ(R("PanelSummary/PanelCurVip")->GetSingleSpriteState().GetImage(0),
                  "recharge_vip_" + std::to_string(c.level) + ".png");
        EXPECT_EQ(R<BWUIRichLabel>("PanelSummary/RichLabelRechargeLeft")->GetText(), c.leftText);
        CloseAndForget();
    }
}

TEST_F(RechargeTest, ABuyGoesThroughTheChannelAndClosingEndsABusyPayment)
{
    shelltest::SdkPaymentPeer payments;
    payments.Install(m_dir);
    // The channel list has to be in place before ChannelManager initializes.
    std::ofstream(m_dir + "bundle/channel.plist", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n  <string>6.1</string>\n"
           "</array>\n</plist>\n";
    ASSERT_TRUE(ChannelManager::GetInstance()->Initialize());
    // The channel registered the landed screens' factories itself.
    m_registered.insert("RechargeWnd");
    Channel* channel = ChannelManager::GetInstance()->GetChannel();
    ASSERT_NE(channel, nullptr);

    RechargeController* recharge = OpenRecharge();
    ASSERT_NE(recharge, nullptr);
    // The ids 3, 7 and 9 differ from the cell indexes 0, 1 and 2, so a request carrying the index
    // instead of the id would be noticed.
    Play(9202, InfoReply(0, 0, 100, { { 3, "Small pack", 1, 0 }, { 7, "Sixty gold", 6, 0 }, { 9, "Big pack", 30, 0 } }));
    auto* grid = R<BWUIGridView>("PanelRechargeObj/RechargeObjView");
    ASSERT_NE(grid, nullptr);
    TapWidget(Child<BWUIWidget>(grid->CellAtIndex(1), "BtnRechargeObjBuy"));
    auto frames = Sent(899);
    ASSERT_EQ(frames.size(), 1u);
    std::vector<uint32_t> words(frames[0].body.size() / 4);
    std::memcpy(words.data(), frames[0].body.data(), words.size() * 4);
    // The last word is the id of the tapped offer, 7, which sits at index 1.
    EXPECT_EQ(words, (std::vector<uint32_t>{ 4021, 6, 1, 7 }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Child<BWUIWidget>(grid->CellAtIndex(i), "ImgSelectionObjBg")->IsVisible(), i == 1) << i;
    }
    EXPECT_TRUE(channel->IsPayBusy());

    // The order's reply hands the SDK the price and the name.
    std::vector<uint8_t> order = U32s({ 4022, 10000 });
    const std::string id = "ORDER-7";
    order.insert(order.end(), id.begin(), id.end());
    // Two words take 8 bytes and the order id starts right after them. Padding to 208 leaves a
    // 200-byte field, with zeros after the seven characters of "ORDER-7".
    order.resize(208, 0);
    Play(900, order);
    // The SDK's pay init carries them to the payment server.
    ASSERT_TRUE(PumpUntil([&] { return !payments.Orders(GAME_PAY_KEY).empty(); }));
    auto pays = payments.Orders(GAME_PAY_KEY);
    EXPECT_EQ(pays[0]["dealseq"], "ORDER-7");
    EXPECT_EQ(pays[0]["fee"], "6.00");
    EXPECT_EQ(pays[0]["subject"], "Sixty gold");
    // The busy state lasts from the tap until the order has been handed on, so a further buy is
    // possible again.
    EXPECT_FALSE(channel->IsPayBusy());
    Settle();

    // Without an order reply a second buy is refused until the screen closes.
    TapWidget(Child<BWUIWidget>(grid->CellAtIndex(0), "BtnRechargeObjBuy"));
    // No order reply is played for this second request, which leaves the channel busy for the next
    // tap.
    ASSERT_EQ(Sent(899, 2).size(), 2u);
    HideCommunicateWindow(21);
    Settle();
    // The refusal shows itself in the log, so stdout is captured around this one tap.
    testing::internal::CaptureStdout();
    TapWidget(Child<BWUIWidget>(grid->CellAtIndex(2), "BtnRechargeObjBuy"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Busy Now!"), std::string::npos);
    // Three frames are asked for and two come back: the refused tap sent nothing.
    EXPECT_EQ(Sent(899, 3).size(), 2u);
    TapWidget(R("BtnClose"));
    Settle();
    EXPECT_FALSE(channel->IsPayBusy());
    GameControllerManager::GetInstance()->RemoveUnusedController();

    recharge = OpenRecharge();
    ASSERT_NE(recharge, nullptr);
    // The grid is looked up again because the earlier pointer belongs to the screen that was
    // closed. The test plays no new info reply, yet the third cell still holds offer 9.
    grid = R<BWUIGridView>("PanelRechargeObj/RechargeObjView");
    ASSERT_NE(grid, nullptr);
    TapWidget(Child<BWUIWidget>(grid->CellAtIndex(2), "BtnRechargeObjBuy"));
    frames = Sent(899, 3);
    ASSERT_EQ(frames.size(), 3u);
    // The buffer keeps the length of the first request, so this frame's body must be at least as
    // long.
    std::memcpy(words.data(), frames[2].body.data(), words.size() * 4);
    EXPECT_EQ(words[3], 9u);
}

TEST_F(RechargeTest, TheVipPagesOpenAtThePlayersLevel)
{
    actor->SetVipLevel(1);
    // One row for each level the test visits. The table is loaded before the screen opens.
    Put("vip.xml", "<root><v id=\"1\" level=\"0\" exp=\"0\" dscp=\"Nothing yet\"/>"
                   "<v id=\"2\" level=\"1\" exp=\"100\" dscp=\"More sweeps\"/></root>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<VipConfig>()->LoadSync());
    RechargeController* recharge = OpenRecharge();
    ASSERT_NE(recharge, nullptr);
    // The page already follows the actor's level here, before any reply has been played.
    EXPECT_EQ(recharge->GetVipPageIndex(), 1);
    Play(9202, InfoReply(1, 100, 200, Offers(1)));
    TapWidget(R("PanelSummary/BtnShowVip"));
    // The first body is the request made on opening, so the VIP button's own request is the
    // second.
    auto bodies = Bodies(9201, 2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1], (std::vector<uint32_t>{ 9205 }));
    EXPECT_FALSE(R("PanelVipDetail")->IsVisible()) << "the page changes with the reply";

    // Kind, 10000 and the number of records, then one VipInfo for each level. The records are zero
    // except for the level, written at byte 4.
    std::vector<uint8_t> vips = U32s({ 9206, 10000, 2 });
    for (uint32_t level : { 0u, 1u }) {
        std::vector<uint8_t> record(sizeof(VipInfo), 0);
        std::memcpy(record.data() + 4, &level, 4);
        Append(vips, record);
    }
    Play(9202, vips);
    EXPECT_TRUE(R("PanelVipDetail")->IsVisible());
    EXPECT_FALSE(R("PanelRechargeObj")->IsVisible());
    EXPECT_TRUE(R("PanelSummary/BtnShowRecharge")->IsVisible());
    EXPECT_FALSE(R("PanelSummary/BtnShowVip")->IsVisible());
    // Page 1 is the last of the two, so only the button leading back is shown.
    EXPECT_TRUE(R("PanelVipDetail/BtnVipFormal")->IsVisible());
    EXPECT_FALSE(R("PanelVipDetail/BtnVipNext")->IsVisible());
    auto* table = R<ember::brightwork::BWUITableView>("PanelVipDetail/VipDetailTable");
    ASSERT_NE(table, nullptr);
    BWUIWidget* top = table->CellAtIndex(1);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(Child<BWUIWidget>(top, "ImgVipFont")->IsVisible());
    EXPECT_FALSE(Child<BWUIWidget>(top, "ImgNormalFont")->IsVisible());
    EXPECT_EQ(Child<BWUIWidget>(top, "PanelVipNumRight")->GetSingleSpriteState().GetImage(0), "recharge_num_1.png");
    // The description comes from the level 1 row of vip.xml, as the played record holds nothing
    // but its level.
    EXPECT_EQ(Child<BWUIRichLabel>(top, "RichLabelVipDetail")->GetText(), "More sweeps");

    TapWidget(R("PanelVipDetail/BtnVipFormal"));
    Settle();
    EXPECT_EQ(recharge->GetVipPageIndex(), 0);
    EXPECT_FALSE(R("PanelVipDetail/BtnVipFormal")->IsVisible());
    EXPECT_TRUE(R("PanelVipDetail/BtnVipNext")->IsVisible()) << "one button stays to move back";
    // Level 0 is drawn with the normal font picture, where level 1 above had the VIP one.
    BWUIWidget* first = table->CellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Child<BWUIWidget>(first, "ImgNormalFont")->IsVisible());
    EXPECT_FALSE(Child<BWUIWidget>(first, "ImgVipFont")->IsVisible());

    TapWidget(R("PanelSummary/BtnShowRecharge"));
    // One frame without any time passing is enough for the pages to change back.
    Frame(0.0f);
    EXPECT_TRUE(R("PanelRechargeObj")->IsVisible());
    EXPECT_FALSE(R("PanelVipDetail")->IsVisible());
}

} // namespace
