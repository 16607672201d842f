// The lottery: the requests its buttons send, the reveal of a draw (ten cells in two rows, one
// centred, continue while the tenth flies and closing once it lands, a hero that waits for its tap),
// the free-draw prices and pictures, the ten-draw hint, the speed-up, and the reveals that must not
// lock the screen (no awards, unknown ids, a hero without armature).
#include <gtest/gtest.h>

#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "CharacterManager.h"
#include "GameRandom.h"
#include "LeadingActor.h"
#include "LotteryController.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideManager.h"
#include "ShopFixture.h"

using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using shoptest::Award;
using shoptest::DrawReply;
using shoptest::U32s;

namespace {

// L puts this in front of each path, so kSilver and kGold hold just the part below it.
const std::string kPrefix = "LotteryWnd/LotteryFrame/PanelWindows/";
const std::string kSilver = "PanelLotterySelection/PanelSilverLotteryAll/PanelSilverLotteryMask/";
const std::string kGold = "PanelLotterySelection/PanelGoldLotteryAll/PanelGoldLotteryMask/";

// Replies are played into the screen as message 4101 and its requests are read back as bodies of
// message 4100. A body is 4102 alone for the opening, or 4104 and the kind for a draw: 1 is the
// silver single draw, 3 the gold single and 4 the gold ten.
class LotteryTest : public shoptest::ShopFixture
{
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A fixed seed makes whatever the screen draws from GameRandom the same on each run.
        GameRandom::Seed(7);
        // The images share one colour, 120, 160, 200, which the ten-draw test looks for on the
        // screen to prove that an icon was painted.
        for (const char* file : { "lottery_new_award_box_open.png", "lottery_new_free_btn.png", "unknow.png",
                                  "lottery_new_silver_free_font.png", "lottery_new_gold_free_font.png",
                                  "comm_brown_sprit.png", "icon_4001.png", "comm_frame_obj_0.png" }) {
            AddImage(file, 120, 160, 200);
        }
        PutGoods("<o obj_id=\"4001\" name=\"Gem\" tex=\"icon_4001.png\" color=\"1\" type=\"1\" max=\"99\"/>"
                 "<o obj_id=\"9101\" name=\"Soul\" tex=\"icon_4001.png\" color=\"1\" type=\"3\" max=\"99\"/>");
        // The last field is the view id that names the armature. Hero 1001 has 0 and so none,
        // while hero 1002 has 1203 and leads to 1203_0_run.ExportJson; the two hero tests rest on
        // this difference.
        PutHeroes({ { 1001, 1, 1, 1, 1, 0 }, { 1002, 1, 1, 1, 1, 1203 } });
        maintest::ActorFields fields;
        // Covers the dearest draws in the price replies below, 900 silver and 450 gold.
        fields.silver = 3000;
        fields.gold = 800;
        actor = MakeActor(fields);
    }

    // Gives null when the path finds nothing or when the widget is not a T, so a call without a
    // template argument accepts any BWUIWidget.
    template <class T = BWUIWidget>
    static T* L(const std::string& tail)
    {
        return dynamic_cast<T*>(Find((kPrefix + tail).c_str()));
    }

    LotteryController* OpenLottery() { return OpenScreen<LotteryController>("Lottery", nullptr); }

    // Frames of 0.05 s until pred holds, at most `seconds` of game time.
    bool Run(const std::function<bool()>& pred, float seconds = 10.0f)
    {
        // The condition is tested before each frame, so one that already holds costs no game time,
        // and once more after the last frame. A condition that is always false turns the call into
        // a plain wait: 0.6 s is about twelve frames.
        for (float t = 0; t < seconds; t += 0.05f) {
            if (pred()) {
                return true;
            }
            Frame(0.05f);
        }
        return pred();
    }

    // The box shakes 0.56 s and opens in 0.8 s.
    void PastTheBox() { Run([] { return false; }, 1.45f); }

    LeadingActor* actor = nullptr;
};

