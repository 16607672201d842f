/*
 * Lists the player's tasks on two tabs, lets finished ones be claimed and sends the player to the
 * screen where an unfinished one can be done. The grid pulls its rows through GetCellCount and
 * GetCell, and both read the list chosen by m_tab. Each row's buttons carry the task and entry
 * ids, which the click handlers use to look the task up afresh. A task update reloads the grid
 * while the window is open. Opening, claiming, going and closing also move the newbie guide.
 */
#include "HeroDetailController.h"
#include "TaskController.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUIToggleButton.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "SystemMessageProcesser.h"
#include "TaskConfig.h"
#include "TaskData.h"
#include "TaskMessageProcesser.h"

using ember::EMExtent;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIToggleButton;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char kFrame[] = "TaskWnd/TaskFrame/";
const char kMask[] = "TaskWnd/TaskFrame/Panel_Windows_Mask/";
// Copy node ids from this value up are elite: 19999 is an ordinary node, 20000 an elite one.
constexpr uint32_t kFirstElite = 20000;
// The highest target id for which OnGo asks for a screen name; 72 is still looked up, 73 is not.
constexpr uint32_t kLastControllerType = 72;

template <class T>
T* Data()
{
    return DynamicData::GetInstance()->GetData<T>();
}

template <class T>
T* Config()
{
    return GameConfig::GetInstance()->GetConfig<T>();
}

template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

// True only while a guide is active and its id is 0. The id alone would not tell, since the active
// state is kept separately.
bool MainGuide(NewbieGuideManager* guide)
{
    return guide->IsGuideActive() && guide->GetGuideId() == 0;
}

void NextOrClear(NewbieGuideManager* guide)
{
    if (guide->HasNextStep()) {
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
    }
}

// One reward of a row. The exp mark selects the flatter icon; the item mark adds a frame and
// shifts the text to make room for it.
struct Reward
{
    uint32_t amount = 0;
    std::string image;
    bool exp = false;
    bool item = false;
};

// Gives at most four rewards in a fixed order, leaving out those the task does not have, so
// FillRewards can use the slots from 0 without gaps. Without the goods config the result is empty,
// even for experience and coins. An unknown goods id keeps its count but has an empty image.
std::vector<Reward> RewardsOf(const TaskRow& record)
{
    std::vector<Reward> rewards;
    GoodsConfig* goods = Config<GoodsConfig>();
    if (!goods) {
        return rewards;
    }
    if (record.exp) {
        rewards.push_back({ record.exp, "TK_Font_Exp.png", true, false });
    }
    if (record.gold) {
        rewards.push_back({ record.gold, "comm_icon_gold.png", false, false });
    }
    if (record.silver) {
        rewards.push_back({ record.silver, "comm_icon_silver.png", false, false });
    }
    if (record.obj) {
        const GoodsRow* row = goods->GetGoods(record.obj);
        rewards.push_back({ record.obj_num, row ? row->tex : std::string(), false, true });
    }
    return rewards;
}

std::string Slot(const char* format, unsigned k)
{
    char name[32];
    std::snprintf(name, sizeof(name), format, k);
    return name;
}

} // namespace

TaskController::TaskController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // The name must match the one OnNotification compares with, or updates would no longer reach
    // the grid.
    AddObserver("on_task_update");
}

void TaskController::_FindWidgets()
{
    auto mask = [](const char* tail) { return std::string(kMask) + tail; };
    m_grid = FindWidgetAs<BWUIGridView>(mask("TaskView").c_str());
    m_growth = FindWidgetAs<BWUIToggleButton>(mask("Btn_Toggle_Grow").c_str());
    m_daily = FindWidgetAs<BWUIToggleButton>(mask("Btn_Toggle_Daily").c_str());
    m_growthCaption = FindWidgetAs<BWUIWidget>(mask("Panel_Font_Grow").c_str());
    m_dailyCaption = FindWidgetAs<BWUIWidget>(mask("Panel_Font_Daily").c_str());
}

