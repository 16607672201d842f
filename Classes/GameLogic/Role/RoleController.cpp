/*
 * Fills the card from the leading actor, the configuration and the hero list, and lets the player
 * preview looks on an animated model before asking the server for one. ShowLook is the common path
 * for opening, cell clicks and cancel: it sets the shown view id, the model and the confirm
 * button's shade, and records the export file for release in _OnDestroy. m_shownViewId is what is
 * on screen, m_chosenHero is what ConfirmLook sends, so the two have to move together. The actor
 * itself is not changed here. Steps 1 to 3 of one newbie guide advance along the same path, from
 * the chooser through a cell to the confirmation.
 */
#include "RoleController.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CharacterView.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "TargetedTouchArmature.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// FillCell compares the shown look with both ids, and either one marks the default cell.
constexpr uint32_t kDefaultViewFemale = 100001;
constexpr uint32_t kDefaultViewMale = 100101;
// Star range of the heroes offered in the chooser; the high end serves as an open upper limit.
constexpr unsigned int kLookStarLow = 3;
constexpr unsigned int kLookStarHigh = 999;
constexpr int kGuide = 5;
const char* const kAccountPicture = "btn_channel_lumo.png";

template <class T>
T* Find(const char* tail)
{
    // The joined path is a temporary that lives until the call returns, so its c_str() is valid
    // for the lookup but must not be kept.
    return FindWidgetAs<T>((std::string("RoleWnd/RoleFrame/") + tail).c_str());
}

// Null when the manager or the actor is missing, so callers need a single test.
LeadingActor* Actor()
{
    return CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

HeroConfig* Heroes()
{
    return GameConfig::GetInstance()->GetConfig<HeroConfig>();
}

NewbieGuideManager* Guide()
{
    return NewbieGuideManager::HasInstance() ? NewbieGuideManager::GetInstance() : nullptr;
}

// False for a null guide, so code inside a true branch may use the pointer without testing it
// again.
bool GuideAt(NewbieGuideManager* guide, int step)
{
    return guide && guide->IsGuideActive() && guide->GetGuideId() == kGuide && guide->GetStepId() == step;
}

// Needs a non-null guide; its callers get here only after GuideAt has returned true.
void NextOrClear(NewbieGuideManager* guide)
{
    if (guide->HasNextStep()) {
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
    }
}

void SetText(BWUIRichLabel* label, const char* format, uint32_t a, uint32_t b)
{
    if (!label) {
        return;
    }
    // Two ten-digit numbers with " / " between them take 23 characters and a terminator, so 48
    // bytes hold the formats used here. A new format must take exactly two unsigned values.
    char text[48];
    std::snprintf(text, sizeof(text), format, a, b);
    label->SetText(text);
}

// A share in percent clamped to 0..100; a whole of 0 counts as full rather than dividing by zero.
float Share(uint32_t part, uint32_t whole)
{
    if (whole == 0) {
        return 100.0f;
    }
    // Converted to float before multiplying, because part * 100 in 32 bits would wrap from
    // 42949673 upward. 30 of 120 gives 25.
    const float percent = static_cast<float>(part) * 100.0f / static_cast<float>(whole);
    return std::min(100.0f, std::max(0.0f, percent));
}

} // namespace

RoleController::RoleController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void RoleController::_FindWidgets()
{
    using namespace ember::brightwork;
    m_modelPanel = Find<BWUIPanel>("img_bg");
    m_modelAnchor = Find<BWUIPanel>("img_bg/img");
    m_level = Find<BWUIAtlasLabel>("img_bg/lv_bg/lv");
    m_nick = Find<BWUIRichLabel>("info_bg/nick_bg/word");
    m_silver = Find<BWUIRichLabel>("info_bg/silver_bg/word");
    m_gold = Find<BWUIRichLabel>("info_bg/diamond_bg/word");
    m_expText = Find<BWUIRichLabel>("info_bg/exp_bg/word");
    m_heroCountText = Find<BWUIRichLabel>("info_bg/hero_num_bg/word");
    m_heroLevelLimit = Find<BWUIRichLabel>("info_bg/lvlmt_bg/word");
    m_expBar = Find<BWUIProgressView>("info_bg/exp_bg/pro");
    m_heroCountBar = Find<BWUIProgressView>("info_bg/hero_num_bg/pro");
    m_lookPanel = Find<BWUIPanel>("change_bg");
    m_lookGrid = Find<BWUIGridView>("change_bg/heroGrid");
    m_confirm = Find<BWUIButton>("change_bg/confirm");
    m_account = Find<BWUIButton>("info_bg/account_btn");
}

