// The task list through its layout and the shipped task table: every path with its type, rows by tab
// and state (the bar background, the count, the finished look), the count table by task_type, the
// four rewards laid out from the tree, and the go button's targets and node checks.
#include "TaskFixture.h"

#include "BWBundle.h"
#include "CopyController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Checks the task list from its layout to the windows its go buttons open. Cases put tasks into
// the task data with Hold, open the list and read widgets by name, or tap a go and look at the
// opened window, the toast or the sent frame. What a row shows depends on the task's state, its
// progress and the chosen tab, so the held tasks must be in place before the list opens or before
// the grid is reloaded. The count and bar rule is also checked alone, without any window. The go
// cases build on the same helpers through a derived fixture.
class TaskListTest : public tasktest::TaskFixture
{
protected:
    // Gives an empty string for a missing widget, so a comparison fails with a readable message
    // instead of a crash.
    static std::string Image(BWUIWidget* w, int look = 0)
    {
        return w ? w->GetSingleSpriteState().GetImage(look) : std::string();
    }
    // A missing widget counts as hidden; that the row's names resolve at all is checked by the
    // first case.
    static bool Shown(BWUIWidget* w) { return w && w->isVisible(); }
    // The frames after the tap let the other tab's rows come in before they are read.
    void TapToggle(const char* name)
    {
        TapWidget(M<BWUIToggleButton>(name));
        Settle(2);
    }
};

TEST_F(TaskListTest, EveryPathTheScreensFindResolvesWithItsType)
{
    MakeActor({});
    ASSERT_NE(OpenTasks(), nullptr);
    auto any = [](BWUIWidget* w) { return w != nullptr; };
    auto toggle = [](BWUIWidget* w) { return dynamic_cast<BWUIToggleButton*>(w) != nullptr; };
    EXPECT_NE(dynamic_cast<BWUIButton*>(Find("TaskWnd/TaskFrame/BtnClose")), nullptr);
    EXPECT_NE(M<BWUIGridView>("TaskView"), nullptr);
    for (const char* name : { "Btn_Toggle_Grow", "Btn_Toggle_Daily" }) {
        // Looked up as a plain widget and cast afterwards, so the lookup and the type are tested
        // by one call.
        EXPECT_TRUE(toggle(M<BWUIWidget>(name))) << name;
    }
    for (const char* name : { "Panel_Font_Grow", "Panel_Font_Daily" }) {
        EXPECT_TRUE(any(M<BWUIWidget>(name))) << name;
    }
    // No task is held in this case, so there are no rows to look at and the parts are searched in
    // the template cell instead.
    BWUIWidget* cell = M<BWUIGridView>("TaskView")->GetTemplateCell();
    ASSERT_NE(cell, nullptr);
    struct Case
    {
        const char* name;
        // A plain function pointer: the lambdas in the table convert to it only as long as they
        // capture nothing.
        bool (*is)(BWUIWidget*);
    };
    const Case parts[] = {
        { "Icon", [](BWUIWidget* w) { return w != nullptr; } },
        { "LabelTitle", [](BWUIWidget* w) { return dynamic_cast<BWUIRichLabel*>(w) != nullptr; } },
        { "LabelDesc", [](BWUIWidget* w) { return dynamic_cast<BWUIRichLabel*>(w) != nullptr; } },
        { "LabelTip", [](BWUIWidget* w) { return dynamic_cast<BWUIRichLabel*>(w) != nullptr; } },
        { "TipBar", [](BWUIWidget* w) { return dynamic_cast<BWUIProgressView*>(w) != nullptr; } },
        { "Btn_Go", [](BWUIWidget* w) { return dynamic_cast<BWUIButton*>(w) != nullptr; } },
        { "Btn_Cell", [](BWUIWidget* w) { return dynamic_cast<BWUIButton*>(w) != nullptr; } },
        { "Tip_Bar_Bg", [](BWUIWidget* w) { return w != nullptr; } },
        { "Bonuses", [](BWUIWidget* w) { return w != nullptr; } },
        { "Panel_Font_Bonus", [](BWUIWidget* w) { return w != nullptr; } },
        { "Cell_Frame", [](BWUIWidget* w) { return w != nullptr; } },
    };
    for (const Case& c : parts) {
        EXPECT_TRUE(c.is(cell->FindWidgetByName(c.name))) << c.name;
    }
    for (int k = 0; k < 4; ++k) {
        for (const char* format : { "Bonus_%d", "LabelBonus_%d", "Bonus_Bg_%d" }) {
            char name[32];
            std::snprintf(name, sizeof(name), format, k);
            // Searched below Bonuses, the same parent from which the reward case takes its slots;
            // for k = 2 the names are Bonus_2, LabelBonus_2 and Bonus_Bg_2.
            EXPECT_NE(cell->FindWidgetByName("Bonuses")->FindWidgetByName(name), nullptr) << name;
        }
    }
    // The popup's slots, found in its inner frame.
    GameControllerManager::GetInstance()->OpenController("TaskAwardWnd", nullptr);
    ASSERT_TRUE(PumpOpen(GameControllerManager::GetInstance()->GetController("TaskAwardWnd")));
    const char kInner[] = "TaskAwardWnd/TaskAwardFrame/Panel_Window_Frame/Panel_Window_Inner_Frame";
    EXPECT_NE(dynamic_cast<BWUIRichLabel*>(Find("TaskAwardWnd/TaskAwardFrame/Panel_Window_Frame/Label_Title")), nullptr);
    EXPECT_NE(dynamic_cast<BWUIButton*>(Find("TaskAwardWnd/TaskAwardFrame/BtnOk")), nullptr);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NE(Find((std::string(kInner) + "/Bonus_" + std::to_string(k)).c_str()), nullptr) << k;
        EXPECT_NE(dynamic_cast<BWUIRichLabel*>(Find((std::string(kInner) + "/LabelBonus_" + std::to_string(k)).c_str())),
                  nullptr)
            << k;
        // Visible and empty, so that a filled slot shows.
        EXPECT_TRUE(Find((std::string(kInner) + "/Bonus_" + std::to_string(k)).c_str())->isVisible()) << k;
    }
}

