/*
 * Runs the beginner's guide: it keeps the active guide and step, shows each step as a hole in the
 * running scene's guide layer, and starts triggered guides when their conditions hold.
 * TriggerGuide sets the state through StartGuide, then shows a dialogue line and either the step's
 * hole or a walk to an NPC. ShowStep finds the step's control on its screen, saves the step and
 * draws the hole. The stage and trigger flags must first be filled by InitGuideFlags and
 * InitTriggerFlags, which need the received guide data and the leading actor. Dialogue lines are
 * remembered here and drawn by NGDlgController.
 */
#include "HeroDetailController.h"
#include "NewbieGuideManager.h"

#include <string>

#include "Analytics.h"
#include "BWLog.h"
#include "BWUIController.h"
#include "BWUIGridView.h"
#include "BWUIMenuBar.h"
#include "BWUIMenuItem.h"
#include "BWUIPageGridView.h"
#include "BWUITableView.h"
#include "BWUIWidget.h"
#include "BWUIWindow.h"
#include "BaseScene.h"
#include "BattleLayer.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "FormationGuideView.h"
#include "FormationInfoData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "GuideLayer.h"
#include "LeadingActor.h"
#include "MapScene.h"
#include "MessageProcesserManager.h"
#include "NGDlgController.h"
#include "NewbieGuideConfig.h"
#include "NewbieGuideData.h"
#include "NewbieGuideMessageProcesser.h"
#include "NgDlgConfig.h"

using ember::EMCoord;
using ember::EMExtent;
using ember::brightwork::BWUIController;
using ember::brightwork::BWUIWidget;

namespace {

// May be null while the table is missing; the callers in this file test it.
NgDlgConfig* Dialogs()
{
    return GameConfig::GetInstance()->GetConfig<NgDlgConfig>();
}

NewbieGuideData* GuideData()
{
    return DynamicData::GetInstance()->GetData<NewbieGuideData>();
}

// Null until the character manager exists, so code that runs early has to expect no actor.
LeadingActor* Actor()
{
    return CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
}

// The level from which a stage of the opening guide counts as done without its record.
int StageLevel(int stage)
{
    // Indexed by stage: stage 0 counts as done from level 2, stage 5 from level 11 and stage 23
    // from level 36. The list needs one entry per stage, or the rest would be 0 and count as done
    // at any level.
    static const int kLevels[NewbieGuideManager::kStages] = { 2,  6,  6,  6,  6,  11, 21, 21, 21, 21, 31, 31,
                                                              21, 21, 21, 21, 21, 21, 21, 16, 16, 26, 31, 36 };
    return stage >= 0 && stage < NewbieGuideManager::kStages ? kLevels[stage] : 0;
}

// The trigger kind whose flag copies the server's record of a stage, 0 for none.
int TriggerOfStage(int stage)
{
    // Stage 19 feeds trigger 7, for example. Kinds 2 and 3 have no stage here. 0 can stand for
    // none because TriggerGuide refuses kind 0.
    switch (stage) {
    case 10: return 1;
    case 16: return 6;
    case 17: return 4;
    case 18: return 5;
    case 19: return 7;
    case 20: return 8;
    case 21: return 9;
    case 22: return 10;
    case 23: return 11;
    default: return 0;
    }
}

// The control a step names on its open screen, or null.
BWUIWidget* FindControl(BWUIController* controller, const NewbieGuideStep& record, bool& wait)
{
    // Set to true only when a folded menu bar has just been told to unfold. Null with wait false
    // means that the control was not found.
    wait = false;
    BWUIWidget* frame = controller->GetFrame();
    if (!frame) {
        return nullptr;
    }
    const char* path = record.ControlID.c_str();
    const std::string& type = record.ControlType;
    if (type == "NormalControl") {
        return frame->GetWidgetByPath(path);
    }
    if (type == "MenuItem") {
        auto* bar = dynamic_cast<ember::brightwork::BWUIMenuBar*>(frame->GetWidgetByPath(path));
        // ControlIndex counts from 1 for menu items and is limited to the 32 bits of the identity.
        // Item 3 becomes 1 << 2 = 4.
        if (!bar || record.ControlIndex < 1 || record.ControlIndex > 32) {
            return nullptr;
        }
        // Unsigned: item 32 is bit 31, which a signed shift would leave undefined.
        const uint32_t identity = 1u << (record.ControlIndex - 1);
        BWUIWidget* item = bar->FindMenuItem(static_cast<int>(identity));
        if (!bar->AreAllGroupsUnfolded()) {
            // The item cannot be pointed at while its bar is folded, so the bar is unfolded and
            // the caller keeps the step pending.
            bar->OnToggleSelected();
            wait = true;
            return nullptr;
        }
        return item;
    }
    // In the list types ControlIndex goes to CellAtIndex unchanged, without the menu's shift by
    // one. A list of another class than the step names leaves the cell null.
    BWUIWidget* cell = nullptr;
    BWUIWidget* list = frame->GetWidgetByPath(path);
    if (type == "TableView") {
        if (auto* table = dynamic_cast<ember::brightwork::BWUITableView*>(list)) {
            cell = table->CellAtIndex(record.ControlIndex);
        }
    } else if (type == "GridView") {
        if (auto* grid = dynamic_cast<ember::brightwork::BWUIGridView*>(list)) {
            cell = grid->CellAtIndex(record.ControlIndex);
        }
    } else if (type == "PageGridView") {
        if (auto* pages = dynamic_cast<ember::brightwork::BWUIPageGridView*>(list)) {
            cell = pages->CellAtIndex(record.ControlIndex);
        }
    }
    // A named sub-control narrows the hole from the whole cell to one widget in it; a name the
    // cell lacks gives null, not the cell.
    if (cell && !record.ControlSubControl.empty()) {
        return cell->FindWidgetByName(record.ControlSubControl.c_str());
    }
    return cell;
}

} // namespace

