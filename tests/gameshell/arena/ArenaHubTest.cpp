// The arena hub against the peer: the opening request, the fill of ranks, power, counts and targets,
// the count-down in place of the count and its end, the local refusals of a challenge, the purchase
// boxes and the empty defence cells.
#include <gtest/gtest.h>

#include "ArenaController.h"
#include "ArenaFixture.h"
#include "BWNotificationCenter.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIGridView.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"

using namespace arenatest;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// The trailing slash lets M append a tail directly; the opening test cuts that last character off
// again to look up the panel itself.
const std::string kMask = "ArenaWnd/ArenaFrame/Panel_Windows/Panel_Window_Mask/";

// The joined string is a temporary that lives until the end of the return statement, so the lookup
// may read the pointer but nothing may keep it.
template <class T>
T* M(const std::string& tail)
{
    return FindWidgetAs<T>((kMask + tail).c_str());
}

struct ArenaHub : ArenaFixture
{
    void SetUp() override
    {
        ArenaFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here before arena is used.
        if (HasFatalFailure()) {
            return;
        }
        PutHeroes({ { 101, 1, 1, 1, 1, 7 } });
        // The first argument is the rank and the second the player id: cell 0 becomes rank 5 with
        // id 900, cell 1 rank 6 with id 901. The level and power the cells show come from Target
        // itself.
        arena->AddTarget(Target(5, 900, "Rival"));
        arena->AddTarget(Target(6, 901, "Other"));
        arena->SetCurrentRank(7);
        arena->SetBestRank(3);
        arena->SetDefencePower(800);
        arena->SetRemainChallengeTimes(3);
        // Used first, allowed second: 1 of 3 leaves 3 - 1 = 2, the number the purchase box quotes.
        arena->SetPurchases(1, 3);
        // An entry at 0 means ready to fight. That differs from Cooling(-1), which leaves no entry
        // and gets the challenge refused.
        Cooling(0);
    }

    // Opening alone leaves the panel hidden, so the first fill belongs to it. Tests that must see
    // the state before the fill call OpenScreen themselves.
    ArenaController* Open()
    {
        ArenaController* hub = OpenScreen<ArenaController>("Arena", nullptr);
        Fill();
        return hub;
    }

    // Posts the notification without a reply from the peer, so the screen shows whatever the test
    // has stored in arena. It may be called again after a change to that state.
    void Fill()
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_arena_all_info_back_success");
        Settle(3);
    }

    // Null when the grid or the cell is missing, so a test can assert on it before it reads a
    // child.
    BWUIWidget* TargetCell(int i)
    {
        auto* grid = M<BWUIGridView>("right_bg/ChallengeGridView");
        return grid ? grid->CellAtIndex(i) : nullptr;
    }

    // Gives the newest toast, or an empty string when none was shown, so a missing toast fails the
    // comparison instead of reading back() of an empty list.
    std::string Toast()
    {
        PassToast();
        const auto texts = ShownToasts();
        return texts.empty() ? std::string() : texts.back();
    }
};

} // namespace

TEST_F(ArenaHub, FightPointAddsTheTalentsAfterMultiplying)
{
    // 11 and 3 points with four defenders: (22 + 5.25) x 4 = 109; cutting first gives 27 x 4.
    EXPECT_EQ(ArenaController::FightPoint(0, 11, 3, 4), 109u);
    // Without points or talents the sum is 0 x 5, and the base power of 800 comes through
    // unchanged.
    EXPECT_EQ(ArenaController::FightPoint(800, 0, 0, 5), 800u);
    // Points count 2 and talents 1.75 each, but with no defenders (2 + 1.75) x 0 adds nothing to
    // the base of 10.
    EXPECT_EQ(ArenaController::FightPoint(10, 1, 1, 0), 10u);
}

TEST_F(ArenaHub, OpeningAsksForTheStateAndTheReplyFillsTheScreen)
{
    // Open() would fill at once; here the request and the hidden panel have to be seen first.
    ArenaController* hub = OpenScreen<ArenaController>("Arena", nullptr);
    ASSERT_NE(hub, nullptr);
    const auto frames = Sent(14001);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, maintest::U32s({ 14003 }));
    EXPECT_FALSE(Find(kMask.substr(0, kMask.size() - 1).c_str())->IsVisible()) << "hidden until the first fill";
    Fill();
    EXPECT_TRUE(Find(kMask.substr(0, kMask.size() - 1).c_str())->IsVisible());
    EXPECT_EQ(M<BWUIAtlasLabel>("left_bg/cur_rank")->GetText(), "7");
    EXPECT_EQ(M<BWUIAtlasLabel>("left_bg/history_rank")->GetText(), "3");
    EXPECT_EQ(M<BWUIAtlasLabel>("down_bg/fight_point")->GetText(), "800");
    EXPECT_EQ(M<BWUIRichLabel>("right_bg/RichLabelRemainTimes")->GetText(), "3");
    EXPECT_FALSE(M<BWUIRichLabel>("right_bg/RichLabelCoolTime")->IsVisible());
    ASSERT_NE(TargetCell(1), nullptr);
    EXPECT_EQ(Child<BWUIRichLabel>(TargetCell(0), "RichLabelName")->GetText(), "Rival");
    EXPECT_EQ(Child<BWUIAtlasLabel>(TargetCell(1), "rank")->GetText(), "6");
    EXPECT_EQ(Child<BWUIAtlasLabel>(TargetCell(0), "lv")->GetText(), "9");
    EXPECT_EQ(Child<BWUIAtlasLabel>(TargetCell(0), "fight_point")->GetText(), "1200");
    // The button carries the player id, not the cell's index, and a challenge is sent against that
    // id.
    EXPECT_EQ(Child<BWUIButton>(TargetCell(1), "BtnChallenge")->GetUserInt64B(), 901);
}