TEST_F(TaskListTest, RowsShowTheirTabsBarTheirCountAndTheFinishedLook)
{
    MakeActor({});
    // State 3 is finished and 2 is under way. 101 and 102 belong to the growth tab, 107 to the
    // daily one.
    Hold(101, 3);
    Hold(102, 2, 4);
    Hold(107, 2, 1);
    ASSERT_NE(OpenTasks(), nullptr);
    // Growth: the finished level task first, then the unfinished one with its count and no bar background.
    EXPECT_EQ(RowTitle(0), "A Hero Rises");
    EXPECT_EQ(Image(RowPart<BWUIWidget>(0, "Cell_Frame")), "TK_Row_Bg_High.png");
    EXPECT_FALSE(Shown(RowPart<BWUIWidget>(0, "Btn_Go")));
    EXPECT_FALSE(Shown(RowPart<BWUIWidget>(0, "Tip_Bar_Bg")));
    EXPECT_FALSE(Shown(RowPart<BWUIWidget>(0, "LabelTip")));
    EXPECT_TRUE(Shown(RowPart<BWUIWidget>(0, "Panel_Font_Bonus")));
    EXPECT_EQ(RowTitle(1), "Road to Power");
    EXPECT_EQ(Image(RowPart<BWUIWidget>(1, "Cell_Frame")), "TK_Row_Bg.png");
    EXPECT_FALSE(Shown(RowPart<BWUIWidget>(1, "Tip_Bar_Bg")));
    EXPECT_TRUE(Shown(RowPart<BWUIWidget>(1, "LabelTip")));
    // The expected text is built from the same language entry with 4 and 10, so the case depends
    // on the numbers and not on the wording.
    EXPECT_EQ(RowPart<BWUIRichLabel>(1, "LabelTip")->GetText(),
              GameConfig::GetInstance()->GetConfig<LanguageConfig>()->GetFormatString(20500006u, 4u, 10u));
    // 4 of 10 steps, in percent and not as a fraction.
    EXPECT_FLOAT_EQ(RowPart<BWUIProgressView>(1, "TipBar")->GetPercentage(), 40.0f);
    // No target window: no go.
    EXPECT_FALSE(Shown(RowPart<BWUIWidget>(1, "Btn_Go")));
    // Still look 0 although the growth rows are showing; it becomes 1 only after its toggle has
    // been tapped, as the end of the case shows.
    EXPECT_EQ(M<BWUIWidget>("Panel_Font_Grow")->GetLook(), 0);

    // Daily: the same kind of row keeps its bar background, and its go shows.
    TapToggle("Btn_Toggle_Daily");
    EXPECT_EQ(RowTitle(0), "Second Wind");
    EXPECT_TRUE(Shown(RowPart<BWUIWidget>(0, "Tip_Bar_Bg")));
    EXPECT_TRUE(Shown(RowPart<BWUIWidget>(0, "LabelTip")));
    // 107 was held with progress 1, so half a bar means a goal of 2.
    EXPECT_FLOAT_EQ(RowPart<BWUIProgressView>(0, "TipBar")->GetPercentage(), 50.0f);
    EXPECT_TRUE(Shown(RowPart<BWUIWidget>(0, "Btn_Go")));
    EXPECT_EQ(M<BWUIWidget>("Panel_Font_Daily")->GetLook(), 1);
    EXPECT_EQ(M<BWUIWidget>("Panel_Font_Grow")->GetLook(), 0);
    TapToggle("Btn_Toggle_Grow");
    EXPECT_EQ(RowTitle(0), "A Hero Rises");
    EXPECT_EQ(M<BWUIWidget>("Panel_Font_Grow")->GetLook(), 1);
}

