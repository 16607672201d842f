/*
 * Runs the arena's main screen: ranks, award, defence heroes, opponents to challenge and either
 * the challenges left or the cool-down. Opening requests the arena information, and the answering
 * notification leads to Fill, which reads the shared data objects and updates the widgets. Both
 * grids take their cells from this controller: the defence grid from m_slots, the challenge grid
 * from the arena data's targets. m_slots must be rebuilt before a fill, because its size also
 * enters the displayed fight points. Purchases and cool-down clearing go through confirm boxes
 * whose answers ArenaConfirm handles, not this controller.
 */
#include "ArenaController.h"

#include <cstdio>
#include <string>

#include "ArenaCommon.h"
#include "ArenaData.h"
#include "ArenaMessageProcesser.h"
#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "HeroListController.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "NewbieGuideManager.h"
#include "TalentData.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char kWindows[] = "ArenaWnd/ArenaFrame/Panel_Windows";
const char kMask[] = "ArenaWnd/ArenaFrame/Panel_Windows/Panel_Window_Mask";
// Serves both as the key of the defence line-up in the formation map and as the type handed to the
// formation screen.
constexpr unsigned int kDefenceFormation = 2;
constexpr float kReloadDelay = 0.05f;

template <class T>
T* Part(const char* tail)
{
    return FindWidgetAs<T>((std::string(kMask) + "/" + tail).c_str());
}

// Looked up anew at each use and may be null, so callers check it.
ArenaData* Arena()
{
    return DynamicData::GetInstance()->GetData<ArenaData>();
}

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// The guide of the arena (7): its step 1 is the defence button.
void AdvanceDefenceGuide()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (!guide->IsGuideActive() || guide->GetGuideId() != 7 || guide->GetStepId() != 1) {
        return;
    }
    // Asked before the dialog is hidden, so that hiding it cannot influence the answer.
    const bool next = guide->HasNextStep();
    guide->HideDialog();
    if (next) {
        guide->NextStep();
    } else {
        // With no further step the guide layer is removed, and the step number is set to a value
        // that matches neither step 0, tested in _OnOpened, nor step 1, tested above.
        guide->ClearGuideLayer();
        guide->SetStepId(1000);
    }
}

} // namespace

ArenaController::ArenaController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // Registered in the constructor and not at opening, so the red point notification is handled
    // while the screen is closed too.
    AddObserver("on_arena_formation_attack_save_success");
    AddObserver("on_arena_formation_defence_save_success");
    AddObserver("on_arena_all_info_back_success");
    AddObserver("on_arena_change_fight_targets_success");
    AddObserver("on_arena_red_point");
}

// Covers the case where the count-down still exists at destruction. _OnDestroy sets the pointer to
// null after its own release, so the reference is not given back twice.
ArenaController::~ArenaController()
{
    if (m_countDown) {
        m_countDown->Stop();
        m_countDown->release();
        m_countDown = nullptr;
    }
}

// A widget missing from the layout leaves its pointer null. The methods below test the pointers
// before use, so a changed path shows up as missing content and not as a crash.
void ArenaController::_FindWidgets()
{
    m_mask = FindWidgetAs<BWUIWidget>(kMask);
    m_defenceGrid = Part<BWUIGridView>("down_bg/bg_1/FormationGridView");
    m_challengeGrid = Part<BWUIGridView>("right_bg/ChallengeGridView");
    m_award = Part<BWUIRichLabel>("left_bg/award");
    m_fightPoint = Part<BWUIAtlasLabel>("down_bg/fight_point");
    m_remainTimes = Part<BWUIRichLabel>("right_bg/RichLabelRemainTimes");
    m_addTimes = Part<BWUIButton>("right_bg/BtnAddFightTime");
    m_remainWord = Part<BWUIRichLabel>("right_bg/RichLabelRemainTimesWord");
    m_coolTime = Part<BWUIRichLabel>("right_bg/RichLabelCoolTime");
    m_clearCool = Part<BWUIButton>("right_bg/BtnClearCoolTime");
    m_coolWord = Part<BWUIRichLabel>("right_bg/RichLabelCoolTimeWord");
    m_curRank = Part<BWUIAtlasLabel>("left_bg/cur_rank");
    m_historyRank = Part<BWUIAtlasLabel>("left_bg/history_rank");
    m_tipIcon = Part<BWUIWidget>("left_bg/Btn_FightHistory/tip_icon");
}