TEST_F(ArenaHub, CountDownReplacesTheCountWhileChallengesAreLeft)
{
    // 65 seconds are one minute and five seconds, hence "01:05" below. Three challenges are left
    // from SetUp, which is what lets the count-down take the place of the count.
    Cooling(65);
    ASSERT_NE(Open(), nullptr);
    auto* cool = M<BWUIRichLabel>("right_bg/RichLabelCoolTime");
    EXPECT_TRUE(cool->IsVisible());
    EXPECT_EQ(cool->GetText(), "01:05");
    EXPECT_FALSE(M<BWUIRichLabel>("right_bg/RichLabelRemainTimes")->IsVisible());
    EXPECT_FALSE(M<BWUIButton>("right_bg/BtnAddFightTime")->IsVisible());
    // The cool-down runs out: the count returns.
    Cooling(0);
    // The screen opened with 65 seconds, so 70 turns leave five to spare. The loop ends as soon as
    // the label hides, and the bound turns a stuck count-down into a failed expectation instead of
    // an endless test.
    for (int s = 0; s < 70 && cool->IsVisible(); ++s) {
        // The fake clock and the frame time move by the same second, which keeps the two in step.
        commontest::FakeSeconds() += 1;
        Frame(1.0f);
        Frame(0);
    }
    EXPECT_FALSE(cool->IsVisible());
    EXPECT_TRUE(M<BWUIRichLabel>("right_bg/RichLabelRemainTimes")->IsVisible());
    EXPECT_EQ(M<BWUIRichLabel>("right_bg/RichLabelRemainTimes")->GetText(), "3");
}

TEST_F(ArenaHub, ChallengeRefusalsAreLocal)
{
    // None left with a cool-down running: the count "0" and the add button, and 80003.
    arena->SetRemainChallengeTimes(0);
    Cooling(30);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(M<BWUIRichLabel>("right_bg/RichLabelRemainTimes")->GetText(), "0");
    EXPECT_TRUE(M<BWUIButton>("right_bg/BtnAddFightTime")->IsVisible());
    EXPECT_FALSE(M<BWUIRichLabel>("right_bg/RichLabelCoolTime")->IsVisible());
    TapWidget(Child<BWUIButton>(TargetCell(0), "BtnChallenge"));
    // Both reasons to refuse hold here, no challenges and 30 seconds of cool-down; the text shows
    // that the count is judged first.
    EXPECT_EQ(Toast(), "No challenges left today.");
    // Challenges left but no cooling entry: the count shows, and 82001.
    arena->SetRemainChallengeTimes(2);
    Cooling(-1);
    // The screen is still open, so a second fill is enough to bring the new count of 2 onto it.
    Fill();
    EXPECT_EQ(M<BWUIRichLabel>("right_bg/RichLabelRemainTimes")->GetText(), "2");
    TapWidget(Child<BWUIButton>(TargetCell(0), "BtnChallenge"));
    EXPECT_EQ(Toast(), "The next challenge is not ready yet.");
    EXPECT_TRUE(maintest::Opened().empty()) << "the formation screen stays closed";
    // With the entry at 0 the formation screen opens.
    Cooling(0);
    // There is no Fill after the entry changed: the tap has to go by the stored state, not by what
    // the last fill saw.
    TapWidget(Child<BWUIButton>(TargetCell(0), "BtnChallenge"));
    ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    ASSERT_EQ(maintest::Opened().size(), 1u);
    EXPECT_EQ(maintest::Opened()[0], "FormationWnd");
    auto* bundle = GameControllerManager::GetInstance()->GetController("FormationWnd")->GetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetUInt32("formation_type"), 4u);
    // The type of the screen to come back to, here the hub's.
    EXPECT_EQ(bundle->GetInt32("open_controller_id"), 32);
    EXPECT_EQ(bundle->GetUInt64("challenge_db_id"), 900u);
}

