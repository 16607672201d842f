/*
 * Runs the window of one hero: card, class frame, equipment slots, level bar, soul stones, and a
 * property and a skill table, with arrows to the neighbouring heroes. The hero is kept as an id
 * and looked up again at each refresh, while m_listKind, m_listCount and m_listIndex tell which
 * list the arrows walk and where it stands. _FindWidgets has to run before _BindWidgetEvents and
 * _OnInit, which use the pointers it stores; _OnInit reads the bundle and _OnOpened fills the
 * widgets. Later changes come as notifications, which recompute the hero and refresh the parts
 * concerned.
 */
#include "HeroDetailController.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUIToggleButton.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMFadeToEx.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LevelExpConfig.h"
#include "NewbieGuideManager.h"
#include "SkillConfig.h"
#include "UpHeroClassController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIToggleButton;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kMaskPath = "HeroDetailWnd/HeroDetailFrame/Panel_Window_Mask";
// The constructor subscribes to exactly these names, so a new branch in OnNotification needs its
// name here as well.
const char* const kObserved[] = { "on_hero_equipment_changed",     "on_hero_class_changed",
                                  "on_hero_star_changed",          "on_hero_skill_level_up",
                                  "on_hero_equipment_num_changed", "on_hero_wear_equip_success",
                                  "on_equip_enchant_success",      "on_hero_equipment_prop_changed",
                                  "on_hero_skill_up",              "on_money_changed",
                                  "on_notice_buy_skill_update",    "on_need_reload_hero_detail" };

// "DetailMask/Prop" becomes "HeroDetailWnd/HeroDetailFrame/Panel_Window_Mask/DetailMask/Prop". An
// empty tail adds no slash and gives the window mask itself.
template <class T>
T* Mask(const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kMaskPath) + (tail.empty() ? "" : "/") + tail).c_str());
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

LanguageConfig* Language()
{
    return GameConfig::GetInstance()->GetConfig<LanguageConfig>();
}

void SetVisible(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// The image moves out for 0.7 s while it fades out and back for 0.7 s while it fades in. The
// second move undoes the first, so the endless repeat does not drift, and the equal lengths keep
// both sequences in step.
void RunArrow(BWUIWidget* image, float first)
{
    using namespace ember;
    EMFiniteTimeAction* move = EMSequence::create(EMMoveBy::create(0.7f, EMCoord(first, 0)),
                                                  EMMoveBy::create(0.7f, EMCoord(-first, 0)), nullptr);
    EMFiniteTimeAction* fade = EMSequence::create(EMFadeOutEx::create(0.7f), EMFadeInEx::create(0.7f), nullptr);
    image->runAction(EMRepeatForever::create(static_cast<EMActionInterval*>(EMSpawn::createPair(move, fade))));
}

} // namespace

HeroDetailController::HeroDetailController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    for (const char* name : kObserved) {
        AddObserver(name);
    }
}