void TaskController::_BindWidgetEvents()
{
    m_self = this;
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>((std::string(kFrame) + "BtnClose").c_str())) {
        m_wedge.AddEventHandler(close, EventType::Click, &TaskController::OnClose);
    }
    if (m_growth) {
        m_wedge.AddEventHandler(m_growth, EventType::Selected, &TaskController::OnGrowth);
    }
    if (m_daily) {
        m_wedge.AddEventHandler(m_daily, EventType::Selected, &TaskController::OnDaily);
    }
}

void TaskController::_OnInit()
{
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

// The processer is marked ready at each opening, so a claim can be sent from the fresh list. The
// guide comes after the reload request because it may scroll the grid to a row.
void TaskController::_OnOpened()
{
    GameController::_OnOpened();
    Processer<TaskMessageProcesser>()->SetReady(1);
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.0f);
    }
    OpenedGuide();
}

void TaskController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void TaskController::OnNotification(const char* name, ember::EMObject*)
{
    // Updates are ignored while the window is closed; nothing is lost, because opening it reloads
    // the grid anyway.
    if (name && std::string(name) == "on_task_update" && IsOpened() && m_grid) {
        m_grid->ReloadDataDelayed(true, 0.0f);
    }
}

// The tab test must stay the same as in FillRow, where the index is looked up in the chosen list.
// Tab 0 is the growth list and any other value the daily one.
int TaskController::GetCellCount(BWUIGridView*, int)
{
    TaskData* tasks = Data<TaskData>();
    if (!tasks) {
        return 0;
    }
    return int(m_tab == 0 ? tasks->GetTriggerZeroTasks().size() : tasks->GetTriggerOneTasks().size());
}

BWUIWidget* TaskController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                    int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    FillRow(cell, indexInSection);
    return cell;
}

void TaskController::ScrollToIndex(int index)
{
    if (m_grid) {
        m_grid->ScrollToIndex(index, false);
    }
}

// Turns raw progress into the two numbers of the count and a bar share from 0 to 100. By default
// progress 3 of 4 gives 3, 4 and 75 percent. Type 5 counts against 1 with an empty bar, type 6
// shows 0 of 1 whatever the progress, and type 12 counts against 1 with a full bar as soon as
// progress is 1.
TaskController::Progress TaskController::ProgressOf(uint32_t taskType, uint32_t progress, uint32_t num)
{
    Progress p;
    switch (taskType) {
    case 5: p = { progress, 1, 0.0f }; break;
    case 6: p = { 0, 1, 0.0f }; break;
    case 12: p = { progress, 1, float(progress) * 100.0f }; break;
    default:
        // A target of 0 has no share to show: the bar stays empty.
        p = { progress, num, num == 0 ? 0.0f : float(progress) / float(num) * 100.0f };
        break;
    }
    // Written as a negated test so that a value that is not a number also becomes 0; a plain
    // less-than test would let it through.
    if (!(p.percent >= 0.0f)) {
        p.percent = 0.0f;
    }
    // Progress can pass the target: 6 of 4 would be 150 percent and is held at 100, while the
    // count still shows 6.
    if (p.percent > 100.0f) {
        p.percent = 100.0f;
    }
    return p;
}

