/*
 * Shows what an NPC says with a list of answers, and sends the chosen one on. ShowTalk takes a
 * bundle, from which FillTalk sets the portrait and text and builds two parallel lists, option
 * texts and option functions. The table view calls back into GetCell for its rows, and each row's
 * button carries its index. OnOption turns that index into a function string, sends it with the
 * NPC's id and closes the window. Opening the window and choosing an option also move the newbie
 * guide along at certain steps.
 */
#include "NpcTalkController.h"

#include <cstdio>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "BWUIWindow.h"
#include "CharacterData.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "NpcConfig.h"

using ember::EMObject;
using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;

namespace {

constexpr uint32_t kTalkText = 20000120;

NewbieGuideManager* Guide()
{
    return NewbieGuideManager::HasInstance() ? NewbieGuideManager::GetInstance() : nullptr;
}

// True only with a non-null guide, so the branches that follow a match use the pointer without
// another check.
bool GuideAt(NewbieGuideManager* guide, int32_t g, int32_t s)
{
    return guide && guide->IsGuideActive() && guide->GetGuideId() == g && guide->GetStepId() == s;
}

} // namespace

NpcTalkController::NpcTalkController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // A tap on the map arrives in OnNotification, which closes the talk.
    AddObserver("on_map_clicked");
}

void NpcTalkController::_FindWidgets()
{
    m_text = FindWidgetAs<ember::brightwork::BWUIRichLabel>("NpcTalkWnd/NpcTalkFrame/Text");
    m_options = FindWidgetAs<BWUITableView>("NpcTalkWnd/NpcTalkFrame/Options");
    m_bust = FindWidgetAs<ember::brightwork::BWUIImageView>("NpcTalkWnd/NpcTalkFrame/Bust");
}

void NpcTalkController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // The window itself (a tap anywhere beside the frame's controls) and the close button. Only
    // buttons report clicks here, so the window's tap comes from the full-size button under the frame.
    BWUIWidget* targets[] = { GetWindow(), FindWidgetAs<BWUIWidget>("NpcTalkWnd/NpcTalkFrame/BtnTapAnywhere"),
                              FindWidgetAs<BWUIWidget>("NpcTalkWnd/NpcTalkFrame/BtnClose") };
    // Targets the layout does not have are skipped; those present all share one close handler.
    for (BWUIWidget* widget : targets) {
        if (widget) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, &NpcTalkController::OnClose);
        }
    }
}

void NpcTalkController::_OnInit()
{
    if (GetWindow()) {
        GetWindow()->setZOrder(kZOrder);
    }
    if (m_options) {
        // The table asks this object for its cells, so the option lists must be filled before each
        // reload.
        m_options->SetDataSource(this);
    }
}

void NpcTalkController::_OnOpened()
{
    GameController::_OnOpened();
    if (CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>()) {
        character->SetNpcTalkPending(false);
    }
    NewbieGuideManager* guide = Guide();
    // One branch at most runs per opening. NextStep in the second changes the step, but the
    // else-if chain keeps a later branch from acting on the new step as well.
    if (GuideAt(guide, 0, 0)) {
        guide->ShowCurrentStep();
        guide->HideDialog();
        guide->ShowAutoPath(false);
    } else if (GuideAt(guide, 0, 52)) {
        guide->NextStep();
        guide->HideDialog();
        guide->ShowAutoPath(false);
        guide->StopDialogVoice();
    } else if (GuideAt(guide, 7, 0) || GuideAt(guide, 11, 0)) {
        guide->ShowAutoPath(false);
        guide->HideDialog();
        guide->ShowCurrentStep();
    } else if (GuideAt(guide, 8, 0)) {
        guide->ShowDialog(85, 0, 2.0f);
        guide->ShowCurrentStep();
    }
}

void NpcTalkController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void NpcTalkController::OnNotification(const char* name, EMObject*)
{
    if (name && std::string(name) == "on_map_clicked") {
        CloseDefault();
    }
}

void NpcTalkController::ShowTalk(BWBundle* bundle)
{
    // Without a bundle the talk on show stays as it is.
    if (!bundle) {
        return;
    }
    SetBundle(bundle);
    FillTalk();
}

void NpcTalkController::FillTalk()
{
    BWBundle* bundle = GetBundle();
    if (!bundle) {
        return;
    }
    ShowNpc(bundle->GetUInt32("talk_npc_config_id"), bundle->GetString("talk_text"));
    std::vector<std::string> texts;
    std::vector<std::string> functions;
    // An amount of 2 reads talk_options_0 and talk_options_1, each with the talk_functions entry
    // of the same number.
    const uint32_t amount = bundle->GetUInt32("talk_option_amount");
    for (uint32_t i = 0; i < amount; ++i) {
        // The longest key, "talk_functions_" with a ten-digit number and the terminator, takes 26
        // characters.
        char key[30];
        snprintf(key, sizeof(key), "talk_options_%u", i);
        const char* text = bundle->GetString(key);
        snprintf(key, sizeof(key), "talk_functions_%u", i);
        const char* function = bundle->GetString(key);
        // A missing string is stored as an empty one instead of being skipped, so that both lists
        // keep the same length and an index means the same option in each.
        texts.push_back(text ? text : "");
        functions.push_back(function ? function : "");
    }
    // Swapped in before the reload, as GetCell reads the members and not these local lists.
    m_optionTexts.swap(texts);
    m_optionFunctions.swap(functions);
    if (m_options) {
        m_options->ReloadData(false);
    }
}