void ArenaController::_BindWidgetEvents()
{
    // The handlers are member functions, so the wedge needs its owner before a click can be
    // delivered.
    m_wedge.SetOwner(this);
    const arena::ClickBinding<ArenaController> bindings[] = {
        { "BtnClose", &ArenaController::OnClose },
        { "Panel_Window_Mask/down_bg/BtnChangeDefFormation", &ArenaController::OnChangeDefence },
        { "Panel_Window_Mask/right_bg/Btn_ChangeTarget", &ArenaController::OnChangeTargets },
        { "Panel_Window_Mask/Btn_RankList", &ArenaController::OnRankList },
        { "Panel_Window_Mask/left_bg/Btn_FightHistory", &ArenaController::OnFightHistory },
        { "Panel_Window_Mask/right_bg/BtnAddFightTime", &ArenaController::OnAddTimes },
        { "Panel_Window_Mask/left_bg/BtnRule", &ArenaController::OnRule },
        { "Panel_Window_Mask/right_bg/BtnClearCoolTime", &ArenaController::OnClearCoolTime },
    };
    arena::BindClicks(m_wedge, kWindows, bindings);
}

void ArenaController::_OnInit()
{
    // Stays hidden until Fill finds arena data to show.
    Show(m_mask, false);
    FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>();
    if (!formations) {
        return;
    }
    formations->ClearAll();
    RebuildDefenceSlots();
    // The sources are set only when both grids exist; with one missing, the other gets no cells
    // from here either.
    if (m_defenceGrid && m_challengeGrid) {
        m_defenceGrid->SetDataSource(this);
        m_challengeGrid->SetDataSource(this);
    }
}

void ArenaController::_OnOpened()
{
    GameController::_OnOpened();
    ArenaMessageProcesser* processer = arena::Processer();
    // Without the processer the rest of the opening is skipped, including the reloads, the guide
    // and the red point.
    if (!processer) {
        return;
    }
    processer->RequestArenaInfo();
    // The grids are reloaded at once from the data already held; the answer to the request reaches
    // them later through the notifications.
    if (m_defenceGrid) {
        m_defenceGrid->ReloadDataDelayed(false, 0);
    }
    if (m_challengeGrid) {
        m_challengeGrid->ReloadDataDelayed(false, 0);
    }
    PostNotification("on_waiting_controller_opened", nullptr);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Step 0 of the arena guide shows its dialog on opening; step 1 is completed by
    // OnChangeDefence.
    if (guide->IsGuideActive() && guide->GetGuideId() == 7 && guide->GetStepId() == 0) {
        guide->ShowDialog(82, 1, 5.5f);
    }
    RefreshRedPoint();
}

void ArenaController::_OnDestroy()
{
    // The count-down has this controller as its delegate, so it must stop before the controller
    // goes away; otherwise a later tick could call a dead object.
    if (m_countDown) {
        m_countDown->Stop();
        m_countDown->release();
        m_countDown = nullptr;
    }
    m_wedge.RemoveAllEventHandlers();
}

void ArenaController::OnNotification(const char* name, ember::EMObject*)
{
    // A null name becomes an empty text, which matches none of the names below.
    const std::string is(name ? name : "");
    // Handled ahead of the IsOpened test, so the icon is already right when the screen is next
    // shown.
    if (is == "on_arena_red_point") {
        RefreshRedPoint();
        return;
    }
    if (!IsOpened()) {
        return;
    }
    if (is == "on_arena_formation_defence_save_success") {
        FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>();
        if (!formations) {
            return;
        }
        formations->ClearAll();
        // The order matters: the grid cells and the hero count in Fill both come from m_slots, so
        // it is rebuilt before either is refreshed.
        RebuildDefenceSlots();
        if (m_defenceGrid) {
            m_defenceGrid->ReloadDataDelayed(false, kReloadDelay);
        }
        Fill();
    } else if (is == "on_arena_all_info_back_success") {
        Fill();
    } else if (is == "on_arena_change_fight_targets_success") {
        // New opponents affect just this grid, so a full Fill is not needed.
        if (m_challengeGrid) {
            m_challengeGrid->ReloadDataDelayed(false, kReloadDelay);
        }
    }
}

