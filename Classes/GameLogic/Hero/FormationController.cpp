/*
 * Runs the screen where the player chooses the heroes for a fight or for the arena defence. The
 * fight mode, read from the bundle, decides which heroes may be used, which button shows, which
 * request is sent and how the battle is entered. The line-up being edited lives in m_places:
 * opening fills it from the stored formations, taps on hero and place cards change it, and a
 * change reloads the two grids and the combat totals. Fight sends the line-up to the server and
 * marks itself pending; EnterBattle must follow it, because it uses the dungeon node that the
 * sending step remembered.
 */
#include "FormationController.h"

#include <cstdio>
#include <string>

#include "ActivityCopyMessageProcesser.h"
#include "ArenaMessageProcesser.h"
#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleManager.h"
#include "BattleMessageProcesser.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "ExpeditionCopyMessageProcesser.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameScreenTable.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "HeroListController.h"
#include "LanguageConfig.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "ReportBattleInfoData.h"
#include "TalentData.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "FormationWnd";
const char* const kFramePath = "FormationWnd/FormationFrame/";
const char* const kInnerPath = "FormationWnd/FormationFrame/MainFrame/InnerFrame/";

// The screens a starting battle closes, in this order.
const char* const kBattleCloses[] = { "FormationWnd", "CopyWnd", "ArenaWnd", "ArenaCharDetailWnd",
                                      "CavernsOfTimeWnd", "HeroTrialWnd", "ExpeditionCopyWnd",
                                      "ExpeditionDifficultyWnd" };

// The joined path is a temporary string that lives until the whole return expression ends, so its
// c_str() stays valid during the lookup but must not be kept afterwards.
template <class T>
T* Inner(const char* tail)
{
    return FindWidgetAs<T>((std::string(kInnerPath) + tail).c_str());
}

template <class T>
T* InFrame(const char* tail)
{
    return FindWidgetAs<T>((std::string(kFramePath) + tail).c_str());
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

std::string Text(unsigned int id, int value)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    return language ? language->GetFormatString(id, value) : std::string();
}

// The format must consume exactly one int-sized argument. A bare number needs at most 11
// characters, and snprintf cuts longer text to the 32-byte buffer instead of writing past it.
std::string Format(const char* format, unsigned int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Guide advance: the next step when there is one, else the guide layer is cleared.
void Advance(NewbieGuideManager* guide)
{
    if (guide->HasNextStep()) {
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
    }
}

// The opening guide's first dungeon fight is the scripted one: the shipped report plays instead of
// a simulation, while the server still opens and settles the node's fight.
bool IsScriptedFight(unsigned int mode)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>();
    return mode == 1 && guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == 16 &&
           !guide->GetGuideFlag(2) && report && !report->GetHeroes().empty();
}

// Whole seconds only, so the wait in OnFight is measured in full-second steps.
long Now()
{
    ember::emTimeval now{};
    ember::EMClock::gettimeofday(&now, nullptr);
    return now.tv_sec;
}

} // namespace

FormationController::FormationController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

// The mode is read from the bundle on each call and is not cached, so methods that branch on it
// follow the bundle as it is now. Without a bundle it is 0, which matches none of the fight modes:
// _OnInit leaves both buttons as they were and SendFight sends nothing.
unsigned int FormationController::FightMode() const
{
    BWBundle* bundle = const_cast<FormationController*>(this)->GetBundle();
    return bundle ? bundle->GetUInt32("formation_type") : 0;
}

unsigned int FormationController::GetGuideFormationType() const
{
    return FightMode();
}