// An id of 0, no text or a missing widget returns early and leaves the portrait, the text and the
// id that OnOption sends as they were. An id not in the NPC table still shows its text, with an
// empty name and the portrait unchanged.
void NpcTalkController::ShowNpc(uint32_t npcId, const char* text)
{
    if (npcId == 0 || !text || !m_text || !m_bust) {
        return;
    }
    m_npcId = npcId;
    NpcConfig* npcs = GameConfig::GetInstance()->GetConfig<NpcConfig>();
    const NpcRow* npc = npcs ? npcs->GetNpc(npcId) : nullptr;
    if (npc) {
        m_bust->SetSingleSpriteImage(npc->bust.c_str());
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    m_text->SetText(language ? language->GetFormatString(kTalkText, npc ? npc->name.c_str() : "", text).c_str() : "");
    NewbieGuideManager* guide = Guide();
    // Guides 7 and 8 count at every step, guide 0 only at steps 0 and 52; at step 61 of guide 0,
    // for example, the NPC's own sound still plays.
    const bool guideSpeaks = guide && guide->IsGuideActive() &&
                             (guide->GetGuideId() == 7 || guide->GetGuideId() == 8 ||
                              (guide->GetGuideId() == 0 && (guide->GetStepId() == 0 || guide->GetStepId() == 52)));
    // During those guide steps the guide dialogue speaks instead.
    if (npc && !guideSpeaks && !npc->npc_music.empty()) {
        PlayEffect(npc->npc_music.c_str(), false);
    }
}

BWUIWidget* NpcTalkController::GetCell(BWUITableView* table, int index)
{
    if (!table) {
        return nullptr;
    }
    ember::brightwork::BWUITableCell* cell = table->DequeueCell(index);
    // An index outside the list returns the cell unfilled rather than null.
    if (!cell || index < 0 || static_cast<size_t>(index) >= m_optionTexts.size()) {
        return cell;
    }
    if (auto* label = FindChildAs<ember::brightwork::BWUIRichLabel>(cell, "OptionText")) {
        label->SetText(m_optionTexts[static_cast<size_t>(index)].c_str());
    }
    if (auto* button = FindChildAs<ember::brightwork::BWUIButton>(cell, "CellButton")) {
        // Cells are reused for other rows, so the button gets a new bundle with the current index
        // at each fill.
        BWBundle* option = BWBundle::Create();
        option->PutUInt32("talk_option_index", static_cast<uint32_t>(index));
        button->SetUserObject(option);
        m_wedge.AddEventHandler(button, ember::brightwork::BWUIEventType::Click, &NpcTalkController::OnOption);
    }
    return cell;
}

void NpcTalkController::OnOption(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    auto* option = sender ? dynamic_cast<BWBundle*>(sender->GetUserObject()) : nullptr;
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    if (!option || m_optionFunctions.empty() || !processer) {
        return;
    }
    const uint32_t index = option->GetUInt32("talk_option_index");
    // The index was stored when the cell was filled, and ShowTalk may have put in a shorter list
    // since.
    if (index >= m_optionFunctions.size()) {
        return;
    }
    // Sent before the close, while the id and the function list are certain to be there.
    processer->SendTalkOption(m_npcId, m_optionFunctions[index].c_str());
    GameControllerManager::GetInstance()->CloseController("NpcTalkWnd");
    GuideAfterOption();
}

// Runs after the window has been told to close, so it works on the guide manager alone and reads
// no member of this controller; keep it that way.
void NpcTalkController::GuideAfterOption()
{
    NewbieGuideManager* guide = Guide();
    if (GuideAt(guide, 0, 0) || GuideAt(guide, 0, 61)) {
        if (!guide->HasNextStep()) {
            guide->ClearGuideLayer();
            return;
        }
        guide->NextStep();
        // The step is read again after NextStep, so these tests judge the new step: arriving at 61
        // shows dialogue 42, and a step other than 0 or 61 needs nothing more.
        if (guide->GetStepId() == 0) {
            guide->HideDialog();
        } else if (guide->GetStepId() == 61) {
            guide->ShowDialog(42, 0, 2.0f);
        }
    } else if (GuideAt(guide, 7, 0)) {
        guide->ResetGuideLayer();
    } else if (GuideAt(guide, 8, 0) || GuideAt(guide, 11, 0)) {
        guide->HideDialog();
        guide->ResetGuideLayer();
    }
}

void NpcTalkController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseController("NpcTalkWnd");
}