// The paths must match the layout. Other methods treat a widget that was not found as null and
// skip it, so a renamed widget shows up as a part that is not filled rather than as a crash.
void HeroDetailController::_FindWidgets()
{
    m_windowMask = Mask<BWUIWidget>("");
    m_heroBkg = Mask<BWUIWidget>("DetailMask/ViewBkg/HeroBkg");
    m_heroAvatar = Mask<BWUIWidget>("DetailMask/ViewBkg/HeroAvatar");
    m_heroAvatarFrame = Mask<BWUIWidget>("DetailMask/ViewBkg/HeroAvatarFrame");
    m_heroName = Mask<BWUIRichLabel>("DetailMask/ViewBkg/HeroName");
    m_lvNum = Mask<BWUIRichLabel>("DetailMask/ViewBkg/Lv/LvNum");
    m_typeIcon = Mask<BWUIImageView>("DetailMask/ViewBkg/PropType/TypeIcon");
    for (int i = 0; i < 5; ++i) {
        m_stars[i] = Mask<BWUIImageView>("DetailMask/ViewBkg/Star" + std::to_string(i));
    }
    m_classLevelPanel = Mask<BWUIWidget>("DetailMask/ViewBkg/ClassLevelPanel");
    m_prop = Mask<BWUIRichLabel>("DetailMask/Prop");
    m_labelExp = Mask<BWUIRichLabel>("DetailMask/Panel_Exp_Bg/Exp_Bar_Bg/LabelExp");
    m_expBar = Mask<BWUIProgressView>("DetailMask/Panel_Exp_Bg/Exp_Bar_Bg/ExpBar");
    m_soul = Mask<BWUIProgressView>("DetailMask/SoulBkg/Soul");
    m_stoneAmount = Mask<BWUIRichLabel>("DetailMask/SoulBkg/StoneAmount");
    for (int n = 0; n < 6; ++n) {
        // Slot 2 has its button at "DetailMask/EquipPanel/Equip2/BtnEquip2"; the button, state
        // icon and label repeat the slot number, while the frame, background and stars do not.
        const std::string slot = "DetailMask/EquipPanel/Equip" + std::to_string(n) + "/";
        m_equipButtons[n] = Mask<BWUIButton>(slot + "BtnEquip" + std::to_string(n));
        m_equipFrames[n] = Mask<BWUIWidget>(slot + "Cell_Frame");
        m_equipBgs[n] = Mask<BWUIWidget>(slot + "EquipBg");
        m_equipStars[n] = Mask<BWUIWidget>(slot + "Stars");
        m_stateIcons[n] = Mask<BWUIImageView>(slot + "StateIcon" + std::to_string(n));
        m_equipLabels[n] = Mask<BWUIRichLabel>(slot + "EquipLabel" + std::to_string(n));
    }
    m_btnUpClass = Mask<BWUIButton>("DetailMask/BtnUpClass");
    m_btnUpStar = Mask<BWUIButton>("DetailMask/BtnUpStar");
    m_btnAddStone = Mask<BWUIButton>("DetailMask/BtnAddStone");
    m_classTipMarker = Mask<BWUIWidget>("DetailMask/BtnUpClass/Tip_Star");
    m_starTipMarker = Mask<BWUIWidget>("DetailMask/BtnUpStar/Tip_Star");
    m_btnProperty = Mask<BWUIToggleButton>("DetailMask/BtnProperty");
    m_btnUpSkill = Mask<BWUIToggleButton>("DetailMask/BtnUpSkill");
    m_propMask = Mask<BWUIWidget>("Panel_Att_Mask/Panel_Prop_Mask");
    m_propertyTable = Mask<BWUITableView>("Panel_Att_Mask/Panel_Prop_Mask/PropertyTable");
    m_skillMask = Mask<BWUIWidget>("Panel_Att_Mask/Panel_Skill_Mask");
    m_skillTable = Mask<BWUITableView>("Panel_Att_Mask/Panel_Skill_Mask/SkillTable");
    m_skillPointText = Mask<BWUIRichLabel>("Panel_Att_Mask/Panel_Skill_Mask/SkillPointText");
    m_buyPanel = Mask<BWUIWidget>("Panel_Att_Mask/Panel_Skill_Mask/BuyPanel");
    m_buyText = Mask<BWUIRichLabel>("Panel_Att_Mask/Panel_Skill_Mask/BuyPanel/BuyText");
    m_btnBuy = Mask<BWUIButton>("Panel_Att_Mask/Panel_Skill_Mask/BuyPanel/BtnBuy");
    m_btnTurnLeft = Mask<BWUIButton>("BtnRechargeTurnLeft");
    m_btnTurnRight = Mask<BWUIButton>("BtnRechargeTurnRight");
    m_imgTurnLeft = Mask<BWUIWidget>("ImgTurnLeft");
    m_imgTurnRight = Mask<BWUIWidget>("ImgTurnRight");
}