// Fills one cell for the entry at this index of the current tab. Cells are reused, so what differs
// between an unfinished and a finished row has to be set in both branches, or the former row's
// look would remain. If a required child is missing, nothing in the cell is touched.
void TaskController::FillRow(BWUIWidget* cell, int index)
{
    TaskConfig* config = Config<TaskConfig>();
    TaskData* tasks = Data<TaskData>();
    if (!cell || !config || !tasks) {
        return;
    }
    BWUIWidget* icon = FindChildAs<BWUIWidget>(cell, "Icon");
    auto* title = FindChildAs<BWUIRichLabel>(cell, "LabelTitle");
    auto* desc = FindChildAs<BWUIRichLabel>(cell, "LabelDesc");
    BWUIWidget* barBg = FindChildAs<BWUIWidget>(cell, "Tip_Bar_Bg");
    auto* go = FindChildAs<BWUIButton>(cell, "Btn_Go");
    auto* button = FindChildAs<BWUIButton>(cell, "Btn_Cell");
    BWUIWidget* bonuses = FindChildAs<BWUIWidget>(cell, "Bonuses");
    BWUIWidget* bonusFont = FindChildAs<BWUIWidget>(cell, "Panel_Font_Bonus");
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "Cell_Frame");
    if (!icon || !title || !desc || !barBg || !go || !button || !bonuses || !bonusFont || !frame) {
        return;
    }
    TaskData::TaskList& list = m_tab == 0 ? tasks->GetTriggerZeroTasks() : tasks->GetTriggerOneTasks();
    // The index comes from the grid, and the list may have become shorter since the grid last
    // counted it.
    if (index < 0 || size_t(index) >= list.size()) {
        return;
    }
    const TaskEntry entry = list[size_t(index)];
    // The ids travel with the button, not the row index, so a click still finds its own task after
    // the list has changed order.
    button->SetUserIntB(int(entry.taskId));
    button->SetUserInt64B(int64_t(entry.entryId));
    m_wedge.AddEventHandler(button, EventType::Click, &TaskController::OnClaim);
    const TaskRow* record = config->GetTask(entry.taskId);
    if (!record) {
        return;
    }
    icon->SetSingleSpriteImage(record->icon.c_str());
    title->SetText(record->name.c_str());
    desc->SetText(record->dscp.c_str());
    if (entry.state == 1 || entry.state == 2) {
        bonusFont->setVisible(false);
        frame->SetSingleSpriteImage("TK_Row_Bg.png");
        barBg->setVisible(true);
        go->SetUserIntB(int(entry.taskId));
        go->SetUserInt64B(int64_t(entry.entryId));
        m_wedge.AddEventHandler(go, EventType::Click, &TaskController::OnGo);
        // A task without a target window has nowhere to go, so its button is hidden; OnGo tests
        // the same field again.
        go->setVisible(record->target_window_id != 0);
        FillProgress(cell, entry, *record);
    } else if (entry.state == TaskData::kStateFinished) {
        bonusFont->setVisible(true);
        frame->SetSingleSpriteImage("TK_Row_Bg_High.png");
        go->setVisible(false);
        barBg->setVisible(false);
        // A reused cell keeps the count of the unfinished row it showed before: a finished row has none.
        if (BWUIWidget* tip = FindChildAs<BWUIWidget>(cell, "LabelTip")) {
            tip->setVisible(false);
        }
    }
    FillRewards(bonuses, *record);
    // Growth rows never show the bar background, whatever the state.
    if (m_tab == 0) {
        barBg->setVisible(false);
    }
}

// Sets the count and the bar of a row. It needs the bar's widgets and a leading actor; without
// them it returns before changing anything. Only the first progress value of the entry is used.
void TaskController::FillProgress(BWUIWidget* cell, const TaskEntry& entry, const TaskRow& record)
{
    BWUIWidget* barBg = FindChildAs<BWUIWidget>(cell, "Tip_Bar_Bg");
    auto* bar = FindChildAs<BWUIProgressView>(cell, "TipBar");
    auto* tip = FindChildAs<BWUIRichLabel>(cell, "LabelTip");
    if (!barBg || !bar || !tip || !CharacterManager::GetInstance()->GetLeadingActor()) {
        return;
    }
    const bool unfinished = entry.state == 1 || entry.state == 2;
    if (entry.state == TaskData::kStateFinished || unfinished) {
        barBg->setVisible(unfinished);
        tip->setVisible(unfinished);
    }
    const Progress p = ProgressOf(record.task_type, entry.progress[0], record.num);
    LanguageConfig* language = Config<LanguageConfig>();
    tip->SetText(language ? language->GetFormatString(20500006u, unsigned(p.first), unsigned(p.second)).c_str() : "");
    bar->SetPercentage(p.percent, false);
}