// Needs no fixture, because ProgressOf is static and works from its three numbers alone.
TEST(TaskProgressTest, TheCountAndBarFollowTheTaskType)
{
    struct Case
    {
        uint32_t type, progress, num;
        // The two numbers of the count text, as first/second; percent is the bar's own value and
        // may be clamped where the count is not.
        uint32_t first, second;
        float percent;
    };
    // The count and the bar part ways beyond the goal: type 2 with 9 of 3 would be 300 percent, so
    // the bar stops at 100 while the count still says 9/3. Types 5, 6 and 12 ignore the given goal
    // of 7 and count to 1.
    const Case cases[] = {
        { 5, 3, 7, 3, 1, 0.0f },        // a dungeon node's task: done or not
        { 6, 3, 7, 0, 1, 0.0f },        // shown as not begun
        { 12, 0, 7, 0, 1, 0.0f },       // a yes-or-no goal
        { 12, 1, 7, 1, 1, 100.0f },
        { 12, 2, 7, 2, 1, 100.0f },     // clamped
        { 1, 1, 3, 1, 3, 100.0f / 3.0f },
        { 2, 9, 3, 9, 3, 100.0f },      // beyond the goal: clamped
        { 2, 5, 0, 5, 0, 0.0f },        // no goal: an empty bar, not a quotient of zero
    };
    for (const Case& c : cases) {
        const TaskController::Progress p = TaskController::ProgressOf(c.type, c.progress, c.num);
        EXPECT_EQ(p.first, c.first) << c.type << "/" << c.progress;
        EXPECT_EQ(p.second, c.second) << c.type << "/" << c.progress;
        EXPECT_FLOAT_EQ(p.percent, c.percent) << c.type << "/" << c.progress;
    }
}