NewbieGuideManager::NewbieGuideManager()
{
    init();
    for (int kind = 0; kind < kTriggerKinds; ++kind) {
        m_triggerFlags[kind] = 0;
    }
    for (int stage = 0; stage < kStages; ++stage) {
        m_stageFlags[stage] = 0;
    }
}

// The kind indexes the array directly, so it must lie from 0 to kTriggerKinds - 1. A nonzero flag
// keeps TriggerGuide from starting that kind.
int NewbieGuideManager::IsTriggerDone(int kind)
{
    return m_triggerFlags[kind];
}

// The stage must lie from 0 to kStages - 1. The flag may be set by the level rule in
// InitGuideFlags as well as by a record.
int NewbieGuideManager::GetGuideFlag(int stage)
{
    return m_stageFlags[stage];
}

// Gives the stage's index from the guide data, not a plain yes or no; 0 also stands for no data.
int32_t NewbieGuideManager::IsGuideFinished(int stage) const
{
    NewbieGuideData* data = GuideData();
    return data ? data->GetStageIndex(stage) : 0;
}

bool NewbieGuideManager::IsGuideDataReady() const
{
    NewbieGuideData* data = GuideData();
    return data && data->IsReceived();
}

NewbieGuideStep* NewbieGuideManager::FindStep(int32_t guideId, int32_t step) const
{
    NewbieGuideConfig* steps = GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>();
    // Negative values are refused before the casts, which would turn them into huge unsigned
    // numbers.
    if (!steps || guideId < 0 || step < 0) {
        return nullptr;
    }
    // The row is the table's own, so the setters below change what later steps read.
    return steps->GetGuideStep(static_cast<unsigned int>(guideId), static_cast<unsigned int>(step));
}

// Looks at the scene running now. The result is null without a director, without a scene of this
// kind, or when the scene has no guide layer.
GuideLayer* NewbieGuideManager::RunningGuideLayer()
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    BaseScene* scene = director ? dynamic_cast<BaseScene*>(director->getRunningScene()) : nullptr;
    return scene ? scene->GetGuideLayer() : nullptr;
}