TEST_F(LotteryTest, OpeningAsksForThePricesAndEachDrawButtonItsKind)
{
    LotteryController* lottery = OpenLottery();
    ASSERT_NE(lottery, nullptr);
    // Opening by itself must send exactly one request, the one for the prices, before any button
    // is touched.
    auto bodies = Bodies(4100);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], (std::vector<uint32_t>{ 4102 }));

    // After 4103 and 10000 come the silver prices for one and ten (100, 900), the gold prices for
    // one and ten (50, 450), then the free silver draws left and their limit (0 of 5).
    Play(4101, U32s({ 4103, 10000, 100, 900, 50, 450, 0, 5 }));
    EXPECT_EQ(L<BWUIRichLabel>(kGold + "PanelGoldLotteryBase/PanelGoldTenRes/RichLabelGoldTenNum")->GetText(), "450");
    EXPECT_EQ(L<BWUIRichLabel>(kSilver + "PanelSilverLotteryBase/PanelSilverTenRes/RichLabelSilverTenNum")->GetText(), "900");

    // The buy buttons lie on the base card, which slides up into the mask.
    TapWidget(L(kGold + "PanelGoldLottery/BtnGoldLotteryView"));
    // Gives the card time to finish its slide; at y 0 it lies fully in the mask, and its buy
    // button can be tapped.
    Run([] { return false; }, 0.6f);
    EXPECT_FLOAT_EQ(L(kGold + "PanelGoldLotteryBase")->getPosition().y, 0.0f);
    TapWidget(L(kGold + "PanelGoldLotteryBase/BtnGoldTen"));
    // The list still starts with the opening's request, so the draw is at index 1.
    bodies = Bodies(4100, 2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1], (std::vector<uint32_t>{ 4104, 4 }));

    // Continue before any draw sends nothing.
    Play(4101, U32s({ 4103, 10000, 100, 900, 50, 450, 0, 5 }));
    // Neither a price reply nor the request for a draw counts as a draw to repeat; that takes a
    // draw reply, and none has been played yet. A third body is asked for, but two must be all
    // there are.
    lottery->OnBtnContinue(nullptr);
    EXPECT_EQ(Bodies(4100, 3).size(), 2u);
}

TEST_F(LotteryTest, TenAwardsFillTwoRowsAndCloseOnlyAfterTheTenthLands)
{
    LotteryController* lottery = OpenLottery();
    ASSERT_NE(lottery, nullptr);
    // An award holds its type, id, count and stars. Here it is type 1, goods 4001, two of them, no
    // stars, which is why each cell is labelled X2.
    std::vector<Award> ten(10, Award{ 1, 4001, 2, 0 });
    Play(4101, DrawReply(4, ten));
    EXPECT_EQ(lottery->GetLastKind(), 4u);
    EXPECT_FALSE(lottery->IsClosingAllowed());
    EXPECT_TRUE(L("PanelLotteryResult")->IsVisible());
    EXPECT_FALSE(L("PanelLotterySelection")->IsVisible());
    // Close is tapped three times in this test: during the box, while the tenth cell flies and
    // after it has landed. Only the last tap may close the screen.
    TapWidget(L("BtnClose"));
    Frame(0.05f);
    EXPECT_TRUE(lottery->IsOpened()) << "closing waits from the box shake on";

    // A cell joins the list when it sets off, not when it lands, so ten cells do not yet mean that
    // the reveal is over.
    ASSERT_TRUE(Run([&] { return lottery->GetCells().size() == 10; }));
    // The tenth is in flight: continue and back are there, closing is not.
    EXPECT_TRUE(L("PanelLotteryResult/PanelResultBtn/PanelLotteryContinue/BtnContiniue")->IsVisible());
    EXPECT_TRUE(L("PanelLotteryResult/PanelResultBtn/PanelLotteryBack/BtnBack")->IsVisible());
    EXPECT_FALSE(L("PanelLotteryResult/BtnSpeedUp")->IsVisible());
    EXPECT_FALSE(lottery->IsClosingAllowed());
    TapWidget(L("BtnClose"));
    Frame(0.05f);
    EXPECT_TRUE(lottery->IsOpened());

    ASSERT_TRUE(Run([&] { return lottery->IsClosingAllowed(); }));
    Run([] { return false; }, 0.5f);
    // The y axis points up, so rows are counted down from the panel's height. Cell 7 is in column
    // 2 of row 1: x is 2 * 150 + 170 = 470 and y is height - 110 - 150 = height - 260.
    const float height = L("PanelLotteryResult/PanelLotteryAward")->GetSize().height;
    for (size_t i = 0; i < 10; ++i) {
        const ember::EMCoord p = lottery->GetCells()[i]->getPosition();
        EXPECT_FLOAT_EQ(p.x, float(i % 5) * 150.0f + 170.0f) << i;
        EXPECT_FLOAT_EQ(p.y, height - 110.0f - float(i / 5) * 150.0f) << i;
        // The count label is expected to be the cell's last widget; anything added after it would
        // be picked up here instead.
        auto* count = dynamic_cast<BWUIRichLabel*>(lottery->GetCells()[i]->GetLastWidget());
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->GetText(), "X2");
    }
    // The first row's first cell shows the goods' icon where it landed.
    Run([] { return false; }, 1.0f);
    Draw();
    // Cell positions are relative to the award panel, while the pixel is read from the whole
    // screen, so the point is converted first.
    const ember::EMCoord at = L("PanelLotteryResult/PanelLotteryAward")->convertToWorldSpace(lottery->GetCells()[0]->getPosition());
    const auto icon = Pixel(at.x, at.y);
    EXPECT_NEAR(icon[0], 120, 12);
    EXPECT_NEAR(icon[1], 160, 12);
    EXPECT_NEAR(icon[2], 200, 12);
    TapWidget(L("BtnClose"));
    Settle();
    EXPECT_FALSE(lottery->IsOpened());
}