TEST_F(TaskListTest, FourRewardsLieLeftToRightThirtyPointsAfterEachLabel)
{
    MakeActor({});
    Hold(102, 2, 0);
    ASSERT_NE(OpenTasks(), nullptr);
    BWUIWidget* bonuses = RowPart<BWUIWidget>(0, "Bonuses");
    ASSERT_NE(bonuses, nullptr);
    // Keeps the Bonuses widget of row 0 found above. The end of the case uses it again after the
    // reload, so it relies on the grid filling the same cell for that row.
    auto slot = [bonuses](const char* format, int k) {
        char name[32];
        std::snprintf(name, sizeof(name), format, k);
        return bonuses->FindWidgetByName(name);
    };
    struct Reward
    {
        const char* image;
        // The size and bottom offset expected of the icon; item marks the one reward that also
        // gets a frame and more room before its label.
        float width, height, bottom;
        bool item;
    };
    // Experience, gold (the list's coin), silver and the item.
    const Reward rewards[] = { { "TK_Font_Exp.png", 28, 18, 0, false },
                               { "comm_icon_gold.png", 26, 26, 0, false },
                               { "comm_icon_silver.png", 26, 26, 0, false },
                               { "icon_4001.png", 26, 26, 2, true } };
    // Follows the layout from left to right as the row does. With a first label 40 wide, the icon
    // is at 0, its label at 28, the label ends at 68 and the next icon stands at 98.
    int x = 0;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        BWUIWidget* icon = slot("Bonus_%d", k);
        auto* label = dynamic_cast<BWUIRichLabel*>(slot("LabelBonus_%d", k));
        BWUIWidget* frame = slot("Bonus_Bg_%d", k);
        // All three are used below without another check, so a missing one must end the case here.
        ASSERT_TRUE(icon && label && frame);
        if (k > 0) {
            x += 30;
        }
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(Image(icon), rewards[k].image);
        EXPECT_FLOAT_EQ(icon->GetSize().width, rewards[k].width);
        EXPECT_FLOAT_EQ(icon->GetSize().height, rewards[k].height);
        EXPECT_FLOAT_EQ(icon->GetOffsetLeft(), float(x));
        EXPECT_FLOAT_EQ(icon->GetOffsetBottom(), rewards[k].bottom);
        EXPECT_EQ(frame->isVisible(), rewards[k].item);
        if (rewards[k].item) {
            EXPECT_EQ(Image(frame), "TK_Frame_2.png");
            EXPECT_FLOAT_EQ(frame->GetSize().width, 34);
            EXPECT_FLOAT_EQ(frame->GetSize().height, 33);
            // The frame is 34 wide around a 26 wide icon, which leaves 4 on either side and
            // explains the offset.
            EXPECT_FLOAT_EQ(frame->GetOffsetLeft(), float(x - 4));
            EXPECT_FLOAT_EQ(frame->GetOffsetTop(), -2);
        }
        // The item's label starts 26 + 8 = 34 after its icon, which is 4 past the frame's right
        // edge at 30.
        const int left = int(float(x) + rewards[k].width + (rewards[k].item ? 8 : 0));
        EXPECT_FLOAT_EQ(label->GetOffsetLeft(), float(left));
        EXPECT_TRUE(label->isVisible());
        // An empty label would still satisfy the position checks, since its width of 0 would
        // simply be added.
        EXPECT_GT(label->getContentSize().width, 0.0f);
        // Cut to a whole number before the next gap of 30 is added. Rounding once at the end
        // instead would let the expected places drift from the row's, as a label's width need not
        // be whole.
        x = int(float(left) + label->getContentSize().width);
    }
    // The experience-only task leaves the other slots hidden.
    Hold(102, 0);
    Hold(101, 2);
    M<BWUIGridView>("TaskView")->ReloadData(false);
    EXPECT_TRUE(slot("Bonus_%d", 0)->isVisible());
    for (int k = 1; k < 4; ++k) {
        EXPECT_FALSE(slot("Bonus_%d", k)->isVisible()) << k;
        EXPECT_FALSE(slot("LabelBonus_%d", k)->isVisible()) << k;
    }
}