// Hides all slots and then lays the rewards out from left to right. The hiding is needed because a
// reused cell may have shown more rewards than this task has.
void TaskController::FillRewards(BWUIWidget* bonuses, const TaskRow& record)
{
    const std::vector<Reward> rewards = RewardsOf(record);
    // Four slots match the most that RewardsOf can return: experience, gold, silver and one item.
    // A fifth kind would need this bound raised as well.
    for (unsigned k = 0; k < 4; ++k) {
        BWUIWidget* icon = bonuses->FindWidgetByName(Slot("Bonus_%u", k).c_str());
        BWUIWidget* label = bonuses->FindWidgetByName(Slot("LabelBonus_%u", k).c_str());
        BWUIWidget* frame = bonuses->FindWidgetByName(Slot("Bonus_Bg_%u", k).c_str());
        if (!icon || !label || !frame) {
            break;
        }
        icon->setVisible(false);
        label->setVisible(false);
        frame->setVisible(false);
    }
    LanguageConfig* language = Config<LanguageConfig>();
    // x is where the last text ended. Experience with a text 40 wide takes 28 + 40 = 68; after the
    // gap of 30 an item's icon stands at 98, its frame at 94 and its text at 98 + 26 + 8 = 132.
    int x = 0;
    for (unsigned k = 0; k < rewards.size(); ++k) {
        BWUIWidget* icon = bonuses->FindWidgetByName(Slot("Bonus_%u", k).c_str());
        auto* label = dynamic_cast<BWUIRichLabel*>(bonuses->FindWidgetByName(Slot("LabelBonus_%u", k).c_str()));
        BWUIWidget* frame = bonuses->FindWidgetByName(Slot("Bonus_Bg_%u", k).c_str());
        if (!icon || !label || !frame) {
            break;
        }
        const Reward& reward = rewards[k];
        if (k > 0) {
            x += 30;
        }
        const EMExtent size = reward.exp ? EMExtent(28, 18) : EMExtent(26, 26);
        label->SetText(language ? language->GetFormatString(20500041u, unsigned(reward.amount)).c_str() : "");
        icon->SetSingleSpriteImage(reward.image.c_str(), 0);
        icon->SetSize(size);
        icon->SetOffsetLeft(float(x));
        icon->SetOffsetBottom(reward.item ? 2.0f : 0.0f);
        icon->setVisible(true);
        // The frame is 34 by 33 around an icon of 26 by 26, so it starts 4 to the left of the
        // icon. Other rewards leave it hidden.
        if (reward.item) {
            frame->SetSingleSpriteImage("TK_Frame_2.png", 0);
            frame->SetSize(EMExtent(34, 33));
            frame->SetOffsetLeft(float(x - 4));
            frame->SetOffsetTop(-2.0f);
            frame->setVisible(true);
        }
        const int left = int(float(x) + size.width + (reward.item ? 8.0f : 0.0f));
        label->SetOffsetLeft(float(left));
        label->setVisible(true);
        // The width is read after the text was set, so longer amounts push the following rewards
        // to the right.
        x = int(float(left) + label->getContentSize().width);
    }
}

// The tab is stored before the reload is requested, because the grid's callbacks read it to choose
// their list. The look of both captions is set each time, so the one left behind loses its chosen
// look.
void TaskController::SwitchTab(uint32_t tab)
{
    m_tab = tab;
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.05f);
    }
    if (m_growthCaption) {
        m_growthCaption->SetLook(tab == 0 ? 1 : 0);
    }
    if (m_dailyCaption) {
        m_dailyCaption->SetLook(tab == 1 ? 1 : 0);
    }
}