// Returns an index into m_allHeroes, which only the "all" filter rebuilds, so the position refers
// to that sorted list even while a stand filter is showing. With the first two heroes placed the
// result is 2; with an empty list or everyone placed it is -1.
int FormationController::GetGuideFirstUnplacedHero() const
{
    for (size_t i = 0; i < m_allHeroes.size(); ++i) {
        if (!IsPlaced(m_allHeroes[i].GetDbId())) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FormationController::_FindWidgets()
{
    m_heroGrid = Inner<BWUIGridView>("HeroListBkg/HeroListGrid");
    m_placeGrid = Inner<BWUIGridView>("FormationHeroBkg/FormationHeroGrid");
    m_runeTitle = Inner<BWUIRichLabel>("RuneBkg/RuneTitleBkg/Title");
    m_runeAdd = Inner<BWUIRichLabel>("FormationHeroBkg/RuneAdd");
    m_combat = Inner<BWUIRichLabel>("FormationHeroBkg/Combat");
    m_saveButton = Inner<BWUIButton>("Btn_ConfirmChangeFormation");
    m_fightButton = Inner<BWUIButton>("BtnFight");
    m_combatPanel1 = Inner<BWUIWidget>("CombatBkg_1");
    m_combatPanel2 = Inner<BWUIWidget>("CombatBkg_2");
    m_combatNum = Inner<BWUIRichLabel>("CombatBkg_1/CombatBkg/CombatNum");
    m_heroCombatNum = Inner<BWUIRichLabel>("CombatBkg_2/HeroCombatNum");
    m_giftNum = Inner<BWUIRichLabel>("CombatBkg_2/CharGiftNum");
    m_combatAllNum = Inner<BWUIRichLabel>("CombatBkg_2/HeroCombatAllNum");
}

// Must run after _FindWidgets, since the table reads m_fightButton and m_saveButton. A widget the
// layout lacks is skipped and the others are still bound. The four filter buttons react to
// Selected, not Click. Each combat panel has its own change button, which brings up the other
// panel.
void FormationController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        BWUIWidget* widget;
        int event;
        void (FormationController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { InFrame<BWUIWidget>("BtnClose"), EventType::Click, &FormationController::OnClose },
        { m_fightButton, EventType::Click, &FormationController::OnFight },
        { m_saveButton, EventType::Click, &FormationController::OnSaveDefence },
        { InFrame<BWUIWidget>("BtnHeroA"), EventType::Selected, &FormationController::OnFilterAll },
        { InFrame<BWUIWidget>("BtnHeroF"), EventType::Selected, &FormationController::OnFilterFront },
        { InFrame<BWUIWidget>("BtnHeroM"), EventType::Selected, &FormationController::OnFilterMiddle },
        { InFrame<BWUIWidget>("BtnHeroB"), EventType::Selected, &FormationController::OnFilterBack },
        { Inner<BWUIWidget>("CombatBkg_2/BtnChangeCombat"), EventType::Click, &FormationController::OnShowCombatTotal },
        { Inner<BWUIWidget>("CombatBkg_1/BtnChangeCombat"), EventType::Click, &FormationController::OnShowCombatParts },
        { Inner<BWUIWidget>("CombatBkg_2/BtnChange"), EventType::Click, &FormationController::OnOpenTalents },
        { Inner<BWUIWidget>("RuneBkg/BtnChangeRune"), EventType::Click, &FormationController::OnChangeRune },
    };
    for (const Binding& b : bindings) {
        if (b.widget) {
            m_wedge.AddEventHandler(b.widget, b.event, b.handler);
        }
    }
}

// Clears the shared formations, so LoadPlaces can only find what has been stored after this point.
// The grids get their data source here because OnOpenBegin already asks them to reload.
void FormationController::_OnInit()
{
    FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>();
    if (!formations) {
        return;
    }
    formations->ClearAll();
    if (m_heroGrid) {
        m_heroGrid->SetDataSource(this);
    }
    if (m_placeGrid) {
        m_placeGrid->SetDataSource(this);
    }
    const unsigned int mode = FightMode();
    // Mode 2 edits the arena defence, so Save takes the place of Fight. Mode 0 means no mode is
    // known, and the layout's own visibility is kept.
    if (mode == 2) {
        if (m_fightButton) m_fightButton->SetVisible(false);
        if (m_saveButton) m_saveButton->SetVisible(true);
    } else if (mode != 0) {
        if (m_fightButton) m_fightButton->SetVisible(true);
        if (m_saveButton) m_saveButton->SetVisible(false);
    }
}

void FormationController::OnOpenBegin()
{
    // Both flags are reset at each opening, otherwise an earlier fight would keep EnterBattle
    // returning early or hold Fight back until its wait ran out.
    m_entered = false;
    m_fightPending = false;
    if (!Characters()) {
        return;
    }
    // The places come before the reloads because a hero card asks IsPlaced for its tick and gray
    // look. The hero grid is reloaded before the place grid because its count rebuilds
    // m_allHeroes, where place cards look up their life and mana.
    LoadPlaces();
    if (m_heroGrid) {
        m_heroGrid->ReloadData(false);
    }
    if (m_placeGrid) {
        m_placeGrid->ReloadData(false);
    }
    if (m_combatPanel1) {
        m_combatPanel1->SetVisible(false);
    }
    if (m_combatPanel2) {
        m_combatPanel2->SetVisible(true);
    }
    RefreshCombat();
}

void FormationController::OnOpened()
{
    GuideOnOpened();
}

void FormationController::_OnDestroy()
{
    // The handlers are member functions bound to this object, so they are removed before it goes
    // away.
    m_wedge.RemoveAllEventHandlers();
}

bool FormationController::IsPlaced(uint64_t heroId) const
{
    for (const FormationSlot& place : m_places) {
        if (place.heroId == heroId) {
            return true;
        }
    }
    return false;
}

// Fills one of two lists. Filter 4 copies whole heroes into m_allHeroes; filters 1 to 3 collect
// only ids of that stand in m_standList and leave m_allHeroes as it last was. The copies are
// snapshots, so changes to a hero appear there only after the next rebuild under filter 4. Mode
// 203 keeps only heroes whose gender value is 1, in both lists. Both are sorted by the order
// value, the number the card shows as combat.
void FormationController::RebuildHeroList()
{
    CharacterData* character = Characters();
    if (!character) {
        return;
    }
    const bool womenOnly = FightMode() == 203;
    if (m_standFilter == 4) {
        m_allHeroes.clear();
        for (const Hero& hero : character->GetHeroes()) {
            if (!womenOnly || hero.GetGender() == 1) {
                m_allHeroes.push_back(hero);
            }
        }
        ExchangeSort(m_allHeroes, [](const Hero& h) { return h.GetOrderValue(); });
        return;
    }
    m_standList.clear();
    if (const CharacterData::HeroIdList* ids = character->GetHeroesOfType(static_cast<int>(m_standFilter))) {
        for (uint64_t id : *ids) {
            const Hero* hero = character->GetHero(id);
            if (hero && (!womenOnly || hero->GetGender() == 1)) {
                m_standList.push_back(id);
            }
        }
    }
    ExchangeSort(m_standList, [character](uint64_t id) {
        const Hero* hero = character->GetHero(id);
        return hero ? hero->GetOrderValue() : 0u;
    });
}

// Builds the working line-up from the formation stored for this mode; later edits touch m_places
// only and are not written back here. Empty slots are dropped, so a position in m_places is not
// the stored slot number: ids 11, 0, 12 become two places, 11 and 12. A mode without a stored
// formation starts empty.
void FormationController::LoadPlaces()
{
    m_places.clear();
    FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>();
    CharacterData* character = Characters();
    if (!formations || !character) {
        return;
    }
    const unsigned int mode = FightMode();
    auto it = formations->GetFormations().find(mode);
    if (it == formations->GetFormations().end()) {
        return;
    }
    const std::vector<FormationSlot> stored = it->second.slots;
    for (const FormationSlot& slot : stored) {
        if (slot.heroId == 0) {
            continue;
        }
        // Life carries over in mode 3, so a stored hero who is gone or has no life left is not put
        // back into the line-up. Other modes do not look at life.
        if (mode == 3) {
            const Hero* hero = character->GetHero(slot.heroId);
            if (!hero || hero->GetHeroRecord().gauge1 == 0) {
                continue;
            }
        }
        m_places.push_back(slot);
    }
}

// Asking for the hero count also rebuilds the list, so the count and the cells filled after it
// come from the same data. Changing the filter or the places therefore needs only a reload. The
// null test keeps a null grid from matching a grid member that was not found.
int FormationController::GetCellCount(BWUIGridView* grid, int)
{
    if (grid && grid == m_heroGrid) {
        if (!Characters()) {
            return 0;
        }
        RebuildHeroList();
        return static_cast<int>(m_standFilter == 4 ? m_allHeroes.size() : m_standList.size());
    }
    if (grid && grid == m_placeGrid) {
        return static_cast<int>(m_places.size());
    }
    return 0;
}

BWUIWidget* FormationController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                         int indexInSection, bool isTitle)
{
    if (!grid || (grid != m_heroGrid && grid != m_placeGrid)) {
        return nullptr;
    }
    // indexInSection selects the hero or place, while the running index is handed to the hero
    // card, where the guide later uses it to tell which card was tapped. Both lists are checked
    // against their bounds, and an index beyond them returns the cell unfilled.
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (!cell) {
        return nullptr;
    }
    if (grid == m_placeGrid) {
        FillPlaceCard(cell, indexInSection);
        return cell;
    }
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero")) {
        m_wedge.AddEventHandler(button, EventType::Click, &FormationController::OnHeroTapped);
    }
    if (m_standFilter == 4) {
        if (indexInSection >= 0 && static_cast<size_t>(indexInSection) < m_allHeroes.size()) {
            FillHeroCard(cell, m_allHeroes[indexInSection], index);
        }
    } else if (indexInSection >= 0 && static_cast<size_t>(indexInSection) < m_standList.size()) {
        CharacterData* character = Characters();
        if (const Hero* hero = character ? character->GetHero(m_standList[indexInSection]) : nullptr) {
            FillHeroCard(cell, *hero, index);
        }
    }
    return cell;
}