void RoleController::_BindWidgetEvents()
{
    using ember::brightwork::BWUIEventType::Click;
    // Covers the fixed buttons only; the buttons in the look cells are bound by FillCell as the
    // cells are filled.
    m_wedge.SetOwner(this);
    m_wedge.AddEventHandler(Find<BWUIButton>("BtnClose"), Click, &RoleController::OnClose);
    m_wedge.AddEventHandler(Find<BWUIButton>("info_bg/BtnSetting"), Click, &RoleController::OnSetting);
    m_wedge.AddEventHandler(Find<BWUIButton>("info_bg/BtnRoleCenter"), Click, &RoleController::OnRoleCenter);
    m_wedge.AddEventHandler(m_account, Click, &RoleController::OnAccount);
    m_wedge.AddEventHandler(Find<BWUIButton>("img_bg/change"), Click, &RoleController::OnChange);
    m_wedge.AddEventHandler(m_confirm, Click, &RoleController::OnConfirm);
    m_wedge.AddEventHandler(Find<BWUIButton>("change_bg/cancel"), Click, &RoleController::OnCancel);
}

void RoleController::_OnInit()
{
    if (m_lookGrid) {
        // From here on the grid asks this object for its cells, through GetCellCount and GetCell.
        m_lookGrid->SetDataSource(this);
    }
    if (m_account) {
        m_account->SetSize(80.0f, 80.0f);
        m_account->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        m_account->SetSingleSpriteImage(kAccountPicture);
        m_account->SetOffsetTop(m_account->GetOffsetTop() - 10.0f);
        // Comes last so that one layout pass takes in both the new size and the raised top offset.
        m_account->LayoutRelative();
    }
}

void RoleController::OnOpenBegin()
{
    // The model is made with view id 0 and gets its real look from ShowCurrentLook. Without a
    // leading actor it keeps view id 0.
    CreateModel();
    ShowCurrentLook();
    RefreshInfo();
}

void RoleController::OnOpened()
{
    NewbieGuideManager* guide = Guide();
    // Clearing the pending mark afterwards keeps the dialog from appearing again when the card is
    // reopened during the same step.
    if (GuideAt(guide, 1) && guide->IsStepPending()) {
        guide->ShowDialog(77, 0, 2.0f);
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
    }
}

void RoleController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    m_lookHeroes.clear();
    // 0 means no voice has been started; any other value is the handle StopEffect needs.
    if (m_voice) {
        StopEffect(m_voice);
        m_voice = 0;
    }
    // The model goes before the exports are released below, since it is what shows them.
    if (m_model) {
        m_model->removeFromParentAndCleanup(true);
        m_model = nullptr;
    }
    if (!CharacterManager::HasInstance()) {
        return;
    }
    // The manager keeps no count of its exports: release each name once, and never the export the
    // map's leading actor shows, which it shares when it wears a look shown here.
    CharacterManager* characters = CharacterManager::GetInstance();
    std::string kept;
    LeadingActor* actor = Actor();
    CharacterView* view = actor ? actor->GetView() : nullptr;
    if (TargetedTouchArmature* armature = view ? view->GetArmature() : nullptr) {
        // Has to come out in the same form as the names ShowLook records, such as
        // "100001_0_run.ExportJson", or the comparison below would not spare the actor's export.
        kept = armature->getName() + ".ExportJson";
    }
    std::set<std::string> released;
    for (const std::string& file : m_loadedFiles) {
        // insert().second is false for a name already seen. If looks A, B and A were shown and the
        // actor wears B, A is released once and B is left alone.
        if (file != kept && released.insert(file).second) {
            characters->ReleaseArmature(file);
        }
    }
    m_loadedFiles.clear();
}

void RoleController::Update(float dt)
{
    if (m_model) {
        // The model gets its frame time from the card, so it animates only while Update is called.
        m_model->ProcessLoop(dt);
    }
}

