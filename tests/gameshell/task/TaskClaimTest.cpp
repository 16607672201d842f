// Claiming through the loopback peer: one claim in flight at a time, the award popup on a successful
// reply with its stacked rewards and frame sizes, no claim while the popup is open and the next after
// its OK, and a refused claim that locks the list until it opens again.
#include "TaskFixture.h"

#include "BWBundle.h"

using namespace ember;
using namespace ember::brightwork;
using maintest::U32s;

namespace {

// Taps finished rows, reads the claims the peer receives as message 749 and plays the replies of
// message 750 back. A case holds tasks, opens the list, claims by row and then looks at the popup
// or at the number of claims sent. The state shared by all steps is the processer's readiness: a
// claim in flight, an open popup or a refusal holds back the next claim. The popup's OK or a
// reopened list lets claims through again.
class TaskClaimTest : public tasktest::TaskFixture
{
protected:
    // The row is a place in the shown tab, not a task id. Toasts are waited out first because
    // their window would take the tap, and the empty frame then lets the tap take effect.
    void Claim(int row)
    {
        ToastsGone();
        TapWidget(RowPart<BWUIWidget>(row, "Btn_Cell"));
        Frame(0);
    }
    // HasController is asked first because GetController also hands out a window that was not
    // opened yet, as OpenTasks uses it. Null therefore means that no popup exists.
    TaskAwardController* Popup()
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        return screens->HasController("TaskAwardWnd")
                   ? dynamic_cast<TaskAwardController*>(screens->GetController("TaskAwardWnd"))
                   : nullptr;
    }
    // With no tail it finds the inner frame itself; the slash is added only before a child's name,
    // as a path ending in one would name something else.
    static BWUIWidget* Inner(const std::string& tail = std::string())
    {
        return Find(("TaskAwardWnd/TaskAwardFrame/Panel_Window_Frame/Panel_Window_Inner_Frame" +
                     (tail.empty() ? std::string() : "/" + tail)).c_str());
    }
};

TEST_F(TaskClaimTest, TwoQuickTapsOnFinishedRowsSendOneClaim)
{
    MakeActor({});
    // State 3 is a finished task. Task 101 fills row 0 and 102 row 1, so the two taps below ask
    // for different tasks.
    Hold(101, 3);
    Hold(102, 3);
    ASSERT_NE(OpenTasks(), nullptr);
    Claim(0);
    Claim(1);
    const auto frames = Sent(749);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, U32s({ 780, 101 }));
    EXPECT_TRUE(NoneSent(750));
    // Counted once more at the end, so a second claim that arrives after the first look fails the
    // case too.
    EXPECT_EQ(peer.GetFramesOfType(749).size(), 1u);
}

TEST_F(TaskClaimTest, AnUnfinishedRowToastsAndSendsNothing)
{
    MakeActor({});
    // State 2 with 3 of the 10 steps done: the row can be tapped but not claimed.
    Hold(102, 2, 3);
    ASSERT_NE(OpenTasks(), nullptr);
    Claim(0);
    EXPECT_TRUE(NoneSent(749));
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), Text(20500042));
}

TEST_F(TaskClaimTest, TheAwardPopupStacksTheRewardsAndItsOkLetsTheNextClaimGo)
{
    MakeActor({});
    Hold(101, 3);
    Hold(102, 3);
    ASSERT_NE(OpenTasks(), nullptr);
    Claim(0);
    ASSERT_EQ(Sent(749).size(), 1u);
    Play(750, AwardReply(101));
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(PumpOpen(Popup()));
    ASSERT_NE(Popup()->GetBundle(), nullptr);
    // The popup learns from its bundle which task it pays for, so the id must be the claimed one.
    EXPECT_EQ(Popup()->GetBundle()->GetUInt32("taskCfgId"), 101u);
    // Experience only: one slot at 15 with the 35 x 22 icon, the frames sized around it.
    BWUIWidget* icon = Inner("Bonus_0");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetSingleSpriteState().GetImage(0), "TK_Font_Exp.png");
    EXPECT_FLOAT_EQ(icon->GetSize().width, 35);
    EXPECT_FLOAT_EQ(icon->GetSize().height, 22);
    EXPECT_FLOAT_EQ(icon->GetOffsetTop(), 15);
    EXPECT_FLOAT_EQ(Inner("LabelBonus_0")->GetOffsetTop(), 18);
    EXPECT_FLOAT_EQ(Inner()->GetSize().width, 465);
    // 15 above the slot, the icon's 22 and 15 below make 52.
    EXPECT_FLOAT_EQ(Inner()->GetSize().height, 52);
    BWUIWidget* frame = Find("TaskAwardWnd/TaskAwardFrame/Panel_Window_Frame");
    EXPECT_FLOAT_EQ(frame->GetSize().width, 520);
    EXPECT_FLOAT_EQ(frame->GetSize().height, 207);
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(Find("TaskAwardWnd/TaskAwardFrame/Panel_Window_Frame/Label_Title"))->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20500043u, "A Hero Rises"));

    // While the popup is open no claim goes out; the server's removal of the claimed task follows.
    auto* processer = MessageProcesserManager::GetInstance()->GetProcesser<TaskMessageProcesser>();
    // The reply has arrived by now, so it is the open popup that keeps the processer from being
    // ready. The request below is refused by its return value as well as on the wire.
    EXPECT_FALSE(processer->IsReady());
    EXPECT_FALSE(processer->RequestClaimTask(102));
    EXPECT_TRUE(NoneSent(750));
    EXPECT_EQ(peer.GetFramesOfType(749).size(), 1u);
    // Removes task 101 from the list, which moves 102 up from row 1 to row 0; the claim after the
    // OK relies on that.
    Play(750, U32s({ 752, 101 }));
    Settle(1);
    EXPECT_EQ(RowTitle(0), "Road to Power");
    TapWidget(Find("TaskAwardWnd/TaskAwardFrame/BtnOk"));
    ASSERT_TRUE(WaitFor([this] { return !Popup() || !Popup()->IsActive(); }));
    EXPECT_TRUE(MessageProcesserManager::GetInstance()->GetProcesser<TaskMessageProcesser>()->IsReady());
    Claim(0);
    // Frames are counted from the start of the case, so the new claim is the second one,
    // frames[1].
    const auto frames = Sent(749, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].body, U32s({ 780, 102 }));
}