TEST_F(LotteryTest, OneAwardIsCentredAndContinueComesWithTheOpenBox)
{
    LotteryController* lottery = OpenLottery();
    ASSERT_NE(lottery, nullptr);
    // A single award takes the panel's middle and not the first place of the grid at x 170.
    Play(4101, DrawReply(1, { { 1, 4001, 1, 0 } }));
    // The wait is 1.45 s against 0.56 + 0.8 = 1.36 s for shaking and opening, so the box is done
    // with nearly two frames to spare.
    PastTheBox();
    EXPECT_TRUE(L("PanelLotteryResult/PanelResultBtn/PanelLotteryContinue/BtnContiniue")->IsVisible());
    ASSERT_TRUE(Run([&] { return lottery->IsClosingAllowed(); }));
    BWUIWidget* panel = L("PanelLotteryResult/PanelLotteryAward");
    ASSERT_EQ(lottery->GetCells().size(), 1u);
    const ember::EMCoord p = lottery->GetCells()[0]->getPosition();
    EXPECT_FLOAT_EQ(p.x, panel->GetSize().width / 2);
    EXPECT_FLOAT_EQ(p.y, panel->GetSize().height / 2);

    // Continue draws the same kind again (its waiting window then covers the screen).
    TapWidget(L("PanelLotteryResult/PanelResultBtn/PanelLotteryContinue/BtnContiniue"));
    auto bodies = Bodies(4100, 2);
    ASSERT_EQ(bodies.size(), 2u);
    // No draw button was tapped in this test: kind 1 can only come from the reply played above, so
    // it is the reply that sets what continue repeats.
    EXPECT_EQ(bodies[1], (std::vector<uint32_t>{ 4104, 1 }));
    // Back shows the selection again.
    lottery->OnBtnBack(nullptr);
    EXPECT_TRUE(L("PanelLotterySelection")->IsVisible());
    EXPECT_FALSE(L("PanelLotteryResult")->IsVisible());
}

