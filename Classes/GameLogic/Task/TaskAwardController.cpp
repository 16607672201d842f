/*
 * Fills a popup with the rewards of one task and sizes the window to fit them. The task id arrives
 * in the opening bundle; with id 0 the popup still opens but nothing is filled in. Opening also
 * shows a waiting guide step, and the OK button closes the popup, shows a pending class-up and
 * moves the guide on. Closing by whatever way marks the task processer ready again, so that signal
 * does not depend on the OK button.
 */
#include "TaskAwardController.h"

#include <cstdio>
#include <string>
#include <vector>

#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "TaskConfig.h"
#include "TaskController.h"
#include "TaskData.h"
#include "TaskMessageProcesser.h"

using ember::EMExtent;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char kFrame[] = "TaskAwardWnd/TaskAwardFrame/Panel_Window_Frame";

// One line of the popup, built by Fill from a task row. The exp mark selects the flatter icon and
// the smaller text offset that goes with it.
struct Reward
{
    unsigned int amount = 0;
    std::string image;
    bool exp = false;
    // A goods' name beside its count; the experience and the coins say what they are by their marks.
    std::string name;
};

// Builds the numbered widget names, so k = 2 with "Bonus_%u" gives "Bonus_2". The buffer holds 32
// bytes including the end mark and snprintf cuts what is longer, so a new format has to stay
// short.
std::string Slot(const char* format, unsigned k)
{
    char name[32];
    std::snprintf(name, sizeof(name), format, k);
    return name;
}

} // namespace

TaskAwardController::TaskAwardController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void TaskAwardController::_FindWidgets()
{
    m_inner = FindWidgetAs<BWUIWidget>((std::string(kFrame) + "/Panel_Window_Inner_Frame").c_str());
    m_frame = FindWidgetAs<BWUIWidget>(kFrame);
    m_title = FindWidgetAs<BWUIRichLabel>((std::string(kFrame) + "/Label_Title").c_str());
}

void TaskAwardController::_BindWidgetEvents()
{
    m_self = this;
    m_wedge.SetOwner(this);
    if (BWUIWidget* ok = FindWidgetAs<BWUIWidget>("TaskAwardWnd/TaskAwardFrame/BtnOk")) {
        m_wedge.AddEventHandler(ok, EventType::Click, &TaskAwardController::OnOk);
    }
}

// The base class opens first, then the id is read from the bundle. The guide runs last, when the
// rewards are already laid out, and it runs even if there was nothing to fill.
void TaskAwardController::_OnOpened()
{
    GameController::_OnOpened();
    BWBundle* bundle = GetBundle();
    const unsigned int taskId = bundle ? bundle->GetUInt32("taskCfgId") : 0;
    if (m_inner && taskId != 0) {
        Fill(taskId);
    }
    OpenedGuide();
}

// The ready mark is set here and not in OnOk, so it is also given when the popup is closed without
// the button.
void TaskAwardController::_OnClosed()
{
    GameController::_OnClosed();
    MessageProcesserManager::GetInstance()->GetProcesser<TaskMessageProcesser>()->SetReady(1);
}

void TaskAwardController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

// Collects the rewards in a fixed order, stacks them downwards and then fits both panels to the
// stack. Nothing is changed unless the panels, the title, the task row and the goods config are
// all there.
void TaskAwardController::Fill(unsigned int taskId)
{
    TaskConfig* tasks = GameConfig::GetInstance()->GetConfig<TaskConfig>();
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    const TaskRow* record = tasks ? tasks->GetTask(taskId) : nullptr;
    if (!m_inner || !m_frame || !m_title || !record || !goods) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    m_title->SetText(language ? language->GetFormatString(20500043u, record->name.c_str()).c_str() : "");
    // Only rewards that exist are added, so they fill the slots from 0 without gaps: a task that
    // gives silver alone shows it in slot 0.
    std::vector<Reward> rewards;
    if (record->exp) {
        rewards.push_back({ record->exp, "TK_Font_Exp.png", true, "" });
    }
    if (record->gold) {
        rewards.push_back({ record->gold, "comm_diamond.png", false, "" });
    }
    if (record->silver) {
        rewards.push_back({ record->silver, "comm_icon_silver.png", false, "" });
    }
    if (record->obj) {
        // An unknown goods id still takes a slot with its count, but with an empty image and name.
        const GoodsRow* row = goods->GetGoods(record->obj);
        rewards.push_back({ record->obj_num, row ? row->tex : std::string(), false, row ? row->name : std::string() });
    }
    // y is the top of the next icon. Experience and gold together run 15, 15 + 22 = 37, plus the
    // gap of 8 = 45, then 45 + 35 = 80. The inner panel becomes 95 high and the frame 250.
    int y = 15;
    for (unsigned k = 0; k < rewards.size(); ++k) {
        BWUIWidget* icon = m_inner->FindWidgetByName(Slot("Bonus_%u", k).c_str());
        auto* label = dynamic_cast<BWUIRichLabel*>(m_inner->FindWidgetByName(Slot("LabelBonus_%u", k).c_str()));
        // The layout limits how many rewards can be shown. The stop comes before the gap is added,
        // so the panels fit just the rewards that were placed.
        if (!icon || !label) {
            break;
        }
        const Reward& reward = rewards[k];
        if (k > 0) {
            y += 8;
        }
        const EMExtent size = reward.exp ? EMExtent(35, 22) : EMExtent(35, 35);
        label->SetDimensions(EMExtent(0, 0), EMExtent(0, 0));
        label->SetText(language ? language->GetFormatString(20500041u, reward.amount).c_str() : "");
        icon->SetSingleSpriteImage(reward.image.c_str(), 0);
        icon->SetSize(size);
        icon->SetOffsetTop(float(y));
        // The text starts a little below the icon's top, 3 for the 22 high experience mark and 10
        // for the 35 high icons, which keeps it beside the picture.
        label->SetOffsetTop(float(y + (reward.exp ? 3 : 10)));
        if (auto* named = dynamic_cast<BWUIRichLabel*>(m_inner->FindWidgetByName(Slot("NameBonus_%u", k).c_str()))) {
            named->SetText(reward.name.c_str());
            named->SetOffsetTop(float(y + (reward.exp ? 3 : 10)));
        }
        y = int(float(y) + size.height);
    }
    // Sizes are set only now because they depend on the final y. Alignment and zero offsets are
    // applied again after each change of size.
    m_inner->SetSize(EMExtent(465, float(y + 15)));
    m_inner->SetAlign(2, 2);
    m_inner->SetOffset(0, 0, 0, 0);
    m_frame->SetSize(EMExtent(520, float(y + 170)));
    m_frame->SetAlign(2, 2);
    m_frame->SetOffset(0, 0, 0, 0);
}