// Asks for the reward of the clicked row. The entry is looked up again by its id, so the state
// tested is the current one and not the one the row was drawn with. Unfinished tasks only bring a
// toast. The list itself is not changed here; the grid follows when on_task_update arrives.
void TaskController::OnClaim(BWUIEvent* event)
{
    auto* sender = event ? dynamic_cast<BWUIButton*>(event->GetSender()) : nullptr;
    TaskData* tasks = Data<TaskData>();
    CharacterData* character = Data<CharacterData>();
    TaskConfig* config = Config<TaskConfig>();
    if (!sender || !tasks || !character || !config) {
        return;
    }
    const TaskEntry* entry = tasks->FindTask(uint64_t(sender->GetUserInt64B()));
    const TaskRow* record = config->GetTask(uint32_t(sender->GetUserIntB()));
    if (!entry || !record) {
        return;
    }
    // The snapshot comes before the state test, so the level-up popup compares against it.
    if (record->exp != 0) {
        character->SavePlayerLevelBefore();
    }
    if (entry->state == 1 || entry->state == 2) {
        ShowToastById(20500042);
        return;
    }
    if (entry->state != TaskData::kStateFinished) {
        return;
    }
    Processer<TaskMessageProcesser>()->RequestClaimTask(entry->taskId);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (guide->GetGuideId() == 0 && guide->GetStepId() == 117) {
        NextOrClear(guide);
    }
}

// Decides whether the copy screen may open and with which node, writing the node back into the
// bundle. False means stay here. A node already reached is left as it is; one further on is
// replaced by the furthest the player can go to.
bool TaskController::CheckCopyNode(BWBundle* bundle)
{
    // A missing bundle counts as node 0, which ends in the toast, so the writes further down have
    // a bundle to write to.
    const uint32_t node = bundle ? bundle->GetUInt32("copy_node_id") : 0;
    if (node == 0) {
        ShowToastById(20500188);
        return false;
    }
    CopyInfoData* progress = Data<CopyInfoData>();
    CopyConfig* copies = Config<CopyConfig>();
    if (!progress || !copies) {
        return false;
    }
    const bool elite = node >= kFirstElite;
    const int kind = elite ? 1 : 0;
    const uint32_t furthest = elite ? progress->GetLatestEliteNodeProgress().nodeId : progress->GetLatestNodeProgress().nodeId;
    // Tested before the progress, so a closed elite section is refused even for a node that is not
    // beyond the furthest one.
    if (elite && !progress->IsEliteSectionOpen(node)) {
        ShowToastById(20500189);
        return false;
    }
    if (node <= furthest) {
        return true;
    }
    auto nodeRow = [copies, elite](uint32_t id) { return elite ? copies->GetEliteCopyNode(id) : copies->GetCopyNode(id); };
    // The player is sent one node past the furthest: asked for 15 with 10 reached and 11 following
    // it, the bundle gets 11. If no node follows, or it has no row, the furthest one is used.
    if (const CopyNodeRow* reached = furthest ? nodeRow(furthest) : nullptr) {
        const uint32_t next = reached->next_copy_node;
        bundle->PutUInt32("copy_node_id", next != 0 && nodeRow(next) ? next : furthest);
        return true;
    }
    // With no usable progress the player starts at the first node of the section that holds the
    // wanted node.
    if (const CopySectionRow* section = copies->GetCopySection(copies->GetNodeSection(node, kind))) {
        bundle->PutUInt32("copy_node_id", section->begin_copy);
    }
    return true;
}