// The button carries the data OnHeroTapped needs: the hero id as a signed 64-bit value, which
// casts back to the same unsigned id, and the grid index for the guide. Tick, shader and "Dead"
// label are set for both outcomes, so the result does not depend on what the cell showed before.
void FormationController::FillHeroCard(BWUIWidget* cell, const Hero& hero, int gridIndex)
{
    if (!hero.GetHeroConfig()) {
        return;
    }
    const bool placed = IsPlaced(hero.GetDbId());
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero")) {
        button->SetUserInt64B(static_cast<int64_t>(hero.GetDbId()));
        button->SetUserIntB(gridIndex);
    }
    if (BWUIWidget* tick = FindChildAs<BWUIWidget>(cell, "Tick")) {
        tick->SetVisible(placed);
    }
    BWUIWidget* avatarPanel = FindChildAs<BWUIWidget>(cell, "AvatarPanel");
    SetWidgetGray(avatarPanel, placed);
    BWUIImageView* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar");
    if (avatar) {
        SetWidgetImage(avatar, hero.GetAvatar());
        // The normal shader goes on first and the gray one only for a placed hero, so a hero taken
        // out of the line-up regains its colours on the next reload.
        avatar->ApplyNormalShader();
        if (placed) {
            avatar->ApplyGrayShader();
        }
    }
    if (BWUIRichLabel* dead = FindChildAs<BWUIRichLabel>(cell, "Dead")) {
        dead->SetVisible(false);
        // In mode 3 a hero without life is grayed even when not placed, matching OnHeroTapped,
        // which refuses to place it. In other modes the same zero has no effect.
        if (hero.GetHeroRecord().gauge1 == 0 && FightMode() == 3) {
            dead->SetVisible(true);
            SetWidgetGray(avatarPanel, true);
            SetWidgetGray(avatar, true);
        }
    }
    if (!Characters() || !GameConfig::GetInstance()->GetConfig<GoodsConfig>()) {
        return;
    }
    if (BWUIRichLabel* combat = FindChildAs<BWUIRichLabel>(cell, "Combat")) {
        combat->SetText(Format("%d", hero.GetOrderValue()).c_str());
    }
    if (BWUIImageView* sign = FindChildAs<BWUIImageView>(cell, "StandSign")) {
        static const char* const kSigns[] = { "formation_sign_f.png", "formation_sign_m.png", "formation_sign_b.png" };
        const int stand = hero.GetStand();
        // A stand outside 1 to 3 has no sign of its own.
        SetWidgetImage(sign, stand >= 1 && stand <= 3 ? kSigns[stand - 1] : "");
    }
    FillStarsAndClass(cell, hero);
    FillLifeAndMana(cell, &hero);
}