// Called when the count-down reaches its end. Fill does not take the end as given: it reads the
// cooling entry again, returns to the challenges left when no seconds remain, and otherwise starts
// a new count.
void ArenaController::OnCountDownFinished(BWUIRichLabel*)
{
    if (m_countDown) {
        m_countDown->ClearStarted();
    }
    Fill();
}

void ArenaController::RebuildDefenceSlots()
{
    // Emptied first, so a missing formation leaves no heroes of the former line-up behind.
    m_slots.clear();
    FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>();
    if (!formations) {
        return;
    }
    // Works on a copy of the map, so the iterator stays valid whatever happens to the original,
    // and m_slots receives its own slot values.
    const FormationInfoData::FormationMap copy = formations->GetFormations();
    auto it = copy.find(kDefenceFormation);
    if (it == copy.end()) {
        return;
    }
    for (const FormationSlot& slot : it->second.slots) {
        // Empty slots are dropped and the rest close up: heroes in slots 0, 2 and 4 land in cells
        // 0, 1 and 2. An index in m_slots is therefore not a formation position.
        if (slot.heroId != 0) {
            m_slots.push_back(slot);
        }
    }
}

void ArenaController::RefreshRedPoint()
{
    // Without data or icon nothing is changed, so the icon keeps its last state.
    ArenaData* data = Arena();
    if (data && m_tipIcon) {
        m_tipIcon->SetVisible(data->HasRedPoint());
    }
}

// Adds a talent bonus for each placed hero to the defence power. With power 1000, t0 = 10, t1 = 4
// and 5 heroes, the bonus is (20 + 7) * 5 = 135 and the result 1135. The fraction is cut after the
// multiplication: t0 = 0, t1 = 1 and 3 heroes give 5.25, so 5 is added, where cutting per hero
// would give 3.
uint32_t ArenaController::FightPoint(uint32_t defencePower, uint32_t t0, uint32_t t1, size_t heroes)
{
    const double bonus = (2.0 * double(t0) + 1.75 * double(t1)) * double(heroes);
    return defencePower + static_cast<uint32_t>(bonus);
}

// Rewrites the whole screen from the shared data and can be called repeatedly: after the arena
// information, after a saved defence and at the end of the cool-down. It stops at the first thing
// it lacks, leaving the widgets after that point as they were.
void ArenaController::Fill()
{
    ArenaData* data = Arena();
    if (!data) {
        return;
    }
    Show(m_mask, true);
    // These seven are used directly further down. The buttons and word labels are not tested here
    // because Show accepts null.
    if (!m_award || !m_fightPoint || !m_remainTimes || !m_coolTime || !m_challengeGrid || !m_curRank ||
        !m_historyRank) {
        return;
    }
    m_award->SetText(data->GetAwardText().c_str());
    char text[32];
    std::snprintf(text, sizeof(text), "%d", int(data->GetCurrentRank()));
    m_curRank->SetText(text);
    std::snprintf(text, sizeof(text), "%d", int(data->GetBestRank()));
    m_historyRank->SetText(text);
    TalentData* talents = DynamicData::GetInstance()->GetData<TalentData>();
    // Returning here also skips the cool-down part and the reload of the opponents.
    if (!talents) {
        return;
    }
    const uint32_t point =
        FightPoint(data->GetDefencePower(), talents->GetTalentPoints(0), talents->GetTalentPoints(1), m_slots.size());
    std::snprintf(text, sizeof(text), "%d", int(point));
    m_fightPoint->SetText(text);
    // Created at the first fill and reused by later ones, so the label has a single count-down.
    // The reference is given back in _OnDestroy or the destructor.
    if (!m_countDown) {
        m_countDown = new CountDown(m_coolTime);
    }
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    const CoolingEntry* entry = cooling ? cooling->GetCooling(arena::kCoolingType, arena::kCoolingId) : nullptr;
    // The two groups of widgets share one area and exclude each other. With 3 challenges left and
    // 120 seconds to run, the cool-down shows; with 3 left and 0 seconds, the number 3. With 0
    // left the cool-down is not shown even at 120 seconds, so the button for buying more can be
    // reached. A missing entry counts as no cool-down.
    if (data->GetRemainChallengeTimes() != 0 && entry && entry->secondsLeft > 0) {
        Show(m_remainTimes, false);
        Show(m_addTimes, false);
        Show(m_remainWord, false);
        Show(m_coolWord, true);
        Show(m_coolTime, true);
        Show(m_clearCool, true);
        // A full stop rather than a pause: a tick already scheduled would otherwise run beside the
        // new one, and each fill would add a chain of ticks.
        m_countDown->Stop();
        // The delegate, style and seconds are set before Start, so the first display is already
        // right and the end is reported to OnCountDownFinished.
        m_countDown->SetDelegate(this);
        m_countDown->SetStyle(CountDown::kStyleMinutes);
        m_countDown->SetSeconds(entry->secondsLeft);
        m_countDown->Start();
    } else {
        Show(m_remainTimes, true);
        Show(m_addTimes, true);
        Show(m_remainWord, true);
        Show(m_coolWord, false);
        Show(m_coolTime, false);
        Show(m_clearCool, false);
        m_remainTimes->SetText(UIntToString(data->GetRemainChallengeTimes()));
    }
    // The opponents' cards are refilled here; the defence cards are reloaded by the callers that
    // change m_slots.
    m_challengeGrid->ReloadDataDelayed(false, kReloadDelay);
    arena::DropUnusedTextures();
}