// Opens the screen a task points to, with the task's own data as its bundle. Only an entry in
// state 2 with a target gets through; the state is read afresh, as it may have changed since the
// row was drawn.
void TaskController::OnGo(BWUIEvent* event)
{
    auto* sender = event ? dynamic_cast<BWUIButton*>(event->GetSender()) : nullptr;
    TaskData* tasks = Data<TaskData>();
    TaskConfig* config = Config<TaskConfig>();
    if (!sender || !tasks || !config || !Config<CopyConfig>()) {
        return;
    }
    const TaskEntry* entry = tasks->FindTask(uint64_t(sender->GetUserInt64B()));
    const TaskRow* record = config->GetTask(uint32_t(sender->GetUserIntB()));
    if (!entry || !record || entry->state != 2 || record->target_window_id == 0) {
        return;
    }
    const uint32_t target = record->target_window_id;
    // Beyond the controller types no window answers: the go does nothing.
    const char* window = target <= kLastControllerType ? SystemMessageProcesser::GetScreenName(target) : nullptr;
    if (!window) {
        return;
    }
    BWBundle* bundle = nullptr;
    JsonToBundle(bundle, record->target_window_data.c_str());
    // Targets 48 and 59 only send a request for their information; the method returns without
    // opening a screen, and the task window stays open.
    if (target == 48) {
        Processer<CharacterMessageProcesser>()->RequestMidasInfo();
        return;
    }
    if (target == 59) {
        Processer<CharacterMessageProcesser>()->RequestStrengthBuyInfo();
        return;
    }
    // The node has to be checked and corrected before the screen opens, because the same bundle is
    // handed to it.
    if (target == 17 && !CheckCopyNode(bundle)) {
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    screens->OpenControllerWithEffect(window, 1, bundle);
    // Target 9 opens with the task window left open, and the guide is not moved.
    if (target == 9) {
        return;
    }
    screens->CloseController("TaskWnd");
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The guide moves on at step 16 only if the copy screen was the target, but at step 119 for
    // any target that gets this far.
    const int step = guide->GetStepId();
    if (MainGuide(guide) && ((step == 16 && target == 17) || step == 119)) {
        NextOrClear(guide);
    }
}

// Closes the window and uses the moment to start a guide, at most one for each closing.
void TaskController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("TaskWnd", 1);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    CharacterData* character = Data<CharacterData>();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // Guide 6 starts once, when the leading actor is at least level 5, no hero has a raised skill
    // yet and there is a skill that can be raised. Marking the trigger done is what keeps it from
    // starting at the next closing.
    if (!guide->IsTriggerDone(6) && actor && actor->GetLevel() >= 5 && character &&
        character->CountHeroesWithSkillUpgraded() == 0 && HeroDetailController::AnySkillToRaise()) {
        guide->SetGuideActive(1);
        guide->SetGuideId(6);
        guide->SetStepId(1);
        guide->ShowDialog(66, 0, 2.0f);
        guide->ShowCurrentStep();
        guide->SetTriggerDone(6, 1);
        return;
    }
    // The order is a priority: the first kind that starts ends the search, so 4 goes before 11 and
    // 7 gets its turn last.
    for (int kind : { 4, 11, 10, 9, 8, 7 }) {
        if (guide->TriggerGuide(kind)) {
            return;
        }
    }
}

// Shows the step of guide 0 that waits for this window, which can be 16 or 117. Clearing the
// pending mark afterwards keeps a later opening from showing it again.
void TaskController::OpenedGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (!MainGuide(guide) || !guide->IsStepPending()) {
        return;
    }
    const int step = guide->GetStepId();
    if (step == 16) {
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
    } else if (step == 117) {
        // Step 117 points at the row of task 157, whose position depends on the current growth
        // list. If the task is not in the list, the first row is used.
        int index = 0;
        if (TaskData* tasks = Data<TaskData>()) {
            const TaskData::TaskList& growth = tasks->GetTriggerZeroTasks();
            for (size_t i = 0; i < growth.size(); ++i) {
                if (growth[i].taskId == 157) {
                    index = int(i);
                    break;
                }
            }
        }
        // The row is given to the step and scrolled to before the step is shown, because showing
        // it relies on that row.
        guide->SetStepControlIndex(0, 117, index);
        ScrollToIndex(index);
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
        guide->HideDialog();
    }
}