void RoleController::RefreshInfo()
{
    LeadingActor* actor = Actor();
    // Without an actor the whole refresh is skipped, hero counts included, and the widgets keep
    // their former contents.
    if (!actor) {
        return;
    }
    const uint32_t level = actor->GetLevel();
    char text[32];
    if (m_level) {
        std::snprintf(text, sizeof(text), "%u", level);
        m_level->SetText(text);
    }
    if (m_nick) {
        m_nick->SetText(actor->GetName());
    }
    if (m_silver) {
        std::snprintf(text, sizeof(text), "%u", actor->GetSilver());
        m_silver->SetText(text);
    }
    if (m_gold) {
        std::snprintf(text, sizeof(text), "%u", actor->GetGold());
        m_gold->SetText(text);
    }
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    if (levels) {
        // The experience needed at the present level: 150 of 600 shows "150 / 600" and a bar at
        // 25. A need of 0 shows a full bar.
        const uint32_t need = levels->GetPlayerExp(level);
        SetText(m_expText, "%u / %u", actor->GetExp(), need);
        if (m_expBar) {
            m_expBar->SetPercentage(Share(actor->GetExp(), need), true);
        }
        if (m_heroLevelLimit) {
            std::snprintf(text, sizeof(text), "%u", levels->GetHeroLevelLimit(level));
            m_heroLevelLimit->SetText(text);
        }
    }
    if (CharacterData* characters = Characters()) {
        const uint32_t owned = static_cast<uint32_t>(characters->GetHeroCount());
        // The total is owned plus locked heroes: 12 owned and 28 locked show "12 / 40" and a bar
        // at 30.
        const uint32_t total = owned + static_cast<uint32_t>(characters->GetLockedHeroCount());
        SetText(m_heroCountText, "%u / %u", owned, total);
        if (m_heroCountBar) {
            m_heroCountBar->SetPercentage(Share(owned, total), true);
        }
    }
}

void RoleController::CreateModel()
{
    // Makes repeated calls harmless: OnOpenBegin and ShowLook both call this, and only the first
    // success builds a model. After a failure m_model is still null, so the next call tries again.
    if (m_model || !m_modelPanel || !m_modelAnchor) {
        return;
    }
    m_model = CharacterManager::GetInstance()->CreateView(0, DirectionInfo(), "run");
    if (!m_model) {
        return;
    }
    // A new view starts idle whatever motion it is made with, and falls back to idle when a motion
    // (or the placeholder shown while an export loads) ends: the card's model keeps running, so
    // its loaded files name the exports it shows.
    m_model->SetReturnToIdle(false);
    m_model->Update("run");
    // The anchor only lends its position; the model becomes a child of the panel around it, so it
    // is placed in that panel's coordinates.
    m_model->setPosition(m_modelAnchor->getPosition());
    m_model->setScale(kModelScale);
    m_modelPanel->addChild(m_model);
}

void RoleController::ShowLook(uint32_t viewId)
{
    // A view id of 0 means no look: the model, the shown id and the file list all stay as they
    // were.
    if (viewId == 0) {
        return;
    }
    m_shownViewId = viewId;
    CreateModel();
    LeadingActor* actor = Actor();
    if (m_confirm) {
        // Grey for the worn look, yet still clickable.
        if (actor && viewId == actor->GetViewId()) {
            m_confirm->ApplyGrayShader();
        } else {
            m_confirm->ApplyNormalShader();
        }
    }
    if (m_model) {
        m_model->SetViewId(viewId);
    }
    char file[80];
    // View id 100001 gives "100001_0_run.ExportJson". The motion must be the one CreateModel
    // starts, or _OnDestroy would release a different export from the one on show.
    std::snprintf(file, sizeof(file), "%u_%u_%s.ExportJson", viewId, 0u, "run");
    // Added on every call, repeats included; _OnDestroy sorts out the duplicates.
    m_loadedFiles.push_back(file);
}