TEST_F(ArenaHub, PurchaseBoxConfirmBuysChallenges)
{
    ASSERT_NE(Open(), nullptr);
    Sent(14001);
    TapWidget(M<BWUIButton>("right_bg/BtnAddFightTime"));
    ASSERT_TRUE(WaitFor([] { return Boxes() && Boxes()->HasCurrent(); }));
    EXPECT_EQ(Boxes()->GetBoxes().back().text, "Buy 5 more challenges for 20 gold? (2 of 3 purchases left)");
    Boxes()->OnButton(0);
    Settle(5);
    // The opening request stays in the list, so the purchase is the second of two frames and
    // stands at index 1.
    const auto frames = Sent(14001, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].body, maintest::U32s({ 14005 }));
}

TEST_F(ArenaHub, AllPurchasesUsedOfferTheRecharge)
{
    // All bought: the recharge offer, whose first button opens the recharge screen.
    arena->SetPurchases(3, 3);
    ASSERT_NE(Open(), nullptr);
    Sent(14001);
    TapWidget(M<BWUIButton>("right_bg/BtnAddFightTime"));
    ASSERT_TRUE(WaitFor([] { return Boxes() && Boxes()->HasCurrent(); }));
    const auto box = Boxes()->GetBoxes().back();
    EXPECT_EQ(box.text, "All challenge purchases of today are used. Recharge to raise your VIP level?");
    EXPECT_EQ(box.buttons[0], "Recharge");
    EXPECT_EQ(box.buttons[2], "Cancel");
    Boxes()->OnButton(0);
    ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    EXPECT_EQ(maintest::Opened().back(), "RechargeWnd");
    // The one frame is the opening request.
    EXPECT_EQ(Sent(14001).size(), 1u) << "no purchase request";
}

TEST_F(ArenaHub, NoPurchaseAllowedHasItsOwnText)
{
    // Used equals allowed here just as with 3 of 3, yet the text differs, so a limit of 0 must be
    // told apart before the two numbers are compared.
    arena->SetPurchases(0, 0);
    ASSERT_NE(Open(), nullptr);
    TapWidget(M<BWUIButton>("right_bg/BtnAddFightTime"));
    ASSERT_TRUE(WaitFor([] { return Boxes() && Boxes()->HasCurrent(); }));
    EXPECT_EQ(Boxes()->GetBoxes().back().text, "No challenges can be bought today. Recharge to raise your VIP level?");
}

TEST_F(ArenaHub, EmptyDefenceCellsDrawNothing)
{
    ASSERT_NE(Open(), nullptr);
    auto* grid = M<BWUIGridView>("down_bg/bg_1/FormationGridView");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->CellAtIndex(4), nullptr) << "always five cells";
    BWUIWidget* cell = grid->CellAtIndex(0);
    auto* avatar = Child<BWUIImageView>(cell, "HeroAvatar");
    ASSERT_NE(avatar, nullptr);
    // The avatar is emptied through its render type, while the frame and the star are hidden as
    // widgets.
    EXPECT_EQ(avatar->GetRenderType(), int(ember::brightwork::kBWRenderNone));
    EXPECT_FALSE(Child<BWUIWidget>(cell, "PanelHeroAvatarFrame")->IsVisible());
    EXPECT_FALSE(Child<BWUIWidget>(cell, "Star0")->IsVisible());
    // Nothing of the card but its background: the avatar's middle shows the background's grey.
    Frame(0);
    // Pixel reads the drawn picture, so the scene has to be drawn after the last frame and before
    // the read.
    director->drawScene();
    const ember::EMCoord c = Centre(avatar);
    const auto p = Pixel(c.x, c.y);
    EXPECT_EQ(p[0], 60);
    EXPECT_EQ(p[1], 60);
}

TEST_F(ArenaHub, RedPointFollowsTheFlagEvenWhileClosed)
{
    // Set while no screen exists to hear of it; the opening has to read the stored flag.
    arena->SetRedPoint(1);
    ASSERT_NE(Open(), nullptr);
    auto* tip = M<BWUIWidget>("left_bg/Btn_FightHistory/tip_icon");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsVisible()) << "from the stored flag at opening";
    arena->SetRedPoint(0);
    // The flag is stored before the notification goes out, so a handler that reads the store finds
    // the new value.
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_arena_red_point");
    Frame(0);
    EXPECT_FALSE(tip->IsVisible());
}

TEST_F(ArenaHub, ClearingARunningCoolDownAsksFirst)
{
    Cooling(65);
    ASSERT_NE(Open(), nullptr);
    Sent(14001);
    TapWidget(M<BWUIButton>("right_bg/BtnClearCoolTime"));
    ASSERT_TRUE(WaitFor([] { return Boxes() && Boxes()->HasCurrent(); }));
    EXPECT_EQ(Boxes()->GetBoxes().back().text, "Clear the cool-down for 10 gold?");
    Boxes()->OnButton(0);
    Settle(5);
    const auto frames = Sent(14001, 2);
    ASSERT_EQ(frames.size(), 2u);
    // The clear request goes out once the box's first button is pressed, behind the opening
    // request at index 0.
    EXPECT_EQ(frames[1].body, maintest::U32s({ 14013 }));
}