// Shared by hero cards and place cards. The hero class picks both the frame and the background
// picture; a hero without a class row is drawn as class 0.
void FormationController::FillStarsAndClass(BWUIWidget* cell, const Hero& hero)
{
    HeroListController::ShowCardStars(cell, hero.GetCfgId(), hero.GetStar(), false, false);
    const HeroClassRow* record = hero.GetClassConfig();
    const unsigned int heroClass = record ? record->hero_class : 0;
    SetWidgetImage(FindChildAs<BWUIWidget>(cell, "ClassLevelPanel"), CharacterData::GetHeroFrameFile(heroClass));
    SetWidgetImage(FindChildAs<BWUIWidget>(cell, "AvatarPanel"), CharacterData::GetHeroBackgroundFile(heroClass));
}

// The bars and their boxes are treated as one set: if one of the four is missing, none is touched.
// They show only in mode 3, the one mode in which this screen takes remaining life into account.
void FormationController::FillLifeAndMana(BWUIWidget* cell, const Hero* hero)
{
    BWUIWidget* hpBox = FindChildAs<BWUIWidget>(cell, "HpBox");
    BWUIWidget* mpBox = FindChildAs<BWUIWidget>(cell, "MpBox");
    BWUIProgressView* hp = FindChildAs<BWUIProgressView>(cell, "HpCell");
    BWUIProgressView* mp = FindChildAs<BWUIProgressView>(cell, "MpCell");
    if (!hpBox || !mpBox || !hp || !mp) {
        return;
    }
    const bool shown = FightMode() == 3;
    hpBox->SetVisible(shown);
    mpBox->SetVisible(shown);
    hp->SetVisible(shown);
    mp->SetVisible(shown);
    // A place whose hero is not in the list (left out in mode 203) shows empty bars.
    const unsigned int life = hero ? hero->GetHeroRecord().gauge1 : 0;
    const unsigned int mana = hero ? hero->GetHeroRecord().gauge2 : 0;
    // The gauges run from 0 to 10000 and the bar takes a percentage: 7550 gives 0.755 and then
    // 75.5. Dividing by the floating 10000.0 matters, since whole-number division would turn
    // everything below 10000 into 0.
    hp->SetPercentage(static_cast<float>(life / 10000.0 * 100.0), true);
    mp->SetPercentage(static_cast<float>(mana / 10000.0 * 100.0), true);
}

// Uses two sources for one hero. Picture, stars and class come from the live hero in
// CharacterData, while the bars come from the copy in m_allHeroes, which is why that list must be
// built before the place grid is filled.
void FormationController::FillPlaceCard(BWUIWidget* cell, int index)
{
    FormationSlot place;
    if (index >= 0 && static_cast<size_t>(index) < m_places.size()) {
        place = m_places[index];
    }
    const Hero* copy = nullptr;
    for (const Hero& hero : m_allHeroes) {
        if (hero.GetDbId() == place.heroId) {
            copy = &hero;
            break;
        }
    }
    BWUIButton* button = FindChildAs<BWUIButton>(cell, "BtnHero");
    if (!button) {
        return;
    }
    button->SetUserInt64B(static_cast<int64_t>(place.heroId));
    m_wedge.AddEventHandler(button, EventType::Click, &FormationController::OnPlaceTapped);
    CharacterData* character = Characters();
    const Hero* hero = character ? character->GetHero(place.heroId) : nullptr;
    BWUIImageView* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar");
    if (!hero) {
        SetWidgetImage(avatar, "");
        return;
    }
    if (avatar) {
        SetWidgetImage(avatar, hero->GetAvatar());
        avatar->ApplyNormalShader();
    }
    FillStarsAndClass(cell, *hero);
    FillLifeAndMana(cell, copy);
}