// The wedge needs its owner before handlers are added, as they are member functions called on this
// object. The close and view buttons are looked up here because no other method needs them.
void HeroDetailController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    typedef void (HeroDetailController::*Handler)(ember::brightwork::BWUIEvent*);
    auto bind = [this](BWUIWidget* widget, int event, Handler handler) {
        if (widget) {
            m_wedge.AddEventHandler(widget, event, handler);
        }
    };
    bind(FindWidgetAs<BWUIWidget>("HeroDetailWnd/HeroDetailFrame/BtnClose"), EventType::Click,
         &HeroDetailController::OnCloseClicked);
    for (BWUIButton* slot : m_equipButtons) {
        bind(slot, EventType::Click, &HeroDetailController::OnEquipSlotClicked);
    }
    bind(m_btnUpClass, EventType::Click, &HeroDetailController::OnUpClassClicked);
    bind(m_btnUpStar, EventType::Click, &HeroDetailController::OnUpStarClicked);
    bind(m_btnAddStone, EventType::Click, &HeroDetailController::OnAddStoneClicked);
    bind(m_btnProperty, EventType::Selected, &HeroDetailController::OnPropertyToggled);
    bind(m_btnUpSkill, EventType::Selected, &HeroDetailController::OnSkillToggled);
    bind(m_btnBuy, EventType::Click, &HeroDetailController::OnBuySkillPointClicked);
    bind(Mask<BWUIWidget>("DetailMask/ViewBkg/ViewButton"), EventType::Click, &HeroDetailController::OnViewClicked);
    bind(m_btnTurnLeft, EventType::Click, &HeroDetailController::OnTurnLeftClicked);
    bind(m_btnTurnRight, EventType::Click, &HeroDetailController::OnTurnRightClicked);
}

void HeroDetailController::_OnInit()
{
    // Hidden until _OnOpened has filled the widgets, so the layout's placeholder contents do not
    // show.
    SetVisible(m_windowMask, false);
    if (BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>()) {
        m_skillPointMax = base->GetUInt("SKILL_MAX", 0);
    }
    for (int n = 0; n < 6; ++n) {
        if (m_equipButtons[n]) {
            // One handler serves all six slots; the number stored on the button, 0 to 5, tells
            // them apart.
            m_equipButtons[n]->SetUserIntA(n);
        }
    }
    if (m_skillTable) {
        m_skillTable->SetDataSource(this);
    }
    if (m_propertyTable) {
        m_propertyTable->SetDataSource(this);
    }
    SetVisible(m_propMask, false);
    SetVisible(m_skillMask, false);
    // Sets the current hero and list position that the refresh methods called from _OnOpened rely
    // on.
    ReadBundle();
    StartTurnArrowActions();
}

// Fills each part while the window mask is still hidden, then shows it with the property panel in
// front. The newbie guide comes last, so that its dialog meets a window that is already filled.
void HeroDetailController::_OnOpened()
{
    StartClassTipEffect();
    StartStarTipEffect();
    RefreshTurnArrows();
    RefreshHeroCard();
    RefreshClassFrame();
    RefreshEquipSlots();
    RefreshLevelAndExp();
    RefreshSoulStones();
    RefreshUpgradeTips();
    // Has to come before the property table reloads, because GetCellCount and GetRowHeight answer
    // from m_propertyRows.
    BuildPropertyRows();
    if (m_skillTable) {
        m_skillTable->ReloadDataDelayed(false, 0.05f);
    }
    if (m_propertyTable) {
        m_propertyTable->ReloadDataDelayed(false, 0.05f);
    }
    SetVisible(m_windowMask, true);
    if (m_btnProperty) {
        m_btnProperty->SetPressed(true, true);
    }
    ShowPropertyPanel();

    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // While guide 0 is active no dialog is started from here; OnCloseClicked moves that guide on
    // at its step 29.
    if (guide->IsGuideActive() && guide->GetGuideId() == 0) {
        return;
    }
    unsigned int dialog = 0;
    if (guide->IsGuideActive() && guide->GetGuideId() == 6 && guide->GetStepId() == 3 && guide->IsStepPending()) {
        dialog = 68;
    } else if (guide->IsGuideActive() && guide->GetGuideId() == 4 && guide->GetStepId() == 2 && guide->IsStepPending()) {
        dialog = 75;
    }
    if (dialog) {
        guide->ShowDialog(dialog, 0, 2.0f);
        guide->ShowCurrentStep();
        // Clears the pending mark tested above, so that opening the window again during the same
        // step does not repeat the dialog.
        guide->SetStepPending(0);
    }
}