void NewbieGuideManager::ShowStep(int32_t guideId, int32_t step)
{
    NewbieGuideStep* record = FindStep(guideId, step);
    if (!record) {
        return;
    }
    // Comes before the early returns, so a talk step or a screen still to open leaves the layer in
    // its reset state and not with the former step's hole.
    ResetGuideLayer();
    if (record->OperateType != 1) {
        // A talk step shows only its dialogue.
        return;
    }
    BWUIController* controller = GameControllerManager::GetInstance()->GetController(record->ControllerID.c_str());
    if (!controller) {
        return;
    }
    if (!controller->IsOpened()) {
        // The screen shows the current step once it has opened; the reset layer swallows meanwhile.
        m_stepPending = 1;
        return;
    }
    bool wait = false;
    BWUIWidget* control = FindControl(controller, *record, wait);
    if (wait) {
        // The menu bar is still unfolding; the step is not saved or drawn until it is shown again.
        m_stepPending = 1;
        return;
    }
    if (!control) {
        HideMapGuideLayer();
    }
    // Saved when shown, also without its control.
    SaveStep(m_guideId, m_step);
    GuideLayer* layer = RunningGuideLayer();
    if (!layer) {
        return;
    }
    EMCoord origin;
    EMExtent size;
    if (control) {
        // The control's own lower-left corner, not its anchor point.
        origin = layer->convertToNodeSpace(control->convertToWorldSpace(EMCoord(0, 0)));
        size = control->GetSize();
    }
    // Removes the off-screen hole set by the reset before the real one is drawn. A DrawType other
    // than 1 or 2 leaves the layer cleared.
    layer->Clear();
    if (record->DrawType == 1) {
        layer->ShowRect(origin, size);
    } else if (record->DrawType == 2) {
        // The radius is half the control's width, so a control 80 wide gets a radius of 40,
        // whatever its height.
        layer->ShowCircle(origin, size.width / 2);
    }
}

// Does nothing without an active guide, so a screen may call it each time it opens.
void NewbieGuideManager::ShowCurrentStep()
{
    if (m_active) {
        ShowStep(m_guideId, m_step);
    }
}

// A NextStep of 0 ends the chain, so no step can lead back to step 0. A missing row counts as an
// end too.
bool NewbieGuideManager::HasNextStep()
{
    NewbieGuideStep* record = FindStep(m_guideId, m_step);
    return record && record->NextStep != 0;
}

void NewbieGuideManager::NextStep()
{
    if (!HasNextStep()) {
        return;
    }
    // The lookup cannot be null here, since HasNextStep has just found the same row. The step
    // moves on even when no guide is active; it is then just not shown.
    m_step = static_cast<int32_t>(FindStep(m_guideId, m_step)->NextStep);
    if (m_active) {
        ShowStep(m_guideId, m_step);
    }
}

void NewbieGuideManager::SaveStep(int32_t guideId, int32_t step)
{
    NewbieGuideStep* record = FindStep(guideId, step);
    // Steps not marked for saving leave no trace, neither in the local data nor in analytics nor
    // on the server.
    if (!record || !record->NeedSave) {
        return;
    }
    // A step with a remark completes its stage: the local record and the flag are set at once,
    // without waiting for an answer to the request below.
    if (record->Remark) {
        if (NewbieGuideData* data = GuideData()) {
            NewbieGuideRecord saved;
            saved.stageType = static_cast<int32_t>(record->StepType);
            saved.stepIndex = static_cast<int32_t>(record->StepIndex);
            saved.remark = 1;
            data->SetRecord(saved);
        }
        SetGuideFlag(static_cast<int>(record->StepType), 1);
    }
    AnalyticsEvent("game_guide",
                   { { "step", std::to_string(record->StepType) + "_" + std::to_string(record->StepIndex) } });
    if (auto* guide = MessageProcesserManager::GetInstance()->GetProcesser<NewbieGuideMessageProcesser>()) {
        guide->RequestSaveGuide(record->StepType, record->StepIndex, record->Remark ? 1 : 0);
    }
}

// Writes to the loaded table row, so the index stays until it is set again. It has to be set
// before the step is shown, because FindControl reads it then.
void NewbieGuideManager::SetStepControlIndex(int32_t guideId, int32_t step, int index)
{
    if (NewbieGuideStep* record = FindStep(guideId, step)) {
        record->ControlIndex = index;
    }
}

void NewbieGuideManager::SetStepControlId(int32_t guideId, int32_t step, const char* name)
{
    NewbieGuideStep* record = FindStep(guideId, step);
    // A null name is ignored and the row keeps its control.
    if (record && name) {
        record->ControlID = name;
    }
}