TEST_F(LotteryTest, AHeroStopsTheRevealUntilItsPanelIsTapped)
{
    LotteryController* lottery = OpenLottery();
    ASSERT_NE(lottery, nullptr);
    // Type 2 is a hero, here 1001 with three stars. It comes first, so the goods behind it show
    // whether the reveal really stops.
    Play(4101, DrawReply(3, { { 2, 1001, 0, 3 }, { 1, 4001, 1, 0 } }));
    PastTheBox();
    // The hero takes a cell of its own, so the count is already 1 while its panel is up.
    ASSERT_TRUE(Run([&] { return lottery->GetCells().size() == 1; }));
    EXPECT_TRUE(L("PanelLotteryHero")->IsVisible());
    EXPECT_EQ(L<BWUIRichLabel>("PanelLotteryHero/RichLabelLotteryHeroName")->GetText(), "Hero1001");
    // Three stars over five 50-point places: 62 apart.
    for (int k = 1; k <= 5; ++k) {
        BWUIWidget* star = L("PanelLotteryHero/PanelLotteryHeroStarAll/PanelLotteryHeroStar" + std::to_string(k));
        EXPECT_EQ(star->IsVisible(), k <= 3) << k;
        if (k <= 3) {
            // The offsets are 62, 124 and 186 for the three stars. Stars 4 and 5 are hidden, so
            // their places are not checked.
            EXPECT_FLOAT_EQ(star->GetOffsetLeft(), 62.0f * float(k)) << k;
        }
    }
    EXPECT_FALSE(lottery->IsHeroReady());
    TapWidget(L("PanelLotteryHero/BtnLotteryHeroMask"));
    // Half a second is short of the moment the hero is shown, so this tap must be dropped and not
    // remembered for later.
    Run([] { return false; }, 0.5f);
    EXPECT_TRUE(L("PanelLotteryHero")->IsVisible()) << "a tap before the hero is shown does nothing";

    // Without an armature (view id 0) the hero is shown one second on, and the reveal still waits.
    Run([] { return false; }, 1.0f);
    EXPECT_TRUE(lottery->IsHeroReady());
    // Being ready does not move the reveal on by itself: after another full second the list still
    // has its single cell.
    Run([] { return false; }, 1.0f);
    EXPECT_EQ(lottery->GetCells().size(), 1u) << "the next award waits for the tap";
    // The item behind the hero is not ready yet: no continue, no closing.
    EXPECT_FALSE(L("PanelLotteryResult/PanelResultBtn/PanelLotteryContinue/BtnContiniue")->IsVisible());
    EXPECT_FALSE(lottery->IsClosingAllowed());

    TapWidget(L("PanelLotteryHero/BtnLotteryHeroMask"));
    // With the hero ready, the same tap hides the panel and lets the second award out.
    ASSERT_TRUE(Run([&] { return lottery->GetCells().size() == 2; }, 1.0f));
    EXPECT_FALSE(L("PanelLotteryHero")->IsVisible());
    // Closing allowed and the reveal at rest are two separate states; both must be reached once
    // the last cell is down.
    ASSERT_TRUE(Run([&] { return lottery->IsClosingAllowed() && !lottery->IsRevealRunning(); }));
}

TEST_F(LotteryTest, AHeroWithAnArmatureIsReadyOnlyASecondAfterItsLoad)
{
    LotteryController* lottery = OpenLottery();
    ASSERT_NE(lottery, nullptr);
    Play(4101, DrawReply(3, { { 2, 1002, 0, 1 } }));
    PastTheBox();
    ASSERT_TRUE(Run([&] { return lottery->GetCells().size() == 1; }));
    // The file name is built from hero 1002's view id, 1203.
    EXPECT_EQ(lottery->GetArmatureFile(), "1203_0_run.ExportJson");
    EXPECT_TRUE(CharacterManager::GetInstance()->IsArmatureRequested("1203_0_run.ExportJson"));
    // The armature has just been asked for, so the hero is not ready and the tap must leave the
    // panel open.
    TapWidget(L("PanelLotteryHero/BtnLotteryHeroMask"));
    Frame(0.05f);
    EXPECT_TRUE(L("PanelLotteryHero")->IsVisible());
    // Readiness hangs on the file's load here as well as on game time, so the test waits on the
    // state itself instead of a fixed number of frames.
    ASSERT_TRUE(WaitFor([&] { return lottery->IsHeroReady(); }));
    TapWidget(L("PanelLotteryHero/BtnLotteryHeroMask"));
    ASSERT_TRUE(Run([&] { return !L("PanelLotteryHero")->IsVisible(); }, 1.0f));
    // Hiding the panel must take the armature off the screen and also withdraw the request for its
    // file; otherwise the manager would go on counting it as wanted.
    EXPECT_EQ(lottery->GetHeroArmature(), nullptr);
    EXPECT_FALSE(CharacterManager::GetInstance()->IsArmatureRequested("1203_0_run.ExportJson")) << "released";
}