void HeroDetailController::_OnClosed()
{
    // The open/close listener is not told: the roster reloads on this notification instead.
    PostNotification("on_hero_detail_controller_closed", nullptr);
}

// Stops the fades that ShowPropertyPanel and ShowSkillPanel may have left running and unhooks the
// handlers, so no event reaches this object through the wedge after it is gone.
void HeroDetailController::_OnDestroy()
{
    if (m_propMask) {
        m_propMask->stopAllActions();
    }
    if (m_skillMask) {
        m_skillMask->stopAllActions();
    }
    m_wedge.RemoveAllEventHandlers();
}

// m_currentId wins; the bundle's id is the fallback while it is 0. Heroes live by value in the
// character data's list, so a change to that list can invalidate the pointer: use it at once and
// call again instead of storing it.
Hero* HeroDetailController::GetCurrentHero()
{
    CharacterData* character = Characters();
    if (!character) {
        return nullptr;
    }
    if (m_currentId != 0) {
        return character->GetHero(m_currentId);
    }
    BWBundle* bundle = GetBundle();
    const uint64_t id = bundle ? bundle->GetUInt64("sel_hero_db_id") : 0;
    return id ? character->GetHero(id) : nullptr;
}

// Takes the hero and the list it was opened from. Kinds 1 to 3 are the lists by hero type and 4 is
// the whole roster; for other kinds the count stays 0, which hides both arrows.
void HeroDetailController::ReadBundle()
{
    BWBundle* bundle = GetBundle();
    if (!bundle) {
        return;
    }
    m_listKind = m_listCount = m_listIndex = 0;
    m_currentId = bundle->GetUInt64("sel_hero_db_id");
    m_listKind = bundle->GetUInt32("hero_position");
    CharacterData* character = Characters();
    if (!character) {
        return;
    }
    std::vector<uint64_t> ids;
    if (m_listKind >= 1 && m_listKind <= 3) {
        if (const CharacterData::HeroIdList* list = character->GetHeroesOfType(static_cast<int>(m_listKind))) {
            ids = *list;
        }
    } else if (m_listKind == 4) {
        for (const Hero& hero : character->GetHeroes()) {
            ids.push_back(hero.GetDbId());
        }
    } else {
        return;
    }
    m_listCount = static_cast<unsigned int>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        // If the hero is not in the list, the index stays at the 0 set above.
        if (ids[i] == m_currentId) {
            m_listIndex = static_cast<unsigned int>(i);
        }
    }
}

// Finds the hero's position again after a notification, as the list's order may have changed since
// the bundle was read. 0 means either the first place or not found.
unsigned int HeroDetailController::FindHeroIndex()
{
    CharacterData* character = Characters();
    if (!character) {
        return 0;
    }
    if (m_listKind >= 1 && m_listKind <= 3) {
        const CharacterData::HeroIdList* list = character->GetHeroesOfType(static_cast<int>(m_listKind));
        for (size_t i = 0; list && i < list->size(); ++i) {
            if ((*list)[i] == m_currentId) {
                return static_cast<unsigned int>(i);
            }
        }
    } else if (m_listKind == 4) {
        const CharacterData::HeroList& heroes = character->GetHeroes();
        for (size_t i = 0; i < heroes.size(); ++i) {
            if (heroes[i].GetDbId() == m_currentId) {
                return static_cast<unsigned int>(i);
            }
        }
    }
    return 0;
}