// Adds helpers for tapping a row's go and reading where it led. It derives from TaskListTest only
// for the shared members; the cases written for that fixture are not run again for this one.
class TaskGoTest : public TaskListTest
{
protected:
    // The go of the growth or daily row holding the task.
    void Go(uint32_t taskId, bool daily = false)
    {
        // The tab stays on daily afterwards, so later calls in the same case find daily rows
        // without asking for the tab again.
        if (daily) {
            TapToggle("Btn_Toggle_Daily");
        }
        auto* grid = M<BWUIGridView>("TaskView");
        ASSERT_NE(grid, nullptr);
        // Tries the first eight rows; RowPart gives null for a place without a filled row, which
        // is simply passed over.
        for (int i = 0; i < 8; ++i) {
            BWUIWidget* go = RowPart<BWUIWidget>(i, "Btn_Go");
            // The button carries its task id, so the row is found whatever the sort order is.
            if (go && go->GetUserIntB() == int(taskId)) {
                TapWidget(go);
                Calm();
                return;
            }
        }
        // Marks the case as failed but does not stop it, so the checks after the call still run.
        ADD_FAILURE() << "no row of task " << taskId;
    }
    // 0 stands for no window, no bundle or no node in the bundle.
    uint32_t CopyNode()
    {
        auto* copy = dynamic_cast<CopyController*>(GameControllerManager::GetInstance()->GetController("CopyWnd"));
        BWBundle* bundle = copy ? copy->GetBundle() : nullptr;
        return bundle ? bundle->GetUInt32("copy_node_id") : 0;
    }
};

TEST_F(TaskGoTest, AStateOneRowsGoDoesNothing)
{
    MakeActor({});
    // In state 1 the go is visible but dead: the tap must neither leave the list, open the dungeon
    // window nor raise a toast.
    Hold(103, 1);
    ASSERT_NE(OpenTasks(), nullptr);
    EXPECT_TRUE(RowPart<BWUIWidget>(0, "Btn_Go")->isVisible());
    Go(103);
    EXPECT_TRUE(IsOpen("TaskWnd"));
    EXPECT_FALSE(IsOpen("CopyWnd"));
    EXPECT_TRUE(ShownToasts().empty());
}

TEST_F(TaskGoTest, ACopyGoNeverLeadsPastTheFirstNodeNotYetReached)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> passed;
        uint32_t task;
        uint32_t node;
        int copyType;
    };
    // Task 103 aims at node 10003. With nothing passed it leads to 10001, with 10001 passed to
    // 10002, and only with the nodes up to 10004 passed to 10003 itself. Task 104 aims at the
    // elite node 20111 and needs the chapter passed up to 10005.
    const Case cases[] = {
        { "no progress: the section's first node", {}, 103, 10001, 0 },
        { "beyond the furthest: the node after it", { 10001 }, 103, 10002, 0 },
        { "reached: the node itself", { 10001, 10002, 10003, 10004 }, 103, 10003, 0 },
        { "elite, its chapter open: on the elite tab", { 10001, 10002, 10003, 10004, 10005 }, 104, 20111, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The progress and tasks of the previous round would otherwise carry over and lead the go
        // to a different node.
        Data<CopyInfoData>()->_Clear();
        Data<TaskData>()->_Clear();
        // The actor is made in the first round and kept for the later ones.
        if (!CharacterManager::GetInstance()->GetLeadingActor()) {
            MakeActor({});
        }
        for (size_t i = 0; i < c.passed.size(); ++i) {
            // Only the last node of the list gets the flag, so for four nodes it is set at i = 3;
            // an empty list passes nothing.
            Pass(c.passed[i], 3, i + 1 == c.passed.size());
        }
        Hold(c.task, 2);
        ASSERT_NE(OpenTasks(), nullptr);
        Go(c.task);
        // A go to the dungeon closes the list, unlike the go to the heroes. The dungeon window
        // comes up some frames later, hence the wait.
        EXPECT_FALSE(IsOpen("TaskWnd"));
        ASSERT_TRUE(WaitFor([] { return IsOpen("CopyWnd"); }));
        EXPECT_EQ(CopyNode(), c.node);
        auto* copy = dynamic_cast<CopyController*>(GameControllerManager::GetInstance()->GetController("CopyWnd"));
        EXPECT_EQ(copy->GetCopyType(), c.copyType);
        GameControllerManager::GetInstance()->CloseController("CopyWnd");
        Settle(3);
        // Removed once it has closed, so that the next round does not read its node from this
        // round's window.
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }
}