TEST_F(LotteryTest, RevealsWithoutAwardsOrWithUnknownIdsStillEndOpen)
{
    struct Case
    {
        const char* name;
        std::vector<Award> awards;
    };
    // Ids without a config row, and a reply without awards. In the last row the type field is
    // neither 1 nor 2 but a hero id, 77777, with the goods it was converted to behind it.
    const Case cases[] = {
        { "no awards", {} },
        { "unknown goods", { { 1, 999999, 3, 0 } } },
        { "unknown hero", { { 2, 5555, 0, 2 } } },
        { "converted hero of an unknown id", { { 77777, 999999, 4, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LotteryController* lottery = OpenLottery();
        ASSERT_NE(lottery, nullptr);
        Play(4101, DrawReply(1, c.awards));
        PastTheBox();
        // The limit of 3 s turns a reveal that got stuck into a failure of its own case instead of
        // an endless wait.
        ASSERT_TRUE(Run([&] { return lottery->IsClosingAllowed(); }, 3.0f));
        EXPECT_TRUE(L("PanelLotteryResult/PanelResultBtn/PanelLotteryContinue/BtnContiniue")->IsVisible());
        // An unknown hero must not open the panel, since the reveal would then stand still until
        // somebody tapped it.
        EXPECT_FALSE(L("PanelLotteryHero")->IsVisible());
        // Unknown ids still take their cell, so the count equals the awards sent, and is 0 for the
        // empty reply.
        EXPECT_EQ(lottery->GetCells().size(), c.awards.size());
        if (!c.awards.empty()) {
            // The icon is the cell's child with tag 100. Without a config row for the id it falls
            // back to unknow.png.
            BWUIWidget* icon = dynamic_cast<BWUIWidget*>(lottery->GetCells()[0]->getChildByTag(100));
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->GetSingleSpriteState().GetImage(0), "unknow.png");
        }
        TapWidget(L("BtnClose"));
        Settle();
        EXPECT_FALSE(lottery->IsOpened());
        // Drops the closed screen, so the next case opens a new one without this case's cells.
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(LotteryTest, AfterTheSpeedUpCellsArriveAtOnceButStillFadeIn)
{
    LotteryController* lottery = OpenLottery();
    ASSERT_NE(lottery, nullptr);
    std::vector<Award> ten(10, Award{ 1, 4001, 1, 0 });
    Play(4101, DrawReply(2, ten));
    TapWidget(L("PanelLotteryResult/BtnSpeedUp"));
    // A frame of no length lets the tap take effect without moving the box's animation on.
    Frame(0.0f);
    EXPECT_EQ(lottery->GetSpeedFactor(), 0u);
    EXPECT_FALSE(L("PanelLotteryResult/BtnSpeedUp")->IsVisible());
    PastTheBox();
    ASSERT_TRUE(Run([&] { return lottery->GetCells().size() == 1; }));
    // One frame is enough to reach the first grid place, x 170 and height - 110, because a speed
    // factor of 0 leaves the flight no time. The fade is then at about 0.05 of its 0.2 s, so the
    // cell is not yet opaque.
    Frame(0.05f);
    BWUIWidget* first = lottery->GetCells()[0];
    const float height = L("PanelLotteryResult/PanelLotteryAward")->GetSize().height;
    EXPECT_FLOAT_EQ(first->getPosition().x, 170.0f);
    EXPECT_FLOAT_EQ(first->getPosition().y, height - 110.0f);
    EXPECT_LT(first->getOpacity(), 255) << "the 0.2 s fade stays";
    // All ten cells must be through within 3 s.
    ASSERT_TRUE(Run([&] { return lottery->IsClosingAllowed(); }, 3.0f));
}

TEST_F(LotteryTest, FreeDrawsDecidePricesPicturesAndTheFreeTimes)
{
    struct Case
    {
        uint32_t left;
        const char* silverText;
        const char* silverButton;
        const char* freeTimes;
    };
    // Rich text shows numbers as one picture per digit, so 12 of 5 needs two digit images before
    // the slash. With none left the price returns as plain text, even though the silver cool-down
    // has run out: a free silver draw needs both.
    const Case cases[] = {
        { 0, "100", "lottery_new_silver_one_btn.png",
          "<img src='comm_brown_num_0.png' /><img src='comm_brown_sprit.png' /><img src='comm_brown_num_5.png' />" },
        { 2, "<img src='lottery_new_silver_free_font.png' />", "lottery_new_free_btn.png",
          "<img src='comm_brown_num_2.png' /><img src='comm_brown_sprit.png' /><img src='comm_brown_num_5.png' />" },
        { 12, "<img src='lottery_new_silver_free_font.png' />", "lottery_new_free_btn.png",
          "<img src='comm_brown_num_1.png' /><img src='comm_brown_num_2.png' /><img src='comm_brown_sprit.png' />"
          "<img src='comm_brown_num_5.png' />" },
    };
    // Far below zero (the device slept) counts as run out; the gold one still runs.
    SetCooling(LotteryController::kCoolingSilver, 0, -5);
    // 65 s is 00:01:05. While it runs, the gold draw keeps its price of 50 and its ordinary button
    // in all three cases.
    SetCooling(LotteryController::kCoolingGold, 0, 65);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        LotteryController* lottery = OpenLottery();
        ASSERT_NE(lottery, nullptr);
        Play(4101, U32s({ 4103, 10000, 100, 900, 50, 450, c.left, 5 }));
        Frame(0.0f);
        // The price stands on the front card and again on the base card that slides over it, and
        // the two must agree.
        for (const char* tail : { "PanelSilverLottery/PanelSilverRes/RichLabelSilverNum",
                                  "PanelSilverLotteryBase/PanelSilverRes/RichLabelSilverNumBase" }) {
            EXPECT_EQ(L<BWUIRichLabel>(kSilver + tail)->GetText(), c.silverText) << tail;
        }
        EXPECT_EQ(L(kSilver + "PanelSilverLotteryBase/BtnSilverSingle")->GetSingleSpriteState().GetImage(0), c.silverButton);
        // The silver card shows the free times and not the cool-down, also when no free draw is
        // left, because its time has run out.
        EXPECT_TRUE(L(kSilver + "PanelSilverLottery/PanelSilverFreeTimes")->IsVisible());
        EXPECT_FALSE(L(kSilver + "PanelSilverLottery/PanelSilverCoolTime")->IsVisible());
        EXPECT_EQ(L<BWUIRichLabel>(kSilver + "PanelSilverLottery/PanelSilverFreeTimes/RichLabelSilverFreeTimes")->GetText(),
                  c.freeTimes);
        EXPECT_EQ(L<BWUIRichLabel>(kGold + "PanelGoldLottery/PanelGoldRes/RichLabelGoldNum")->GetText(), "50");
        EXPECT_EQ(L(kGold + "PanelGoldLotteryBase/BtnGoldSingle")->GetSingleSpriteState().GetImage(0),
                  "lottery_new_gold_one_btn.png");
        // Blue picture digits of 00:01:05.
        const std::string gold = L<BWUIRichLabel>(kGold + "PanelGoldLottery/PanelGoldCoolTime/RichLabelGoldCoolTime")->GetText();
        // Looks for the run of pictures from the minute's 1 to the last 5, which is 1:05, and
        // leaves the leading zeros out of the match.
        EXPECT_NE(gold.find("comm_blue_num_1.png' /><img src='comm_blue_colon.png' /><img src='comm_blue_num_0.png' />"
                            "<img src='comm_blue_num_5.png"),
                  std::string::npos)
            << gold;
        GameControllerManager::GetInstance()->CloseController("LotteryWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
    // A run-out gold cool-down makes the gold draw free.
    SetCooling(LotteryController::kCoolingGold, 0, 0);
    // No price reply is played for this opening, so it is the finished cool-down alone that makes
    // the gold draw free.
    OpenLottery();
    Frame(0.0f);
    EXPECT_EQ(L<BWUIRichLabel>(kGold + "PanelGoldLottery/PanelGoldRes/RichLabelGoldNum")->GetText(),
              "<img src='lottery_new_gold_free_font.png' />");
    EXPECT_EQ(L(kGold + "PanelGoldLotteryBase/BtnGoldSingle")->GetSingleSpriteState().GetImage(0),
              "lottery_new_free_btn.png");
}

TEST_F(LotteryTest, TheTenDrawHintCountsGoldSingleDrawsToTheNextTenth)
{
    // The hint is 10 less the remainder of the count by ten. For 13 the remainder is 3 and the
    // hint 7; for 10 it is 0 and the hint 10, so the label does not show 0.
    const std::pair<uint32_t, const char*> cases[] = { { 0, "10" }, { 10, "10" }, { 13, "7" }, { 19, "1" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Counts are kept by draw kind, 3 being the gold single draw. The value is set before
        // opening, where the label is read first.
        actor->SetLotteryCount(3, c.first);
        LotteryController* lottery = OpenLottery();
        ASSERT_NE(lottery, nullptr);
        EXPECT_EQ(L<BWUIAtlasLabel>(kGold + "PanelGoldLotteryBase/LotteryRemain")->GetText(), c.second);
        GameControllerManager::GetInstance()->CloseController("LotteryWnd");
        Settle();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
    // A gold single draw's reply moves it on.
    LotteryController* lottery = OpenLottery();
    // The last argument is the new count, 14, so the label goes to 10 - 4 = 6 while the screen
    // stays open.
    Play(4101, DrawReply(3, { { 1, 4001, 1, 0 } }, 14));
    EXPECT_EQ(L<BWUIAtlasLabel>(kGold + "PanelGoldLotteryBase/LotteryRemain")->GetText(), "6");
    ASSERT_NE(lottery, nullptr);
}

} // namespace

namespace {

// Guide 0's lottery steps 1 to 9 in a table of the test's own, each leading to the next.
class LotteryGuideTest : public LotteryTest
{
protected:
    // Writes the step table, loads it and then puts the manager on guide 0 at the given step. Call
    // it before opening the screen, because the opening itself can already move the guide on.
    void PutGuide(int32_t step)
    {
        // The control each step opens its hole around, below the frame.
        const std::string w = "PanelWindows/";
        // Entry s - 1 belongs to step s. Steps 1 to 4 take the silver path through view, draw,
        // hero and back; steps 5 to 8 repeat it for gold; the last two point to the close button.
        const std::string controls[] = {
            w + kSilver + "PanelSilverLottery/BtnSilverLotteryView", w + kSilver + "PanelSilverLotteryBase/BtnSilverSingle",
            w + "PanelLotteryHero/BtnLotteryHeroMask", w + "PanelLotteryResult/PanelResultBtn/PanelLotteryBack/BtnBack",
            w + kGold + "PanelGoldLottery/BtnGoldLotteryView", w + kGold + "PanelGoldLotteryBase/BtnGoldSingle",
            w + "PanelLotteryHero/BtnLotteryHeroMask", w + "PanelLotteryResult/PanelResultBtn/PanelLotteryBack/BtnBack",
            w + "BtnClose", w + "BtnClose",
        };
        std::string rows = "<root>";
        // Row s gets the id 300 + s and leads to step s + 1; row 10 leads to 0, which ends the
        // chain.
        for (int s = 1; s <= 10; ++s) {
            rows += "<s ID=\"" + std::to_string(300 + s) + "\" StepID=\"0\" StepType=\"1\" StepIndex=\"" + std::to_string(s) +
                    "\" NextStep=\"" + std::to_string(s < 10 ? s + 1 : 0) +
                    "\" NeedBegin=\"1\" NeedSave=\"0\" Remark=\"0\" OperateType=\"ClickOperate\" DrawType=\"Circle\" "
                    "ControllerID=\"LotteryWnd\" ControlID=\"" + controls[s - 1] + "\" ControlType=\"NormalControl\" "
                    "ControlSubControl=\"\" ControlIndex=\"0\"/>";
        }
        Put("newbieguide_cfg.xml", rows + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>()->LoadSync());
        guide = NewbieGuideManager::GetInstance();
        guide->SetGuideActive(1);
        guide->SetGuideId(0);
        guide->SetStepId(step);
    }

    // The id of the newest line shown, or 0 when there has been none. Needs PutGuide to have set
    // the manager.
    unsigned int LastDialog() const
    {
        const auto& shown = guide->GetShownDialogs();
        return shown.empty() ? 0 : shown.back().id;
    }

    NewbieGuideManager* guide = nullptr;
};

TEST_F(LotteryGuideTest, OpeningWithTwoHeroesGoesToTheGoldSteps)
{
    // Both heroes are owned before the screen opens, since the opening is what decides between the
    // silver and the gold steps: two heroes take step 1 straight to 5.
    Own(1, 1001, 100);
    Own(2, 1002, 100);
    PutGuide(1);
    ASSERT_NE(OpenLottery(), nullptr);
    EXPECT_EQ(guide->GetStepId(), 5);
}

TEST_F(LotteryGuideTest, TheSilverStepsLeadThroughViewDrawHeroAndBack)
{
    // A single hero keeps the guide on the silver steps. Its three stars matter at the end of the
    // test, where they start guide 5.
    Own(1, 1001, 100, 3);
    PutGuide(1);
    LotteryController* lottery = OpenLottery();
    ASSERT_NE(lottery, nullptr);
    EXPECT_EQ(guide->GetStepId(), 1) << "one hero: the step shows where it is";

    TapWidget(L(kSilver + "PanelSilverLottery/BtnSilverLotteryView"));
    // The step changes when the slide has run, not on the tap, so the test lets the 0.6 s pass
    // before reading it.
    Run([] { return false; }, 0.6f);
    EXPECT_EQ(guide->GetStepId(), 2) << "the base card's slide moves it on";
    EXPECT_EQ(LastDialog(), 17u);
    // The guide's own layer and lines take the touches from here: the buttons' handlers run as a tap
    // through its hole would run them.
    lottery->OnBtnSilverSingle(nullptr);
    EXPECT_EQ(Bodies(4100, 2).back(), (std::vector<uint32_t>{ 4104, 1 }));
    Play(4101, DrawReply(1, { { 2, 1001, 0, 3 } }));
    PastTheBox();
    // Step 3 points at the hero's mask, which takes a tap only once the hero is ready, so the
    // guide must arrive there together with that state.
    ASSERT_TRUE(Run([&] { return lottery->IsHeroReady(); }, 3.0f));
    EXPECT_EQ(guide->GetStepId(), 3);
    EXPECT_EQ(LastDialog(), 18u);

    lottery->OnBtnHeroMask(nullptr);
    // No frame runs between the handler and this check: the step must move within the handler
    // itself.
    EXPECT_EQ(guide->GetStepId(), 4);
    // Back is used once the reveal is finished and the last cell has landed; it then leads from
    // step 4 to the first gold step.
    ASSERT_TRUE(Run([&] { return lottery->IsClosingAllowed(); }, 2.0f));
    Run([] { return false; }, 0.5f);
    lottery->OnBtnBack(nullptr);
    EXPECT_EQ(guide->GetStepId(), 5);

    // The last step's close moves on, and a hero of three stars starts guide 5 with its line.
    guide->SetStepId(9);
    // Step 9 was set directly, which skips the gold steps. Closing there hands over to guide 5 at
    // step 0 within the handler, and its line, 76, is already shown before the screen has gone.
    lottery->OnBtnClose(nullptr);
    EXPECT_EQ(guide->GetGuideId(), 5);
    EXPECT_EQ(guide->GetStepId(), 0);
    EXPECT_EQ(LastDialog(), 76u);
    // The handover must not keep the screen open: after settling, the close has gone through as
    // well.
    Settle();
    EXPECT_FALSE(lottery->IsOpened());
}

} // namespace