// Gives 0 for an index past the end or an unknown kind. GetCurrentHero reads a current id of 0 as
// "not set" and turns to the bundle.
uint64_t HeroDetailController::GetHeroIdAt(unsigned int index) const
{
    CharacterData* character = Characters();
    if (!character) {
        return 0;
    }
    if (m_listKind >= 1 && m_listKind <= 3) {
        const CharacterData::HeroIdList* list = character->GetHeroesOfType(static_cast<int>(m_listKind));
        return list && index < list->size() ? (*list)[index] : 0;
    }
    if (m_listKind == 4) {
        const CharacterData::HeroList& heroes = character->GetHeroes();
        return index < heroes.size() ? heroes[index].GetDbId() : 0;
    }
    return 0;
}

// Both fields must be set before RefreshAll: the arrows are drawn from the index, and the other
// parts find their hero through the id.
void HeroDetailController::StepTo(unsigned int index)
{
    m_listIndex = index;
    m_currentId = GetHeroIdAt(index);
    RefreshAll();
}

void HeroDetailController::OnTurnLeftClicked(ember::brightwork::BWUIEvent*)
{
    if (m_listCount != 0 && m_listIndex != 0) {
        StepTo(m_listIndex - 1);
    }
}

void HeroDetailController::OnTurnRightClicked(ember::brightwork::BWUIEvent*)
{
    // Of three heroes, indices 0 and 1 can step on and 2 cannot. Asking for at least two also
    // keeps m_listCount - 1 from wrapping when the list is empty.
    if (m_listCount >= 2 && m_listIndex < m_listCount - 1) {
        StepTo(m_listIndex + 1);
    }
}

// Each arrow is a button and a separate animated image, shown or hidden together. With a single
// hero the index is 0 and the count 1, so neither side shows.
void HeroDetailController::RefreshTurnArrows()
{
    if (!m_btnTurnLeft || !m_btnTurnRight || !m_imgTurnLeft || !m_imgTurnRight) {
        return;
    }
    const bool left = m_listCount != 0 && m_listIndex != 0;
    const bool right = m_listCount != 0 && m_listIndex < m_listCount - 1;
    m_btnTurnLeft->SetVisible(left);
    m_imgTurnLeft->SetVisible(left);
    m_btnTurnRight->SetVisible(right);
    m_imgTurnRight->SetVisible(right);
}

// Run once from _OnInit. The actions repeat endlessly and RunArrow stops none, so a second call
// would lay another movement over the first; RefreshTurnArrows changes visibility only.
void HeroDetailController::StartTurnArrowActions()
{
    if (!m_imgTurnLeft || !m_imgTurnRight) {
        return;
    }
    RunArrow(m_imgTurnLeft, -18.0f);
    RunArrow(m_imgTurnRight, 18.0f);
}

// Refills the whole window after a step to another hero or a reload notification. Both panels are
// hidden first and just the one whose toggle is pressed fades in again, so the player stays on the
// chosen tab.
void HeroDetailController::RefreshAll()
{
    SetVisible(m_windowMask, false);
    SetVisible(m_propMask, false);
    SetVisible(m_skillMask, false);
    RefreshTurnArrows();
    RefreshHeroCard();
    RefreshClassFrame();
    RefreshEquipSlots();
    RefreshLevelAndExp();
    RefreshSoulStones();
    BuildPropertyRows();
    if (m_skillTable) {
        m_skillTable->ReloadDataDelayed(false, 0.0f);
    }
    if (m_propertyTable) {
        m_propertyTable->ReloadDataDelayed(false, 0.0f);
    }
    SetVisible(m_windowMask, true);
    if (m_btnProperty && m_btnProperty->IsPressed()) {
        ShowPropertyPanel();
    } else if (m_btnUpSkill && m_btnUpSkill->IsPressed()) {
        ShowSkillPanel();
    }
    RefreshUpgradeTips();
}