void NewbieGuideManager::ShowDialog(unsigned int dialogId, int mode, float seconds)
{
    // Id 0 means no line, so the remembered line stays as it was.
    if (dialogId == 0) {
        return;
    }
    // Stored before anything is opened, because NGDlgController::_OnOpened reads these three
    // values back. The list of shown dialogs also takes lines that the checks below turn away.
    m_dialogId = static_cast<int32_t>(dialogId);
    m_dialogMode = mode;
    m_dialogSeconds = seconds;
    m_shownDialogs.push_back({ dialogId, mode, seconds });
    auto* dialog = dynamic_cast<NGDlgController*>(GameControllerManager::GetInstance()->GetController("NGDlgWnd"));
    if (!dialog) {
        return;
    }
    if (!dialog->IsOpened()) {
        // A line the dialogue table lacks would open an empty window whose mask takes every touch,
        // the step's own hole included: the step goes on without a line.
        NgDlgConfig* dialogs = Dialogs();
        if (dialogs && !dialogs->GetDialog(dialogId)) {
            BW_LOG_WARN("guide line %u is not in ngdlgcfg.xml: not shown", dialogId);
            return;
        }
        // The dialogue shows the remembered line when it opens.
        dialog->Open(ember::brightwork::kBWEffectNone);
        return;
    }
    // To the top of its layer by a new arrival order: taking the window out and adding it again
    // would drop it from the UI's touch handling, and the line would no longer block the screen.
    if (ember::brightwork::BWUIWindow* window = dialog->GetWindow()) {
        if (ember::EMNode* parent = window->getParent()) {
            // The z-order passed is the window's present one, so only its place among windows of
            // the same order changes.
            parent->reorderChild(window, window->getZOrder());
        }
    }
    // An open window does not run _OnOpened again, so the line is handed over directly.
    dialog->ShowDialog(dialogId, mode, seconds);
}

// Closes the window, unlike NGDlgController::HideDialog, which only makes it invisible.
void NewbieGuideManager::HideDialog()
{
    auto* dialog = dynamic_cast<NGDlgController*>(GameControllerManager::GetInstance()->GetController("NGDlgWnd"));
    // Closed without an effect, as the dialogue's own close notification does.
    if (dialog && dialog->IsOpened()) {
        dialog->Close(ember::brightwork::kBWEffectNone);
    }
}

// False also when the table or the row is missing, so the continue handlers treat an unknown line
// as the last one.
bool NewbieGuideManager::CurrentDialogHasNext() const
{
    NgDlgConfig* dialogs = Dialogs();
    const NgDlgRow* row = dialogs ? dialogs->GetDialog(GetDialogId()) : nullptr;
    return row && row->has_next;
}

unsigned int NewbieGuideManager::GetNextDialogId() const
{
    NgDlgConfig* dialogs = Dialogs();
    const NgDlgRow* row = dialogs ? dialogs->GetDialog(GetDialogId()) : nullptr;
    return row ? row->next_id : 0;
}

// Changes the table row, not the screen: a line already shown keeps its old name and picture until
// it is shown again.
void NewbieGuideManager::SetDialogSpeaker(unsigned int id, const char* name, const char* picture)
{
    if (NgDlgConfig* dialogs = Dialogs()) {
        dialogs->SetDialogRole(id, name, picture);
    }
}

void NewbieGuideManager::SetDialogAudio(unsigned int id, const char* audio)
{
    if (NgDlgConfig* dialogs = Dialogs()) {
        dialogs->SetDialogAudio(id, audio);
    }
}

void NewbieGuideManager::StopDialogVoice()
{
    // The id is that of the last voice NGDlgController handed over when it started a line.
    StopEffect(m_voiceId);
}

void NewbieGuideManager::ClearGuideLayer()
{
    if (GuideLayer* layer = RunningGuideLayer()) {
        layer->Clear();
    }
}

void NewbieGuideManager::ResetGuideLayer()
{
    GuideLayer* layer = RunningGuideLayer();
    if (!layer) {
        return;
    }
    // A hole off the screen: the layer shows and swallows every touch until the next hole.
    layer->Clear();
    // The hole is one point wide and high and spans -1 to 0 on both axes, so no touch on the
    // screen falls into it.
    layer->ShowRect(EMCoord(-1, -1), EMExtent(1, 1));
    layer->SetIndicatorVisible(false);
}

// Works on the map scene's layer even while another scene is running, where ClearGuideLayer would
// reach only the running one.
void NewbieGuideManager::HideMapGuideLayer()
{
    GameMapManager* maps = GameMapManager::GetInstance();
    if (!maps->HasMapScene()) {
        return;
    }
    if (GuideLayer* layer = maps->GetMapScene()->GetGuideLayer()) {
        layer->Clear();
        layer->SetIndicatorVisible(false);
    }
}