void TaskAwardController::OnOk(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("TaskAwardWnd", 1);
    if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
        character->ShowPendingClassUp();
    }
    OkGuide();
}

// Moves guide 0 on when OK is pressed; other guides and steps not listed are left alone. Where a
// listed step has no next step, the guide layer is cleared.
void TaskAwardController::OkGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (!guide->IsGuideActive() || guide->GetGuideId() != 0) {
        return;
    }
    const int step = guide->GetStepId();
    const bool next = guide->HasNextStep();
    switch (step) {
    case 20:
        if (!next) {
            guide->ClearGuideLayer();
        } else if (guide->GetGuideFlag(4)) {
            guide->ShowDialog(33, 1, 2.0f);
            guide->SetStepId(1000);
            guide->ClearGuideLayer();
        } else {
            guide->NextStep();
            guide->ShowDialog(26, 0, 2.0f);
        }
        break;
    case 41:
    case 46:
    case 107:
        if (next) {
            guide->NextStep();
            // Step 107 moves on without hiding the dialog, unlike 41 and 46.
            if (step != 107) {
                guide->HideDialog();
            }
        } else {
            guide->HideDialog();
            guide->ClearGuideLayer();
        }
        break;
    case 105:
        if (!next) {
            guide->HideDialog();
            guide->ClearGuideLayer();
        }
        break;
    case 118: {
        if (!next) {
            guide->ClearGuideLayer();
            break;
        }
        // The next step points at a row of the task list, and the row of task 165 depends on the
        // player's current tasks, so its position is searched for each time.
        int found = -1;
        if (TaskData* tasks = DynamicData::GetInstance()->GetData<TaskData>()) {
            const TaskData::TaskList& growth = tasks->GetTriggerZeroTasks();
            for (size_t i = 0; i < growth.size(); ++i) {
                if (growth[i].taskId == 165) {
                    found = int(i);
                    break;
                }
            }
        }
        if (found > 0) {
            guide->ShowDialog(63, 0, 2.0f);
            // Step 119 must know its row, and the list must be scrolled to it, before NextStep
            // moves the guide there. The scroll is skipped when the task window does not exist.
            guide->SetStepControlIndex(0, 119, found);
            GameControllerManager* screens = GameControllerManager::GetInstance();
            if (screens->HasController("TaskWnd")) {
                if (auto* list = dynamic_cast<TaskController*>(screens->GetController("TaskWnd"))) {
                    list->ScrollToIndex(found);
                }
            }
            guide->NextStep();
        } else {
            guide->HideDialog();
            guide->ClearGuideLayer();
        }
        break;
    }
    default: break;
    }
}

// Shows the guide step that waits for this popup. The pending mark is cleared once the step is
// shown, so opening the popup again does not repeat it. Steps 20 and 118 return early because they
// bring no dialog of their own; the others share the end of the method, for example step 41 with
// dialog 35.
void TaskAwardController::OpenedGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (!guide->IsGuideActive() || guide->GetGuideId() != 0 || !guide->IsStepPending()) {
        return;
    }
    const int step = guide->GetStepId();
    unsigned int dialog = 0;
    switch (step) {
    case 20:
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
        guide->HideDialog();
        return;
    case 41: dialog = 35; break;
    case 46: dialog = 37; break;
    case 105: dialog = 56; break;
    case 107: dialog = 58; break;
    case 118:
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
        return;
    default: return;
    }
    guide->ShowCurrentStep();
    guide->ShowDialog(dialog, 0, 2.0f);
    guide->SetStepPending(0);
}