void HeroDetailController::RefreshHeroCard()
{
    Hero* hero = GetCurrentHero();
    const HeroRow* row = hero ? hero->GetHeroConfig() : nullptr;
    if (!row) {
        return;
    }
    SetWidgetImage(m_typeIcon, Hero::TypeIconFile(row->type));
    SetLabelText(m_heroName, hero->GetDisplayName());
    if (m_lvNum) {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(hero->GetLevel()));
        m_lvNum->SetText(text);
    }
    if (Characters()) {
        if (m_heroBkg && m_heroAvatarFrame) {
            CharacterData::SetHeroCardPictures(hero->GetCfgId(), hero->GetClass(), m_heroBkg, m_heroAvatarFrame);
        }
        SetWidgetImage(m_heroAvatar, row->avatar);
    }
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    if (!heroes || !m_stars[0]) {
        return;
    }
    // The earned stars are centred as a row. With a parent 200 wide, stars 30 wide and 3 earned,
    // the row starts at (200 - 90) / 2 = 55; an anchor of 0.5 adds 15, so the stars sit at 70, 100
    // and 130.
    const float w = m_stars[0]->GetSize().width;
    BWUIWidget* parent = m_stars[0]->GetParentWidget();
    const float parentWidth = parent ? parent->GetSize().width : 0.0f;
    const unsigned int s = hero->GetStar();
    const unsigned int m = heroes->GetMaxStar(hero->GetCfgId());
    // Limited by the hero's highest star and by the five star widgets, whichever is smaller.
    for (unsigned int d = 0; d < m && d < 5; ++d) {
        BWUIImageView* star = m_stars[d];
        if (!star) {
            continue;
        }
        star->SetVisible(false);
        star->SetVisible(s >= d + 1);
        star->SetOffsetLeft((parentWidth - w * s) * 0.5f + w * d + w * star->getAnchorPoint().x);
    }
}

void HeroDetailController::RefreshClassFrame()
{
    if (!m_classLevelPanel) {
        return;
    }
    Hero* hero = GetCurrentHero();
    const HeroClassRow* record = hero && hero->GetHeroConfig() ? hero->GetClassConfig() : nullptr;
    char file[64];
    // Colour 2 and grade 1 give "comm_frame_hero_name_2_1.png"; without a class row the name ends
    // in "0_0".
    std::snprintf(file, sizeof(file), "comm_frame_hero_name_%d_%u.png", record ? record->colour : 0,
                  record ? record->grade : 0u);
    for (int look = 0; look < 3; ++look) {
        // Hands back the cap insets each look already has, so a new picture keeps the stretching
        // set in the layout.
        m_classLevelPanel->SetNineSprite(file, m_classLevelPanel->GetNineSpriteState().GetCapInsets(look), look);
    }
}

void HeroDetailController::RefreshLevelAndExp()
{
    Hero* hero = GetCurrentHero();
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    LanguageConfig* language = Language();
    if (!m_prop || !m_labelExp || !m_expBar || !hero || !levels) {
        return;
    }
    const unsigned int need = levels->GetHeroExp(hero->GetLevel());
    if (language) {
        // Shows the combat value from the server's record, not the power computed by
        // CalculatePower, so a recomputation alone does not change this label.
        m_prop->SetText(language->GetFormatString(20500086, hero->GetHeroRecord().combat).c_str());
        m_labelExp->SetText(language->GetFormatString(20500006, hero->GetExp(), need).c_str());
    }
    // 30 of 120 experience gives 25 percent. A need of 0 counts as a full bar, which also avoids
    // the division by zero, and the result is held between 0 and 100 below.
    const float percent = need == 0 ? 100.0f : static_cast<float>(hero->GetExp()) / static_cast<float>(need) * 100.0f;
    m_expBar->SetPercentage(percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent), true);
}

// Does not hide the skill panel; callers see to that first, or the two would overlap.
void HeroDetailController::ShowPropertyPanel()
{
    if (m_propMask) {
        m_propMask->runAction(ember::EMFadeInEx::create(0.2f));
        m_propMask->SetVisible(true);
    }
}