void NewbieGuideManager::SetBattlePaused(bool paused)
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    auto* map = director ? dynamic_cast<BaseMapScene*>(director->getRunningScene()) : nullptr;
    // Has an effect only when the running scene is a map whose layer 4 is a battle layer;
    // elsewhere the call does nothing, so dialogue handlers can make it freely.
    if (auto* battle = map ? dynamic_cast<BattleLayer*>(map->GetLayer(4)) : nullptr) {
        battle->SetPaused(paused);
    }
}

void NewbieGuideManager::ShowAutoPath(bool on)
{
    if (LeadingActor* actor = Actor()) {
        actor->ShowAutoPath(on);
    }
}

void NewbieGuideManager::WalkToNpc(unsigned int npcId)
{
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    LeadingActor* actor = Actor();
    if (!characters || !actor) {
        return;
    }
    // The map NPC record of the current map; none on this map: nobody walks.
    if (const unsigned int record = characters->GetCurrentMapNpc(npcId)) {
        actor->GoToNpc(record);
    }
}

// Returns 0 and changes nothing until the guide data has arrived and the actor exists, so the
// caller can try again; 1 means that the flags are filled.
int NewbieGuideManager::InitGuideFlags()
{
    NewbieGuideData* data = GuideData();
    LeadingActor* actor = Actor();
    if (!data || !data->IsReceived() || !actor) {
        return 0;
    }
    const int level = static_cast<int>(actor->GetLevel());
    for (int stage = 0; stage < kStages; ++stage) {
        const int done = data->IsStageFinished(stage) ? 1 : 0;
        m_stageFlags[stage] = static_cast<uint8_t>(done);
        // At level 11 an unrecorded stage 5 counts as done, as its level is 11, while stage 6,
        // with level 21, stays open.
        if (!done && level >= StageLevel(stage)) {
            m_stageFlags[stage] = 1;
        }
        // The triggered guides' own stages follow the server, not the level rule.
        if (const int kind = TriggerOfStage(stage)) {
            // Uses the record alone: at level 16 without a record stage 19 is flagged done, but
            // trigger 7 stays 0. InitTriggerFlags writes these same kinds from the hero and level
            // state, so whichever runs later decides.
            m_triggerFlags[kind] = static_cast<uint8_t>(done);
        }
    }
    m_stageFlagsReady = 1;
    return 1;
}

void NewbieGuideManager::InitTriggerFlags()
{
    NewbieGuideData* data = GuideData();
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    LeadingActor* actor = Actor();
    // Runs to the end once; after that m_triggersReady turns further calls away, so flags set by
    // TriggerGuide are not overwritten from here.
    if (m_triggersReady || !data || !data->IsReceived() || !characters || !actor) {
        return;
    }
    const unsigned int level = actor->GetLevel();
    m_triggerFlags[0] = 0;
    // Kind 3 starts out as done, so TriggerGuide refuses it while this flag stays set.
    m_triggerFlags[3] = 1;
    m_triggerFlags[1] = characters->CountHeroesAboveFirstClass() > 0;
    if (FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>()) {
        const size_t heroes = characters->GetHeroCount();
        // Done with at least five heroes and more of them than the count for formation 1: 6 heroes
        // against 5 sets it, 5 against 5 does not.
        m_triggerFlags[2] = heroes >= 5 && heroes > formations->GetFormationPlaceCount(1);
    }
    const int starred = characters->CountHeroesAboveTwoStars();
    m_triggerFlags[4] = starred > 0;
    const unsigned int gender = actor->GetGender();
    // The view id expected for each gender. With an unknown gender it is 0.
    const unsigned int firstView = gender == 2 ? 100001u : gender == 1 ? 100101u : 0u;
    m_triggerFlags[5] = starred >= 1 && actor->GetViewId() == firstView;
    m_triggerFlags[6] = characters->CountHeroesWithSkillUpgraded() > 0 && level >= 5;
    const unsigned int bands[] = { 10, 15, 20, 25, 30 };
    for (int i = 0; i < 5; ++i) {
        // Level 17 sets kinds 7 and 8 (from 10 and 15) and leaves 9 to 11 open, so a level already
        // passed at this point does not start its guide later.
        m_triggerFlags[7 + i] = level >= bands[i];
    }
    m_triggersReady = 1;
}

// Sets the state only. Showing the step or a line is left to the caller, which must do so
// afterwards.
void NewbieGuideManager::StartGuide(int32_t guideId, int32_t step)
{
    m_active = 1;
    m_guideId = guideId;
    m_step = step;
}