int ArenaController::GetCellCount(BWUIGridView* grid, int)
{
    ArenaData* data = Arena();
    if (!data || !grid) {
        return 0;
    }
    // One cell for each opponent held.
    if (grid == m_challengeGrid) {
        return int(data->GetTargetCount());
    }
    // The defence grid has a fixed size, so places without a hero are drawn as empty cards. An
    // unknown grid gets no cells.
    return grid == m_defenceGrid ? kDefenceCells : 0;
}

BWUIWidget* ArenaController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                     int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    // The grid may hand back a used cell, so the fill methods below have to overwrite what an
    // earlier entry left on it.
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (!cell || indexInSection < 0) {
        return cell;
    }
    if (grid == m_defenceGrid) {
        FillHeroCard(cell, size_t(indexInSection));
    } else if (grid == m_challengeGrid) {
        FillTargetCard(cell, size_t(indexInSection));
    }
    return cell;
}

// Draws one defence place. A card can change from occupied to empty and back as the grid reuses
// it, so the two branches mirror each other: a part shown by one must be hidden by the other.
void ArenaController::FillHeroCard(BWUIWidget* cell, size_t index)
{
    auto* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar");
    auto* frame = FindChildAs<BWUIPanel>(cell, "PanelHeroAvatarFrame");
    auto* background = FindChildAs<BWUIPanel>(cell, "PanelHeroAvatarBg");
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!avatar || !frame || !background || !characters) {
        return;
    }
    // Null for a place past the last hero and for a hero that CharacterData does not find; both
    // are drawn as empty. With 3 heroes, index 3 is the first empty place.
    Hero* hero = index < m_slots.size() ? characters->GetHero(m_slots[index].heroId) : nullptr;
    auto* classPanel = FindChildAs<BWUIPanel>(cell, "ClassLevelPanel");
    if (hero) {
        arena::SetLooks(avatar, hero->GetAvatar());
        avatar->ApplyNormalShader();
        avatar->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        HeroListController::ShowCardStars(cell, hero->GetCfgId(), hero->GetStar(), false, true);
        if (classPanel) {
            if (hero->GetClassConfig()) {
                classPanel->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
                char file[64];
                const auto* record = hero->GetClassConfig();
                // Colour 3 and grade 2 give "comm_frame_hero_3_2.png".
                std::snprintf(file, sizeof(file), "comm_frame_hero_%d_%u.png", int(record->colour),
                              unsigned(record->grade));
                arena::SetLooks(classPanel, file);
            }
        }
        frame->SetVisible(true);
        arena::SetLooks(frame, CharacterData::GetHeroFrameFile(hero->GetClass()).c_str());
        CharacterData::SetHeroCardBackground(background, hero->GetCfgId(), hero->GetClass());
    } else {
        // Nothing is loaded for an empty place: rendering is switched off, and the picture set
        // earlier stays unseen.
        avatar->SetRenderType(ember::brightwork::kBWRenderNone);
        // The stars are separate widgets, Star0 to Star4, and are hidden one by one; a missing one
        // is passed over.
        for (int i = 0; i < 5; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "Star%d", i);
            Show(FindChildAs<BWUIImageView>(cell, name), false);
        }
        Show(FindChildAs<BWUIImageView>(cell, "HeroStarBkg"), false);
        if (classPanel) {
            classPanel->SetRenderType(ember::brightwork::kBWRenderNone);
        }
        CharacterData::SetHeroCardBackground(background, 0, 0);
        frame->SetVisible(false);
    }
    arena::DropUnusedTextures();
}