void HeroDetailController::ShowSkillPanel()
{
    if (m_skillMask) {
        m_skillMask->runAction(ember::EMFadeInEx::create(0.2f));
        m_skillMask->SetVisible(true);
    }
}

// Together with OnSkillToggled this makes the two toggles act as tabs: each handler hides the
// other panel, shows its own and releases the other button if it is still pressed.
void HeroDetailController::OnPropertyToggled(ember::brightwork::BWUIEvent*)
{
    if (m_skillMask) {
        m_skillMask->SetVisible(false);
    }
    if (m_propMask) {
        ShowPropertyPanel();
        if (m_btnUpSkill && m_btnUpSkill->IsPressed()) {
            m_btnUpSkill->SetPressed(false, true);
        }
    }
}

void HeroDetailController::OnSkillToggled(ember::brightwork::BWUIEvent*)
{
    if (m_propMask) {
        m_propMask->SetVisible(false);
    }
    if (m_skillMask) {
        ShowSkillPanel();
        if (m_btnProperty && m_btnProperty->IsPressed()) {
            m_btnProperty->SetPressed(false, true);
        }
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Opening the skill tab is what step 3 of guide 6 waits for. The guide then moves on with
    // dialog 69, or clears its layer if that was the last step.
    if (guide->GetGuideId() == 6 && guide->GetStepId() == 3) {
        if (guide->HasNextStep()) {
            guide->ShowDialog(69, 0, 2.0f);
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void HeroDetailController::OnViewClicked(ember::brightwork::BWUIEvent*)
{
    Hero* hero = GetCurrentHero();
    const HeroRow* row = hero ? hero->GetHeroConfig() : nullptr;
    if (row && !row->hero_se.empty()) {
        PlayEffect(row->hero_se.c_str(), false);
    }
}

// Closes first, then lets the newbie guide react. If guide 0 moves on from step 29, the method
// returns so that no other guide is triggered on top of it.
void HeroDetailController::OnCloseClicked(ember::brightwork::BWUIEvent*)
{
    Close(ember::brightwork::kBWEffectScale);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == 29) {
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->HideDialog();
            return;
        }
        guide->ClearGuideLayer();
    }
    // The order is a priority: the first guide whose trigger returns 1 ends the search, and guide
    // 7 is tried only when none of these did.
    for (int kind : { 4, 11, 10, 9, 8 }) {
        if (guide->TriggerGuide(kind) == 1) {
            return;
        }
    }
    guide->TriggerGuide(7);
}

void HeroDetailController::OnNotification(const char* name, ember::EMObject*)
{
    if (!name) {
        return;
    }
    // Attributes and power keep their old values until recomputed, so this comes before the
    // property rows are rebuilt from the hero. It runs for each notification, whatever its name.
    if (Hero* hero = GetCurrentHero()) {
        hero->CalculateAttributes();
        hero->CalculatePower();
    }
    BuildPropertyRows();
    if (m_propertyTable) {
        m_propertyTable->ReloadData(true);
    }
    auto is = [name](const char* other) { return !std::strcmp(name, other); };
    if (is("on_hero_wear_equip_success") || is("on_hero_equipment_prop_changed") || is("on_hero_equipment_changed") ||
        is("on_hero_equipment_num_changed")) {
        m_listIndex = FindHeroIndex();
        RefreshTurnArrows();
        RefreshEquipSlots();
        RefreshLevelAndExp();
        RefreshUpgradeTips();
    } else if (is("on_hero_class_changed") || is("on_hero_star_changed")) {
        const bool star = is("on_hero_star_changed");
        BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
        if (!base) {
            return;
        }
        const char* sound = base->GetString("DEFAULT_HERO_UPGRADE_EFFECT", "");
        if (sound && *sound) {
            PlayEffect(sound, false);
        }
        GameControllerManager* manager = GameControllerManager::GetInstance();
        // The upgrade popup is opened only if it is not already active, and its mode, 1 for a star
        // and 0 for a class, is set before Open.
        auto* popup = dynamic_cast<UpHeroClassController*>(manager->GetController("UpHeroClassWnd"));
        if (popup && !popup->IsActive()) {
            popup->SetMode(star ? 1 : 0);
            popup->Open(ember::brightwork::kBWEffectNone);
        }
        m_listIndex = FindHeroIndex();
        RefreshTurnArrows();
        RefreshHeroCard();
        RefreshClassFrame();
        if (star) {
            RefreshLevelAndExp();
            RefreshSoulStones();
            RefreshUpgradeTips();
        } else {
            RefreshEquipSlots();
            RefreshLevelAndExp();
            RefreshUpgradeTips();
            if (m_skillTable) {
                m_skillTable->ReloadData(false);
            }
        }
    } else if (is("on_hero_skill_level_up")) {
        OnSkillLevelUp();
        RefreshLevelAndExp();
        if (m_skillTable) {
            m_skillTable->ReloadData(false);
        }
    } else if (is("on_hero_skill_up") || is("on_need_reload_hero_detail")) {
        RefreshAll();
    } else if (is("on_money_changed")) {
        if (m_skillTable) {
            m_skillTable->ReloadDataDelayed(false, 0.0f);
        }
    } else if (is("on_notice_buy_skill_update")) {
        OnBuySkillPointInfo();
    }
}

// Serves both tables. A dequeued cell may still show another row's contents, so it is filled on
// each call.
BWUIWidget* HeroDetailController::GetCell(BWUITableView* table, int index)
{
    if (!table || (table != m_propertyTable && table != m_skillTable)) {
        return nullptr;
    }
    BWUIWidget* cell = table->DequeueCell(index);
    if (!cell) {
        return nullptr;
    }
    if (table == m_propertyTable) {
        FillPropertyCell(cell, index);
    } else {
        FillSkillCell(cell, index);
    }
    return cell;
}

int HeroDetailController::GetCellCount(BWUITableView* table)
{
    if (table && table == m_propertyTable) {
        return static_cast<int>(m_propertyRows.size());
    }
    if (table && table == m_skillTable) {
        // Matches the four skill columns, skill_1 to skill_4, of a hero row.
        return 4;
    }
    return 0;
}

float HeroDetailController::GetRowHeight(BWUITableView* table, int index)
{
    if (table && table == m_propertyTable) {
        // Property rows differ in height, so each carries its own; an index outside the current
        // rows gives 0.
        return index >= 0 && static_cast<size_t>(index) < m_propertyRows.size() ? m_propertyRows[index].height : 0.0f;
    }
    if (table && table == m_skillTable) {
        return table->GetVerticalHeight();
    }
    return 0.0f;
}

// Answers for the whole roster, not just the hero on screen. One learned skill that is below its
// cap and affordable is enough, and without skill points the search does not start.
bool HeroDetailController::AnySkillToRaise()
{
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    SkillConfig* skills = GameConfig::GetInstance()->GetConfig<SkillConfig>();
    if (!character || !actor || !skills || actor->GetSkillPoints() == 0) {
        return false;
    }
    for (Hero& hero : character->GetHeroes()) {
        const HeroRow* row = hero.GetHeroConfig();
        if (!row) {
            continue;
        }
        for (unsigned int skillId : { row->skill_1, row->skill_2, row->skill_3, row->skill_4 }) {
            // A skill id of 0 is an empty column. The nulls pass down the chain, so an unknown or
            // unlearned skill falls out at the test below.
            const SkillLevelRow* level = skillId ? skills->GetSkillLevels(skillId) : nullptr;
            const HeroSkillEntry* learned = level ? character->GetHeroSkill(hero.GetDbId(), skillId) : nullptr;
            if (learned && SkillBelowCap(hero.GetLevel(), level->sub_lv, learned->level) &&
                actor->GetSilver() >= SkillLevelUpCost(level->basc_silver, level->add_silver, learned->level)) {
                return true;
            }
        }
    }
    return false;
}