TEST_F(TaskGoTest, WithoutAUsableNodeOrAnOpenEliteChapterTheGoToasts)
{
    MakeActor({});
    // The elite chapter opens with the first chapter's end, which is not passed.
    Pass(10001, 3, true);
    // Only 10001 is passed, so the elite chapter is still shut and the go must stay in the list
    // with a toast.
    Hold(104, 2);
    ASSERT_NE(OpenTasks(), nullptr);
    Go(104);
    EXPECT_TRUE(IsOpen("TaskWnd"));
    EXPECT_FALSE(IsOpen("CopyWnd"));
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), Text(20500189));
    // A copy task whose bundle names no node.
    Put("task_cfg.xml", "<root><t task_id=\"103\" name=\"Nowhere\" trigger_type=\"0\" task_type=\"2\" num=\"1\" "
                        "target_window_id=\"17\" target_window_data=\"{&quot;data&quot;:[{&quot;key&quot;:&quot;"
                        "copy_node_id&quot;,&quot;type&quot;:&quot;s32&quot;,&quot;value&quot;:&quot;10003&quot;}]}\"/>"
                        "</root>");
    // The shipped table is already loaded, so it is cleared before LoadSync reads the one just put
    // in its place.
    GameConfig::GetInstance()->GetConfig<TaskConfig>()->_ClearConfigFileDatas();
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<TaskConfig>()->LoadSync());
    // Task 104 is not in the new table, so the held tasks are dropped with it and 103 is held
    // afresh.
    Data<TaskData>()->_Clear();
    Hold(103, 2);
    M<BWUIGridView>("TaskView")->ReloadData(false);
    // The toast of the elite go may still be up, and its window would take the next tap.
    ToastsGone();
    Go(103);
    EXPECT_FALSE(IsOpen("CopyWnd"));
    // Typed s32, the u32 read gives 0: no node.
    EXPECT_EQ(ShownToasts().back(), Text(20500188));
}

TEST_F(TaskGoTest, HeroesOpenOverTheListAndTheCoinWindowsOnlyAsk)
{
    MakeActor({});
    Hold(105, 2);
    Hold(106, 2);
    Hold(107, 2);
    ASSERT_NE(OpenTasks(), nullptr);
    Go(105, true);
    EXPECT_TRUE(IsOpen("TaskWnd"));
    ASSERT_TRUE(WaitFor([] { return !maintest::Opened().empty(); }));
    EXPECT_EQ(maintest::Opened().back(), "HeroListWnd");
    // The hero window lies over the list and has to be gone before the next go can be tapped.
    GameControllerManager::GetInstance()->CloseController("HeroListWnd");
    Settle(3);
    // Noted after the hero window, so that any window opened by the two coin tasks would raise the
    // count.
    const size_t opened = maintest::Opened().size();
    // The daily tab is still chosen from the first go, so 106 and 107 are found without switching.
    Go(106);
    auto frames = Sent(899);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, maintest::U32s({ 4006 }));
    Go(107);
    // Waits for two frames in all, since the count starts with the case; the new request is
    // therefore frames[1].
    frames = Sent(899, 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].body, maintest::U32s({ 4002 }));
    // Neither opened a window nor closed the list.
    EXPECT_EQ(maintest::Opened().size(), opened);
    EXPECT_TRUE(IsOpen("TaskWnd"));
}

} // namespace