TEST_F(TaskClaimTest, FourRewardsStackEightPointsApartWithTheDiamondForGold)
{
    MakeActor({});
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // The popup is opened directly with a task id and no claim, so its rewards come from the
    // task's table entry and not from a reply.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("taskCfgId", 102);
    ASSERT_TRUE(screens->OpenController("TaskAwardWnd", bundle));
    ASSERT_TRUE(PumpOpen(Popup()));
    const char* images[4] = { "TK_Font_Exp.png", "comm_diamond.png", "comm_icon_silver.png", "icon_4001.png" };
    int y = 15;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        BWUIWidget* icon = Inner("Bonus_" + std::to_string(k));
        ASSERT_NE(icon, nullptr);
        if (k > 0) {
            // The gap goes between slots only. The tops come out as 15, 45, 88 and 131: 15 + 22 +
            // 8 is 45, then 35 + 8 is added each time.
            y += 8;
        }
        EXPECT_EQ(icon->GetSingleSpriteState().GetImage(0), images[k]);
        EXPECT_FLOAT_EQ(icon->GetOffsetTop(), float(y));
        // The text sits 3 below the top of the 22 high experience icon and 10 below that of a 35
        // high one.
        EXPECT_FLOAT_EQ(Inner("LabelBonus_" + std::to_string(k))->GetOffsetTop(), float(y + (k == 0 ? 3 : 10)));
        // The goods names itself on its count's line; the experience and the coins carry their marks.
        auto* name = dynamic_cast<BWUIRichLabel*>(Inner("NameBonus_" + std::to_string(k)));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetText(), k == 3 ? "Healing Herb" : "");
        EXPECT_FLOAT_EQ(name->GetOffsetTop(), float(y + (k == 0 ? 3 : 10)));
        y += k == 0 ? 22 : 35;
    }
    // After the last slot y is 131 + 35 = 166, so the inner frame is 181 high.
    EXPECT_FLOAT_EQ(Inner()->GetSize().height, float(y + 15));
}

TEST_F(TaskClaimTest, ARefusedClaimLocksTheListUntilItOpensAgain)
{
    MakeActor({});
    Hold(101, 3);
    Hold(102, 3);
    ASSERT_NE(OpenTasks(), nullptr);
    Claim(0);
    ASSERT_EQ(Sent(749).size(), 1u);
    // Any result but 10000 makes a reply of two words, 781 and the result, with no task id or
    // rewards after it.
    Play(750, AwardReply(101, 15010));
    EXPECT_EQ(Popup(), nullptr);
    Claim(1);
    EXPECT_TRUE(NoneSent(750));
    EXPECT_EQ(peer.GetFramesOfType(749).size(), 1u);
    // Reopened, the list may claim again.
    GameControllerManager::GetInstance()->CloseController("TaskWnd");
    Settle(3);
    GameControllerManager::GetInstance()->RemoveUnusedController();
    ASSERT_NE(OpenTasks(), nullptr);
    // The refusal removed nothing, so 102 is still on row 1 here, unlike after a paid claim.
    Claim(1);
    const auto frames = Sent(749, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].body, U32s({ 780, 102 }));
}

} // namespace