int NewbieGuideManager::TriggerGuide(int kind)
{
    if (!m_triggersReady || kind < 1 || kind > 11 || m_triggerFlags[kind]) {
        return 0;
    }
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    LeadingActor* actor = Actor();
    const unsigned int level = actor ? actor->GetLevel() : 0;
    // Both ends count: a low of 10 covers levels 10 to 15, so level 15 fits kind 7 as well as kind
    // 8. Without an actor the level is 0 and fits no band.
    auto inBand = [level](unsigned int low) { return level >= low && level <= low + 5; };
    // What a kind needs to start: its condition, its first line, whether step 0 is shown at once,
    // and the NPC to walk to if it is not.
    struct Start { bool ok; unsigned int dialog; bool shown; unsigned int npc; };
    Start start{ false, 0, true, 0 };
    switch (kind) {
    case 1:
        start = { characters && characters->FindHeroToClassUp() >= 0 && characters->CountHeroesAboveFirstClass() == 0,
                  71, true, 0 };
        break;
    case 2:
        return TriggerFormationGuide();
    case 3:
        // This kind has no opening line and no condition beyond its flag.
        StartGuide(3, 0);
        ShowStep(3, 0);
        m_triggerFlags[3] = 1;
        return 1;
    case 4:
        // Exactly one such hero is required: with none or with two the guide does not start.
        start = { characters && characters->CountHeroesReadyForStarUp() == 1, 73, true, 0 };
        break;
    case 5:
        start = { characters && characters->CountHeroesAboveTwoStars() == 1, 76, true, 0 };
        break;
    case 6:
        start = { characters && level >= 5 && characters->CountHeroesWithSkillUpgraded() == 0 &&
                      HeroDetailController::AnySkillToRaise(),
                  66, true, 0 };
        break;
    case 7: start = { inBand(10), 80, false, 2 }; break;
    case 8: start = { inBand(15), 84, false, 3 }; break;
    case 9: start = { inBand(20), 87, true, 0 }; break;
    case 10: start = { inBand(25), 90, true, 0 }; break;
    case 11: start = { inBand(30), 92, false, 4 }; break;
    default: return 0;
    }
    // A refused kind keeps its flag at 0, so it can be tried again when the conditions change.
    if (!start.ok) {
        return 0;
    }
    // Has to precede the calls below, because ShowCurrentStep reads the active guide and step.
    StartGuide(kind, 0);
    ShowDialog(start.dialog, 0, 2.0f);
    if (start.shown) {
        ShowCurrentStep();
    } else {
        // The step is not drawn yet; the reset layer swallows touches while the actor walks to the
        // NPC.
        ResetGuideLayer();
        if (kind == 7 || kind == 11) {
            ShowAutoPath(true);
        }
        WalkToNpc(start.npc);
    }
    m_triggerFlags[kind] = 1;
    return 1;
}

int NewbieGuideManager::TriggerFormationGuide()
{
    BWUIController* controller = GameControllerManager::GetInstance()->GetController("FormationWnd");
    // A missing controller and a screen without this interface both give null here and end the
    // attempt.
    auto* formation = dynamic_cast<FormationGuideView*>(controller);
    if (!formation || formation->GetGuideFormationType() != 1) {
        return 0;
    }
    const int heroes = formation->GetGuideHeroListSize();
    const int filled = formation->GetGuideFilledPlaces();
    // Needs at least four heroes, one of them unplaced, and at most four filled places: 5 heroes
    // with 4 filled passes, 5 with 5 does not.
    if (heroes <= 3 || heroes <= filled || filled > 4) {
        return 0;
    }
    int32_t step = 0;
    // When stage 11 is flagged done, the guide starts at step 1 instead of 0, and only if the data
    // still holds index 0 for that stage; any other index refuses it.
    if (GetGuideFlag(11)) {
        NewbieGuideData* data = GuideData();
        if (!data || data->GetStageIndex(11) != 0) {
            return 0;
        }
        step = 1;
    }
    StartGuide(2, step);
    ShowDialog(96, 0, 2.0f);
    // Points the step at the first hero not yet placed. It must come before ShowCurrentStep, which
    // looks the cell up by this index.
    SetStepControlIndex(2, step, formation->GetGuideFirstUnplacedHero());
    ShowCurrentStep();
    // With exactly four heroes the guide may fire again.
    if (heroes > 4) {
        m_triggerFlags[2] = 1;
    }
    return 1;
}