// Fills the card of one opponent from top to bottom and stops at the first missing widget. The
// order therefore decides what still works: a card without a rank label keeps its level and name
// but gets neither click handler.
void ArenaController::FillTargetCard(BWUIWidget* cell, size_t index)
{
    ArenaData* data = Arena();
    // The targets are read afresh here, so the index is checked against their present number and
    // not against the count the grid was given earlier.
    if (!data || index >= data->GetTargetCount()) {
        return;
    }
    // The view points into the arena data's row and is used within this call only.
    const ArenaTargetView target(data->GetTargets()[index]);
    auto* level = FindChildAs<BWUIAtlasLabel>(cell, "lv");
    if (!level) {
        return;
    }
    level->SetText(UIntToString(target.GetLevel()));
    auto* name = FindChildAs<BWUIRichLabel>(cell, "RichLabelName");
    if (!name) {
        return;
    }
    name->SetText(target.GetNick().c_str());
    auto* rank = FindChildAs<BWUIAtlasLabel>(cell, "rank");
    if (!rank) {
        return;
    }
    rank->SetText(UIntToString(uint32_t(target.GetRank())));
    auto* power = FindChildAs<BWUIAtlasLabel>(cell, "fight_point");
    if (!power) {
        return;
    }
    power->SetText(UIntToString(target.GetFightPower()));
    auto* avatar = FindChildAs<BWUIButton>(cell, "Hero_Avatar");
    if (!avatar) {
        return;
    }
    arena::SetLooks(avatar, target.GetAvatar().c_str());
    // A reused card may still carry the bundle of its former opponent. That bundle is kept and its
    // id overwritten, so a new one is created only when there is none.
    BWBundle* user = dynamic_cast<BWBundle*>(avatar->GetUserObject());
    if (!user) {
        user = BWBundle::Create();
    }
    user->PutUInt64("challenger_db_id", target.GetId());
    avatar->SetUserObject(user);
    // The handler takes the id from the clicked widget, so one function serves every card and
    // follows the card when it is reused.
    m_wedge.AddEventHandler(avatar, EventType::Click, &ArenaController::OnTargetAvatar);
    auto* challenge = FindChildAs<BWUIButton>(cell, "BtnChallenge");
    if (!challenge) {
        return;
    }
    // The id travels through a signed field, and OnChallenge converts it back. All 64 bits
    // survive, so an id above the signed range returns unchanged.
    challenge->SetUserInt64B(int64_t(target.GetId()));
    m_wedge.AddEventHandler(challenge, EventType::Click, &ArenaController::OnChallenge);
    arena::DropUnusedTextures();
}

void ArenaController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("ArenaWnd", 1);
}

void ArenaController::OnChangeDefence(BWUIEvent*)
{
    auto* formation = GameControllerManager::GetInstance()->GetController("FormationWnd");
    // Tested before the guide moves on, so the guide step is not used up when the formation screen
    // cannot be opened.
    if (!formation || formation->IsActive()) {
        return;
    }
    AdvanceDefenceGuide();
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt32("formation_type", kDefenceFormation);
    // Names this screen as the opener, in contrast to the opponent detail, which passes its own
    // type.
    bundle->PutInt32("open_controller_id", arena::kHubControllerType);
    formation->SetBundle(bundle);
    formation->Open(0);
}