// A tap toggles the hero: one already placed is removed, another is added if the limits allow. The
// total limit is tested before the limit per stand, so a full line-up gives the general message.
// The guide is told last, because GuideAfterHeroTap reads the places as they are after the change.
void FormationController::OnHeroTapped(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (!sender) {
        return;
    }
    const uint64_t id = static_cast<uint64_t>(sender->GetUserInt64B());
    const int b = sender->GetUserIntB();
    CharacterData* character = Characters();
    Hero* hero = character && id != 0 ? character->GetHero(id) : nullptr;
    // An unknown hero, or one without life in mode 3, cannot be placed, yet the tap still counts
    // for the guide, so a guided step on such a card does not get stuck.
    if (!hero || (FightMode() == 3 && hero->GetHeroRecord().gauge1 == 0)) {
        GuideAfterHeroTap(b);
        return;
    }
    if (IsPlaced(id)) {
        RemoveHero(id);
        return;
    }
    if (m_places.size() >= kMaxPlaces) {
        ShowToastById(kFullText);
        return;
    }
    const int stand = hero->GetStand();
    // Counts the placed heroes sharing the tapped hero's stand. The new hero is not among them
    // yet, so reaching the limit already means there is no room.
    unsigned int sameStand = 0;
    for (const FormationSlot& place : m_places) {
        const Hero* placed = character->GetHero(place.heroId);
        if (placed && placed->GetStand() == stand) {
            ++sameStand;
        }
    }
    if (sameStand >= kMaxOfOneStand) {
        // The messages for the three stands have consecutive ids: stand 1 uses kStandFullText
        // itself and stand 3 uses kStandFullText + 2. A stand outside 1 to 3 passes id 0.
        ShowToastById(stand >= 1 && stand <= 3 ? kStandFullText + static_cast<unsigned int>(stand) - 1 : 0);
        return;
    }
    // The previous hero's sound is stopped first so that quick taps do not play over each other.
    // An id of 0 means there is no sound to stop, which is also what a hero without one leaves
    // behind.
    if (m_soundId != 0) {
        StopEffect(m_soundId);
    }
    const HeroRow* row = hero->GetHeroConfig();
    m_soundId = row && !row->hero_se.empty() ? PlayEffect(row->hero_se.c_str(), false) : 0;
    PlaceHero(*hero);
    GuideAfterHeroTap(b);
}

void FormationController::OnPlaceTapped(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const uint64_t id = sender ? static_cast<uint64_t>(sender->GetUserInt64B()) : 0;
    if (id == 0 || !Characters()) {
        return;
    }
    RemoveHero(id);
}

// Does not check for duplicates or the place limits; the caller must have done so. The new place
// is appended and the line-up sorted by stand again. That order is also what the server receives,
// since HeroIdBlock copies m_places from front to back.
void FormationController::PlaceHero(const Hero& hero)
{
    FormationSlot place;
    place.heroId = hero.GetDbId();
    m_places.push_back(place);
    CharacterData* character = Characters();
    ExchangeSort(m_places, [character](const FormationSlot& slot) {
        const Hero* placed = character ? character->GetHero(slot.heroId) : nullptr;
        return placed ? placed->GetStand() : 0;
    });
    AfterPlacesChanged();
}

// Erases each place holding this id, continuing from the iterator erase returns because the old
// one is no longer valid. The rest keep their order, so no new sort is needed.
void FormationController::RemoveHero(uint64_t heroId)
{
    for (auto it = m_places.begin(); it != m_places.end();) {
        it = it->heroId == heroId ? m_places.erase(it) : it + 1;
    }
    AfterPlacesChanged();
}

// Must follow each change of m_places. The hero grid is reloaded too, although its heroes are the
// same, because ticks and graying depend on who is placed.
void FormationController::AfterPlacesChanged()
{
    if (m_heroGrid) {
        m_heroGrid->ReloadData(true);
    }
    if (m_placeGrid) {
        m_placeGrid->ReloadData(false);
    }
    RefreshCombat();
}