// Shows the worn look and works back from its view id to the id ConfirmLook would send: 0 for the
// default look of the actor's gender, otherwise the database id of the first owned hero with that
// view.
void RoleController::ShowCurrentLook()
{
    LeadingActor* actor = Actor();
    if (!actor) {
        return;
    }
    const uint32_t viewId = actor->GetViewId();
    ShowLook(viewId);
    HeroConfig* heroes = Heroes();
    if (heroes && viewId == heroes->GetLeaderViewId(static_cast<int>(actor->GetGender()))) {
        m_chosenHero = 0;
        return;
    }
    if (CharacterData* characters = Characters()) {
        for (Hero& hero : characters->GetHeroes()) {
            const HeroRow* row = hero.GetHeroConfig();
            if (row && row->view_id == viewId) {
                m_chosenHero = hero.GetDbId();
                return;
            }
        }
    }
    // No owned hero matches. Leaving 0 would ask for the default look on confirming, so kNoHero
    // takes its place.
    if (m_chosenHero == 0) {
        m_chosenHero = kNoHero;
    }
}

void RoleController::OpenLookChooser()
{
    if (LeadingActor* actor = Actor()) {
        // Set before the grid reloads, because FillCell marks the cell whose view id equals
        // m_shownViewId.
        m_shownViewId = actor->GetViewId();
    }
    if (m_lookPanel && !m_lookPanel->IsVisible()) {
        CharacterData* characters = Characters();
        // Holds positions in CharacterData's hero list, not hero ids. It must be filled before
        // ReloadData, as GetCellCount takes its size. An already visible chooser keeps its list.
        m_lookHeroes = characters ? characters->GetHeroIndexesByStar(kLookStarLow, kLookStarHigh) : std::vector<int>();
        m_lookPanel->SetVisible(true);
        if (m_lookGrid) {
            m_lookGrid->ReloadData(false);
        }
    }
    NewbieGuideManager* guide = Guide();
    // Outside the visibility test, so the guide moves on even if the chooser was already showing.
    if (GuideAt(guide, 1)) {
        guide->ShowDialog(78, 0, 2.0f);
        NextOrClear(guide);
    }
}

void RoleController::ConfirmLook()
{
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    // Sends only the chosen id and changes nothing on the card. No request goes out before a look
    // has been shown or while the actor or the processer is missing; the guide below advances
    // regardless.
    if (m_shownViewId != 0 && Actor() && processer) {
        processer->RequestChangeAvatar(m_chosenHero);
    }
    NewbieGuideManager* guide = Guide();
    if (GuideAt(guide, 3)) {
        guide->HideDialog();
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
            // Moves the step past 1 to 3, so none of the card's guide hooks match again. This is
            // the one difference from NextOrClear.
            guide->SetStepId(1000);
        }
    }
}

int RoleController::GetCellCount(BWUIGridView* grid, int)
{
    // One cell more than there are heroes, as cell 0 is the default look: 3 heroes give 4 cells.
    // Any other grid gets 0.
    return grid && grid == m_lookGrid ? static_cast<int>(m_lookHeroes.size()) + 1 : 0;
}

BWUIWidget* RoleController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                    int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    // A dequeued cell may have served another index before, so FillCell writes the mark and the
    // picture in both their on and off states.
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (grid == m_lookGrid) {
        FillCell(cell, index);
    }
    return cell;
}

void RoleController::FillCell(BWUIWidget* cell, int index)
{
    if (!cell || index < 0) {
        return;
    }
    LeadingActor* actor = Actor();
    HeroConfig* heroes = Heroes();
    CharacterData* characters = Characters();
    std::string picture;
    bool marked = false;
    // Stays -1 for cell 0, which OnLookCell reads as a click on the default look.
    int position = -1;
    if (index == 0) {
        if (heroes && actor) {
            picture = heroes->GetLeaderAvatar(static_cast<int>(actor->GetGender()));
        }
        marked = m_shownViewId == kDefaultViewFemale || m_shownViewId == kDefaultViewMale;
    } else if (static_cast<size_t>(index - 1) < m_lookHeroes.size() && characters) {
        // Two steps of indexing: cell 3 reads m_lookHeroes[2], and if that holds 7 the hero is
        // GetHeroes()[7]. The position is checked against the present hero list, which may differ
        // from the one the chooser was opened with.
        position = m_lookHeroes[static_cast<size_t>(index - 1)];
        if (position >= 0 && static_cast<size_t>(position) < characters->GetHeroes().size()) {
            const Hero& hero = characters->GetHeroes()[static_cast<size_t>(position)];
            const char* avatar = hero.GetAvatar();
            picture = avatar ? avatar : "";
            marked = hero.GetViewId() == m_shownViewId;
        }
    }
    if (BWUIPanel* select = FindChildAs<BWUIPanel>(cell, "select_panel")) {
        select->SetVisible(marked);
    }
    if (marked) {
        // Remembered so that OnLookCell knows which cell to unmark on the next click.
        m_selectedCell = index;
    }
    if (BWUIPanel* image = FindChildAs<BWUIPanel>(cell, "Img")) {
        if (picture.empty()) {
            image->SetRenderType(ember::brightwork::kBWRenderNone);
        } else {
            image->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
            image->SetSingleSpriteImage(picture.c_str());
        }
    }
    if (BWUIButton* button = FindChildAs<BWUIButton>(cell, "BtnSelect")) {
        // The click handler receives only the button, so it carries both numbers: A is the hero's
        // position, B the cell's index.
        button->SetUserIntA(position);
        button->SetUserIntB(index);
        m_wedge.AddEventHandler(button, ember::brightwork::BWUIEventType::Click, &RoleController::OnLookCell);
    }
}