void ArenaController::OnChangeTargets(BWUIEvent*)
{
    // Sends the request only; the grid is reloaded when the success notification arrives.
    if (ArenaMessageProcesser* processer = arena::Processer()) {
        processer->ChangeTargets();
    }
}

void ArenaController::OnRankList(BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ArenaRankListWnd", 1, nullptr);
}

void ArenaController::OnFightHistory(BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ArenaFightRecordWnd", 1, nullptr);
}

// Offers another challenge or points to recharging. With a limit of 5 and 2 bought, the box shows
// the price, 3 purchases left and the limit 5. With 5 of 5 bought it shows text 20100102, and with
// a limit of 0 text 20100101; both of these lead to the recharge screen.
void ArenaController::OnAddTimes(BWUIEvent*)
{
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    ArenaData* data = Arena();
    if (!base || !data) {
        return;
    }
    const uint32_t bought = data->GetPurchasesUsed();
    const uint32_t limit = data->GetPurchaseLimit();
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    // This test also keeps the subtraction below from wrapping, since both numbers are unsigned.
    if (limit != 0 && bought < limit) {
        const int price = base->GetInt("ARENA_FIGHT_TIMES_PRICE", 0);
        const std::string text =
            language ? language->GetFormatString(20600004u, price, unsigned(limit - bought), unsigned(limit)) : "";
        // Nothing is bought yet: the request goes out from OnBuyConfirmed once the player agrees.
        // The shared target is used because the box can outlast this screen.
        ShowConfirmBox(text.c_str(), ArenaConfirm::GetShared(), messagebox_selector(ArenaConfirm::OnBuyConfirmed),
                       nullptr, nullptr, nullptr);
        return;
    }
    const std::string text = GameText(limit == 0 ? 20100101u : 20100102u);
    ShowConfirmBox(text.c_str(), ArenaConfirm::GetShared(), messagebox_selector(ArenaConfirm::OnRechargeConfirmed),
                   GameText(20620013u).c_str(), GameText(100002u).c_str(), nullptr);
}

void ArenaController::OnRule(BWUIEvent*)
{
    BWBundle* bundle = BWBundle::Create();
    // The rule text is a single picture given as rich text markup.
    bundle->PutString("rule_content", "<img src='arena_new_rule.png'></img>");
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RuleWnd", 1, bundle);
}

void ArenaController::OnClearCoolTime(BWUIEvent*)
{
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    if (!cooling) {
        return;
    }
    const CoolingEntry* entry = cooling->GetCooling(arena::kCoolingType, arena::kCoolingId);
    // With no entry or no seconds left there is nothing to pay for, so an error is shown and no
    // box. MayChallenge judges a missing entry the other way and refuses the challenge.
    if (!entry || entry->secondsLeft <= 0) {
        ShowErrorCode(81001);
        return;
    }
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    ArenaData* data = Arena();
    if (!base || !data) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string text =
        language ? language->GetFormatString(20600005u, base->GetInt("ARENA_FIGHT_COOL_PRICE", 0),
                                             unsigned(data->GetPurchasesUsed()), unsigned(data->GetPurchaseLimit()))
                 : "";
    ShowConfirmBox(text.c_str(), ArenaConfirm::GetShared(), messagebox_selector(ArenaConfirm::OnClearConfirmed),
                   nullptr, nullptr, nullptr);
}

void ArenaController::OnTargetAvatar(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    auto* user = sender ? dynamic_cast<BWBundle*>(sender->GetUserObject()) : nullptr;
    // The detail screen gets its data through the processer, so it is not opened without one.
    if (!user || !arena::Processer()) {
        return;
    }
    // A fresh bundle is passed and not the card's own, whose id changes when the card is filled
    // for another opponent.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("challenger_db_id", user->GetUInt64("challenger_db_id"));
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ArenaCharDetailWnd", 1, bundle);
}

void ArenaController::OnChallenge(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const uint64_t id = sender ? uint64_t(sender->GetUserInt64B()) : 0;
    // An id of 0 means no sender or a button without an opponent. It is tested first, so such a
    // click ends silently and MayChallenge shows no error for it.
    if (id == 0 || !arena::MayChallenge()) {
        return;
    }
    arena::OpenChallengeFormation(arena::kHubControllerType, id, 0);
}