void FormationController::RefreshCombat()
{
    CharacterData* character = Characters();
    TalentData* talents = DynamicData::GetInstance()->GetData<TalentData>();
    if (!character || !talents || !GameConfig::GetInstance()->GetConfig<GoodsConfig>()) {
        return;
    }
    unsigned int sum = 0;
    for (const FormationSlot& place : m_places) {
        const Hero* hero = character->GetHero(place.heroId);
        if (!hero) {
            break;
        }
        sum += hero->GetOrderValue();
    }
    // Each placed hero earns 2 per point of talent 0 and 1.75 per point of talent 1. With 3 and 1
    // points and three places that is (6 + 1.75) x 3 = 23.25, shown as 23. The fraction is cut
    // once, after multiplying; cutting per hero would give 21.
    const unsigned int first = 2u * talents->GetTalentPoints(0);
    const double bonusValue =
        (static_cast<double>(first) + 1.75 * static_cast<double>(talents->GetTalentPoints(1))) * m_places.size();
    const unsigned int bonus = static_cast<unsigned int>(bonusValue);
    SetLabelText(m_giftNum, Format("%u", bonus));
    SetLabelText(m_combat, Text(kCombatText, static_cast<int>(sum)));
    SetLabelText(m_combatNum, Format("%d", sum));
    SetLabelText(m_heroCombatNum, Format("%d", sum));
    SetLabelText(m_combatAllNum, Format("%u", sum + bonus));
}

// The requests take a block of fixed length, so unused places are filled with 0. Two heroes give
// their two ids followed by zeros. Places beyond kMaxPlaces would not be copied.
void FormationController::HeroIdBlock(uint64_t (&ids)[kMaxPlaces]) const
{
    for (unsigned int i = 0; i < kMaxPlaces; ++i) {
        ids[i] = i < m_places.size() ? m_places[i].heroId : 0;
    }
}

void FormationController::OnFight(ember::brightwork::BWUIEvent*)
{
    if (m_places.empty()) {
        ShowToastById(kNoPlaceText);
        return;
    }
    // While a request waits for its answer, further taps are ignored so that one fight is not
    // requested twice. After kFightWaitSeconds the wait is given up, so a reply that never arrives
    // does not block the button for good.
    if (m_fightPending) {
        if (Now() - m_fightSentAt < kFightWaitSeconds) {
            return;
        }
        m_fightPending = false;
    }
    const unsigned int mode = FightMode();
    BattleHeroManager::GetInstance()->SetBattleType(mode);
    BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
    if (!battle) {
        return;
    }
    battle->ClearDrops();
    // Must be decided before the guide step changes below: the test requires step 16, and this
    // same tap moves the guide on to 17.
    const bool scripted = IsScriptedFight(mode);
    BattleHeroManager::GetInstance()->SetReplay(scripted);
    if (scripted) {
        // The fight button's hole is used up; the scripted fight cuts its own holes, and its
        // dialogue must take the taps meanwhile.
        NewbieGuideManager::GetInstance()->ClearGuideLayer();
    }
    // Only a request reported as sent starts the wait. If SendFight returns false, the next tap
    // can try again at once.
    if (SendFight()) {
        m_fightPending = true;
        m_fightSentAt = Now();
    }
    if (mode == 1) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->IsGuideActive() && guide->GetGuideId() == 0) {
            if (guide->GetStepId() == 16) {
                guide->SetStepId(17);
            } else if (guide->GetStepId() == 78) {
                Advance(guide);
            }
        }
    }
}

// Picks the request by mode and first gives BattleHeroManager the details of the fight, so they
// are in place before a reply can arrive. The result is false when a needed config, data object,
// processer or bundle is missing, or when the request itself reports failure.
bool FormationController::SendFight()
{
    const unsigned int mode = FightMode();
    BWBundle* bundle = GetBundle();
    uint64_t ids[kMaxPlaces];
    HeroIdBlock(ids);
    BattleHeroManager* battle = BattleHeroManager::GetInstance();
    MessageProcesserManager* processers = MessageProcesserManager::GetInstance();
    if (mode == 1) {
        // Kept in a member because EnterBattle needs the same node when the reply comes. The
        // activity modes and mode 3 store it for the same reason; mode 4 enters a map that takes
        // no node.
        m_copyNodeId = bundle ? bundle->GetUInt32("copy_node_id") : 0;
        CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
        CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
        BattleMessageProcesser* processer = processers->GetProcesser<BattleMessageProcesser>();
        if (!copies || !progress || !processer) {
            return false;
        }
        battle->SetCopyType(copies->IsEliteCopyNode(m_copyNodeId) ? 1 : 0);
        battle->SetCopyNodeId(m_copyNodeId);
        // Taken from the progress as it stands before the fight; once the node counts as passed
        // the answer would be different.
        battle->SetFirstAttempt(!progress->IsNodePassed(m_copyNodeId));
        battle->SetNeedFocus(bundle && bundle->GetInt32("need_focus") == 1);
        return processer->RequestCopyBattle(m_copyNodeId, ids);
    }
    if (mode == 4) {
        ArenaMessageProcesser* arena = processers->GetProcesser<ArenaMessageProcesser>();
        if (!arena || !bundle) {
            return false;
        }
        const uint64_t opponent = bundle->GetUInt64("challenge_db_id");
        const uint64_t record = bundle->GetUInt64("record_db_id");
        // A non-zero record id means the player answers an earlier arena fight, so the request
        // names that record as well as the opponent. With 0 it is a plain challenge.
        return record != 0 ? arena->RequestRevenge(opponent, record, ids) : arena->RequestChallenge(opponent, ids);
    }
    if (mode == 101 || mode == 102 || mode == 201 || mode == 202 || mode == 203) {
        ActivityCopyMessageProcesser* activity = processers->GetProcesser<ActivityCopyMessageProcesser>();
        if (!activity || !bundle) {
            return false;
        }
        m_copyNodeId = bundle->GetUInt32("copy_node_id");
        const unsigned int difficulty = bundle->GetUInt32("activity_difficult");
        battle->SetActivityDifficulty(difficulty);
        return activity->RequestBattle(ActivityCopyMessageProcesser::kOpBattle, mode, difficulty, ids);
    }
    if (mode == 3) {
        m_copyNodeId = bundle ? bundle->GetUInt32("copy_node_id") : 0;
        CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
        CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
        ExpeditionCopyMessageProcesser* expedition = processers->GetProcesser<ExpeditionCopyMessageProcesser>();
        if (!copies || !progress || !expedition) {
            return false;
        }
        const unsigned int difficulty = bundle ? static_cast<unsigned int>(bundle->GetInt32("copy_difficult")) : 0;
        battle->SetCopyNodeId(m_copyNodeId);
        battle->SetExpeditionDifficulty(difficulty);
        return expedition->RequestBattle(m_copyNodeId, difficulty, ids);
    }
    // Mode 2 and a screen without a bundle send nothing from Fight.
    return false;
}