void RoleController::OnLookCell(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (!sender) {
        return;
    }
    if (m_lookGrid) {
        // Visits the old cell, then the clicked one, and shows the mark only where the index is
        // the clicked one. Clicking the marked cell again leaves it marked. m_selectedCell is
        // updated after the loop because the loop still needs the old value.
        for (int index : { m_selectedCell, sender->GetUserIntB() }) {
            BWUIWidget* cell = m_lookGrid->CellAtIndex(index);
            BWUIWidget* box = cell ? cell->FindWidgetByName("ImgBox") : nullptr;
            if (BWUIPanel* select = FindChildAs<BWUIPanel>(box, "select_panel")) {
                select->SetVisible(index == sender->GetUserIntB());
            }
        }
    }
    m_selectedCell = sender->GetUserIntB();
    const int position = sender->GetUserIntA();
    LeadingActor* actor = Actor();
    CharacterData* characters = Characters();
    if (position == -1) {
        // 0 is the id that asks for the default look; which view that is depends on the actor's
        // gender.
        m_chosenHero = 0;
        HeroConfig* heroes = Heroes();
        if (heroes && actor) {
            ShowLook(heroes->GetLeaderViewId(static_cast<int>(actor->GetGender())));
        }
    } else if (characters && position >= 0 && static_cast<size_t>(position) < characters->GetHeroes().size()) {
        const Hero& hero = characters->GetHeroes()[static_cast<size_t>(position)];
        // The id to send and the look on screen are set together, so the player confirms what the
        // model shows.
        m_chosenHero = hero.GetDbId();
        ShowLook(hero.GetViewId());
        // Stops the previous hero's voice first, so that quick clicks do not play several at once.
        // A hero without a sound leaves m_voice at 0.
        if (m_voice) {
            StopEffect(m_voice);
            m_voice = 0;
        }
        const HeroRow* row = hero.GetHeroConfig();
        if (row && !row->hero_se.empty()) {
            m_voice = PlayEffect(row->hero_se.c_str(), false);
        }
    }
    NewbieGuideManager* guide = Guide();
    if (GuideAt(guide, 2)) {
        guide->ShowDialog(79, 0, 2.0f);
        NextOrClear(guide);
    }
}

void RoleController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RoleWnd", 1);
}

void RoleController::OnSetting(BWUIEvent*)
{
    // Recorded until the settings screen lands.
    GameControllerManager::GetInstance()->OpenControllerWithEffect("SettingWnd", 1, nullptr);
}

void RoleController::OnRoleCenter(BWUIEvent*)
{
    // The contact form has no other way in: its button sits beside the settings.
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RoleCenterWnd", 1, nullptr);
}

void RoleController::OnAccount(BWUIEvent*)
{
    // Does nothing when there is no channel.
    if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
        channel->ShowAccountSettings();
    }
}

void RoleController::OnChange(BWUIEvent*)
{
    OpenLookChooser();
}

void RoleController::OnConfirm(BWUIEvent*)
{
    ConfirmLook();
}

void RoleController::OnCancel(BWUIEvent*)
{
    if (m_lookPanel) {
        m_lookPanel->SetVisible(false);
    }
    // Brings the model, the shown id and the confirm button's shade back to the worn look; nothing
    // is sent to the server.
    ShowCurrentLook();
}