// Sends the same zero-padded block as a fight. It neither sets the pending flag nor closes the
// screen, so the player can go on editing and save again.
void FormationController::OnSaveDefence(ember::brightwork::BWUIEvent* event)
{
    ArenaMessageProcesser* arena = MessageProcesserManager::GetInstance()->GetProcesser<ArenaMessageProcesser>();
    if (!event || !event->GetSender() || !arena) {
        return;
    }
    uint64_t ids[kMaxPlaces];
    HeroIdBlock(ids);
    arena->SaveDefenceFormation(ids);
}

void FormationController::EnterBattle(unsigned int waveCount)
{
    // One start per opening: the screen's close takes a frame, and a second reply meanwhile must
    // not enter the battle again.
    if (m_entered) {
        return;
    }
    const unsigned int mode = FightMode();
    BWBundle* bundle = GetBundle();
    // Starts as 1 because only EnterCopy gives a result here; modes that do not call it count as
    // entered and go on to close the screens.
    int entered = 1;
    if (mode == 1) {
        if (!bundle) {
            return;
        }
        entered = BattleManager::GetInstance()->EnterCopy(m_copyNodeId, waveCount, 1,
                                                          bundle->GetInt32("copy_type") == 1 ? 1 : 0);
    } else if (mode == 3 || mode == 4) {
        BattleManager::GetInstance()->EnterPkMap();
    } else if (mode == 101 || mode == 102 || mode == 201 || mode == 202 || mode == 203) {
        entered = BattleManager::GetInstance()->EnterCopy(m_copyNodeId, waveCount, mode, 0);
    }
    // A start whose waves the dungeon cannot field enters nothing: the screen stays and says so.
    if (entered == 0) {
        BattleMessageProcesser::RefuseUnusableStart();
        return;
    }
    m_fightPending = false;
    m_entered = true;
    // The preparation screens close even when the battle manager refused the map.
    for (const char* window : kBattleCloses) {
        // This screen is itself the first in the list. The loop reads only a constant table and
        // touches no member after that close, and new code placed here should keep to that.
        GameControllerManager::GetInstance()->CloseController(window);
    }
}

// Lifts the wait at once, so the player can press Fight again without sitting out
// kFightWaitSeconds.
void FormationController::OnFightRefused(unsigned int)
{
    m_fightPending = false;
}

void FormationController::OnClose(ember::brightwork::BWUIEvent*)
{
    m_fightPending = false;
    if (BWBundle* bundle = GetBundle()) {
        // A negative id means there is no screen to return to, and closing is then all that
        // happens.
        const int32_t id = bundle->GetInt32("open_controller_id");
        // The opener's controller type, not a row of the registration list.
        const char* window = id >= 0 ? GetControllerWindow(static_cast<uint32_t>(id)) : nullptr;
        ember::brightwork::BWUIController* opener =
            window ? GameControllerManager::GetInstance()->GetController(window) : nullptr;
        {
            // An opener that is still open is left alone. Otherwise it gets a fresh bundle with
            // the copy type and node this screen was opened with, set before Open so that it is
            // there when the opener starts. This screen's own bundle is read before the close
            // below.
            if (opener && !opener->IsOpened()) {
                BWBundle* replay = BWBundle::Create();
                replay->PutUInt32("replay_copy_type", static_cast<uint32_t>(bundle->GetInt32("copy_type")));
                replay->PutUInt32("replay_copy_node_id", bundle->GetUInt32("copy_node_id"));
                opener->SetBundle(replay);
                opener->Open(ember::brightwork::kBWEffectNone);
            }
        }
    }
    GameControllerManager::GetInstance()->CloseController(kWindowName);
}

// The filter must be stored before the reload, because the reload's count request rebuilds the
// list from it. Values 1 to 3 are the hero stands and 4 shows everyone.
void FormationController::SetFilter(unsigned int filter)
{
    m_standFilter = filter;
    if (m_heroGrid) {
        m_heroGrid->ReloadData(false);
    }
}

void FormationController::OnFilterAll(ember::brightwork::BWUIEvent*) { SetFilter(4); }
void FormationController::OnFilterFront(ember::brightwork::BWUIEvent*) { SetFilter(1); }
void FormationController::OnFilterMiddle(ember::brightwork::BWUIEvent*) { SetFilter(2); }
void FormationController::OnFilterBack(ember::brightwork::BWUIEvent*) { SetFilter(3); }

void FormationController::OnShowCombatTotal(ember::brightwork::BWUIEvent*)
{
    // The panels are swapped only when both exist, so a missing one cannot leave the player with
    // neither.
    if (m_combatPanel1 && m_combatPanel2) {
        m_combatPanel1->SetVisible(true);
        m_combatPanel2->SetVisible(false);
    }
}

void FormationController::OnShowCombatParts(ember::brightwork::BWUIEvent*)
{
    if (m_combatPanel1 && m_combatPanel2) {
        m_combatPanel1->SetVisible(false);
        m_combatPanel2->SetVisible(true);
    }
}

void FormationController::OnOpenTalents(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("TalentWnd", ember::brightwork::kBWEffectScale, nullptr);
}

void FormationController::GuideOnOpened()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    const bool guideZero = guide->IsGuideActive() && guide->GetGuideId() == 0;
    if (guideZero && guide->GetStepId() == 13) {
        // The number of heroes still to place tells where to resume. The steps expect the cards in
        // order, 13 the first, 14 the second and 15 the third, so with three heroes and two placed
        // a is 1 and the guide resumes at 15; with none placed a is 3 and it starts at 13.
        const int a = static_cast<int>(m_allHeroes.size()) - static_cast<int>(m_places.size());
        if (a >= 1 && a <= 3 && m_places.size() <= 4) {
            guide->SetStepId(a == 1 ? 15 : (a == 2 ? 14 : 13));
            guide->ShowCurrentStep();
            guide->ShowDialog(23, 0, 2.0f);
            guide->SetStepPending(0);
            return;
        }
        if (guide->IsStepPending()) {
            const int32_t v = guide->IsGuideFinished(2);
            if (v == 0) {
                guide->ShowCurrentStep();
                guide->ShowDialog(23, 0, 2.0f);
                guide->SetStepPending(0);
                return;
            }
            if (v == 13 || v == 14) {
                guide->ShowCurrentStep();
                guide->ShowDialog(23, 0, 2.0f);
                guide->SetStepPending(0);
            } else if (v == 15 || v == 16) {
                // Step 16 is the one OnFight looks for, so the guide goes on from the fight button
                // and asks for no more heroes.
                guide->SetStepId(16);
                guide->ShowCurrentStep();
                guide->SetStepPending(0);
                return;
            }
        }
    }
    if (guide->TriggerGuide(2) == 0) {
        PostNotification("on_waiting_controller_opened", nullptr);
    }
}

// Takes the grid index of the tapped card and advances only when it is the card the current step
// waits for: steps 13 and 74 want index 0, 14 and 75 index 1, 15 and 76 index 2, and 77 index 3.
// Tapping index 1 during step 13 leaves guide 0 where it is.
void FormationController::GuideAfterHeroTap(int b)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (!guide->IsGuideActive()) {
        return;
    }
    const int32_t step = guide->GetStepId();
    if (guide->GetGuideId() == 0) {
        if ((b == 0 && (step == 13 || step == 74)) || (b == 1 && (step == 14 || step == 75))) {
            Advance(guide);
        } else if (b == 2 && (step == 15 || step == 76)) {
            if (guide->HasNextStep()) {
                guide->NextStep();
                guide->HideDialog();
            } else {
                guide->ClearGuideLayer();
            }
        } else if (b == 3 && step == 77) {
            Advance(guide);
        }
    }
    // The active state is asked again because the advance above may have changed it. Guide 2 keeps
    // pointing step 1 at the first hero not yet placed: with indexes 0 and 1 placed it aims at 2.
    // The index is set before the step is shown. With fewer than four heroes, nobody left to place
    // or more than four places, the guide is put away and its id reset to 0.
    if (guide->IsGuideActive() && guide->GetGuideId() == 2) {
        const int unplaced = GetGuideFirstUnplacedHero();
        if (m_allHeroes.size() >= 4 && unplaced >= 0 && m_places.size() <= 4) {
            guide->SetStepId(1);
            guide->SetStepControlIndex(2, 1, unplaced);
            guide->ShowCurrentStep();
        } else {
            guide->HideDialog();
            guide->ClearGuideLayer();
            guide->SetGuideId(0);
        }
    }
}
