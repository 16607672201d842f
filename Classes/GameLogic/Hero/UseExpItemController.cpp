/*
 * Spends the item selected in the backpack on heroes chosen from a grid of cards. The grid pulls
 * cells by list position, and each card's button carries its hero's database id, which the touch
 * handlers read back. A tap ends in OnHeroClicked and sends one request; a hold schedules a tick
 * that sends one request per interval until release, refusal or teardown. The result comes back as
 * the notification "on_exp_item_success", whose bundle names the hero and its levels before and
 * after, and RefreshHeroCell redraws the card from it. Since the list is sorted on opening and on
 * closing, each result looks its hero up by id again.
 */
#include "UseExpItemController.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMDirector.h"
#include "EMProgressTimer.h"
#include "EMProgressTo.h"
#include "EMScheduler.h"
#include "EMSequence.h"
#include "ExpController.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "HeroListController.h"
#include "LevelExpConfig.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kPanel = "UseExpItemWnd/UseExpItemFrame/Panel_UseExpItem/";

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

// Writes the figures beside the bar, for example "30 / 120"; a cell without the label is left
// alone.
void ExpAmount(BWUIWidget* cell, unsigned int exp, unsigned int need)
{
    if (BWUIRichLabel* amount = FindChildAs<BWUIRichLabel>(cell, "ExpAmount")) {
        // Two unsigned values of up to 10 digits, the 3 characters between them and the terminator
        // need 24 bytes at most.
        char text[32];
        std::snprintf(text, sizeof(text), "%u / %u", exp, need);
        amount->SetText(text);
    }
}

} // namespace

UseExpItemController::UseExpItemController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // Registered on construction, before any widget has been looked up, so OnNotification has to
    // check for itself that the window is open and the grid was found.
    AddObserver("on_exp_item_success");
}

UseExpItemController::~UseExpItemController()
{
    // Stopped both here and in _OnDestroy, so no repeat tick stays aimed at this object whichever
    // way it ends.
    StopRepeat();
}

void UseExpItemController::_FindWidgets()
{
    m_grid = FindWidgetAs<BWUIGridView>((std::string(kPanel) + "HeroGrid").c_str());
}

void UseExpItemController::_BindWidgetEvents()
{
    // The handlers are member functions, so the wedge needs its owner first. The cards' handlers
    // are added later, in GetCell.
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>((std::string(kPanel) + "BtnClose").c_str())) {
        m_wedge.AddEventHandler(close, EventType::Click, &UseExpItemController::OnCloseClicked);
    }
}

void UseExpItemController::_OnInit()
{
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void UseExpItemController::_OnOpened()
{
    // Sorting comes before the reload because GetCell takes each hero by its position in the list.
    CharacterData* character = Characters();
    if (character) {
        character->SortHeroes();
    }
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.0f);
    }
    if (BackPackMessageProcesser* backpack = MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>()) {
        backpack->SetReady(true);
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Guide step 68 points at the card of hero kGuideHeroId, or at the first card when the player
    // has no such hero. The position is taken from the list as just sorted, so this block must
    // stay after SortHeroes.
    if (guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == 68 && guide->IsStepPending()) {
        int index = 0;
        if (character) {
            const CharacterData::HeroList& heroes = character->GetHeroes();
            for (size_t i = 0; i < heroes.size(); ++i) {
                if (heroes[i].GetCfgId() == kGuideHeroId) {
                    index = static_cast<int>(i);
                    break;
                }
            }
        }
        // The target position is set and scrolled to before the step is shown. The pending mark is
        // cleared last, so the step isn't introduced again at the next opening.
        guide->SetStepControlIndex(0, 68, index);
        if (m_grid) {
            m_grid->ScrollToIndex(index, false);
        }
        guide->ShowCurrentStep();
        guide->ShowDialog(45, 0, 2.0f);
        guide->SetStepPending(0);
    }
}

void UseExpItemController::_OnClosed()
{
    GameController::_OnClosed();
    // RefreshHeroCell doesn't sort, so cards keep their places while items are being used; the new
    // values are sorted in here instead.
    if (CharacterData* character = Characters()) {
        character->SortHeroes();
    }
}

void UseExpItemController::_OnDestroy()
{
    StopRepeat();
    m_wedge.RemoveAllEventHandlers();
}

void UseExpItemController::OnNotification(const char* name, ember::EMObject* data)
{
    // A null payload or one of another type becomes null here and the notification is dropped.
    // RefreshHeroCell uses both the bundle and m_grid without checking them again.
    BWBundle* result = dynamic_cast<BWBundle*>(data);
    if (name && !std::strcmp(name, "on_exp_item_success") && IsOpened() && m_grid && result) {
        RefreshHeroCell(result);
    }
}

int UseExpItemController::GetCellCount(BWUIGridView* grid, int section)
{
    CharacterData* character = Characters();
    // There is one section with one cell per hero; another grid, another section or missing
    // character data gives an empty grid.
    return grid == m_grid && section == 0 && character ? static_cast<int>(character->GetHeroCount()) : 0;
}

BWUIWidget* UseExpItemController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                          int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    BWUIWidget* panel = FindChildAs<BWUIWidget>(cell, "HeroPanel");
    BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero");
    if (!panel || !button) {
        return cell;
    }
    button->SetUserIntA(index);
    // The click stands for a single use, the press and the two releases drive the hold. Lifting
    // the finger outside the card has to stop the hold as well, or requests would go on after the
    // touch has ended.
    m_wedge.AddEventHandler(button, EventType::Click, &UseExpItemController::OnHeroClicked);
    m_wedge.AddEventHandler(button, EventType::TouchBegan, &UseExpItemController::OnHeroPressed);
    m_wedge.AddEventHandler(button, EventType::TouchEndedInside, &UseExpItemController::OnHeroReleased);
    m_wedge.AddEventHandler(button, EventType::TouchEndedOutside, &UseExpItemController::OnHeroReleased);
    CharacterData* character = Characters();
    // An index beyond the hero list leaves the cell as it was dequeued instead of reading past the
    // end.
    if (character && index >= 0 && static_cast<size_t>(index) < character->GetHeroCount()) {
        FillHeroCell(character->GetHeroes()[static_cast<size_t>(index)], cell);
    }
    return cell;
}

void UseExpItemController::FillHeroCell(const Hero& hero, BWUIWidget* cell)
{
    const HeroRow* row = hero.GetHeroConfig();
    if (!Characters() || !row) {
        return;
    }
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero")) {
        // OnHeroClicked and OnHeroPressed take the hero from this value. The id passes through a
        // signed integer of the same width and is cast back there, so no bits are lost.
        button->SetUserInt64B(static_cast<int64_t>(hero.GetDbId()));
    }
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "AvatarBg");
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "ClassLevelPanel");
    if (background && frame) {
        CharacterData::SetHeroCardPictures(hero.GetCfgId(), hero.GetClass(), background, frame);
    }
    if (BWUIImageView* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar")) {
        SetWidgetImage(avatar, hero.GetAvatar());
        avatar->ApplyNormalShader();
    }
    SetWidgetImage(FindChildAs<BWUIImageView>(cell, "TypeIcon"), Hero::TypeIconFile(row->type));
    if (BWUIRichLabel* name = FindChildAs<BWUIRichLabel>(cell, "HeroName")) {
        name->SetText(hero.GetDisplayName().c_str());
    }
    if (BWUIWidget* info = FindChildAs<BWUIWidget>(cell, "InfoPanel")) {
        info->SetOffsetTop(15.0f);
    }
    if (BWUIWidget* lv = FindChildAs<BWUIWidget>(cell, "Lv")) {
        lv->SetVisible(true);
    }
    if (BWUIRichLabel* level = FindChildAs<BWUIRichLabel>(cell, "LvNum")) {
        level->SetText(std::to_string(static_cast<int>(hero.GetLevel())).c_str());
    }
    ShowHeroStars(hero.GetCfgId(), hero.GetStar(), cell);
    ShowHeroExp(hero, cell, true);
}

void UseExpItemController::ShowHeroStars(unsigned int cfgId, unsigned int star, BWUIWidget* cell)
{
    // The roster's star row: the same hiding, centring and background.
    HeroListController::ShowCardStars(cell, cfgId, star, false, true);
}

// With setBar false only the figures change and the bar keeps its old percentage, which
// AnimateHeroExp needs as its starting point. The experience is set against the need of the hero's
// present level.
void UseExpItemController::ShowHeroExp(const Hero& hero, BWUIWidget* cell, bool setBar)
{
    BWUIProgressView* bar = FindChildAs<BWUIProgressView>(cell, "ExpBar");
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    if (!bar || !levels) {
        return;
    }
    const unsigned int exp = hero.GetHeroRecord().exp;
    const unsigned int need = levels->GetHeroExp(hero.GetLevel());
    if (setBar) {
        bar->SetPercentage(ExpShare(exp, need), true);
    }
    ExpAmount(cell, exp, need);
}

// Returns 0 both for the first hero and for an id that isn't in the list, so a caller must compare
// the id at that position before trusting the match.
int UseExpItemController::FindHeroIndex(uint64_t heroId) const
{
    CharacterData* character = Characters();
    if (!character) {
        return 0;
    }
    const CharacterData::HeroList& heroes = character->GetHeroes();
    for (size_t i = 0; i < heroes.size(); ++i) {
        if (heroes[i].GetDbId() == heroId) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void UseExpItemController::RefreshHeroCell(BWBundle* result)
{
    const unsigned int levelBefore = result->GetUInt32("lv_before");
    const unsigned int levelNow = result->GetUInt32("lv_now");
    const uint64_t heroId = result->GetUInt64("hero_dbid");
    CharacterData* character = Characters();
    // An empty list must stop here: FindHeroIndex would still answer 0, and the reference taken
    // below needs an element at that position.
    if (!character || character->GetHeroCount() == 0) {
        return;
    }
    const int index = FindHeroIndex(heroId);
    BWUIWidget* cell = m_grid->CellAtIndex(index);
    const Hero& hero = character->GetHeroes()[static_cast<size_t>(index)];
    // A hero scrolled out of view has no cell: it shows its new values when next filled.
    if (!cell || !hero.GetHeroConfig() || hero.GetDbId() != heroId) {
        return;
    }
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero")) {
        button->SetUserInt64B(static_cast<int64_t>(hero.GetDbId()));
    }
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "AvatarBg");
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "ClassLevelPanel");
    if (background && frame) {
        CharacterData::SetHeroCardPictures(hero.GetCfgId(), hero.GetClass(), background, frame);
    }
    if (BWUIRichLabel* level = FindChildAs<BWUIRichLabel>(cell, "LvNum")) {
        level->SetText(std::to_string(static_cast<int>(hero.GetLevel())).c_str());
    }
    ShowHeroStars(hero.GetCfgId(), hero.GetStar(), cell);
    // The figures are updated at once, while the bar is left for AnimateHeroExp to move from where
    // it stands.
    ShowHeroExp(hero, cell, false);
    ShowLevelUpText(index, levelBefore, levelNow);
    AnimateHeroExp(hero, index, levelBefore, levelNow);
}

void UseExpItemController::ShowLevelUpText(int index, unsigned int levelBefore, unsigned int levelNow)
{
    BWUIWidget* cell = m_grid ? m_grid->CellAtIndex(index) : nullptr;
    // The sound and the floating text belong to a level gain only; a plain gain in experience ends
    // here and shows just in the bar.
    if (!cell || levelNow <= levelBefore) {
        return;
    }
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    PlayEffect(base ? base->GetString("DEFAULT_HERO_UPGRADE_EFFECT", "") : "", false);
    BWUIWidget* frame = FindWidgetAs<BWUIWidget>("UseExpItemWnd/UseExpItemFrame");
    // The corner is worked out relative to the frame, the same widget that is handed to the
    // floating text. For a cell 120 high the text is placed at the corner's y plus 30 and is given
    // 60 as its third value.
    const ember::EMCoord at = WidgetCornerIn(cell, frame);
    const float height = cell->GetSize().height;
    FloatLevelUpText(frame, ember::EMCoord(at.x, at.y + 0.25f * height), 0.5f * height, true);
}

void UseExpItemController::AnimateHeroExp(const Hero& hero, int index, unsigned int levelBefore, unsigned int levelNow)
{
    BWUIWidget* cell = m_grid ? m_grid->CellAtIndex(index) : nullptr;
    BWUIProgressView* bar = FindChildAs<BWUIProgressView>(cell, "ExpBar");
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    if (!bar || !levels || !bar->GetProgressTimer()) {
        return;
    }
    const unsigned int exp = hero.GetHeroRecord().exp;
    const unsigned int need = levels->GetHeroExp(hero.GetLevel());
    ember::EMProgressTimer* timer = bar->GetProgressTimer();
    // During a hold a new result may arrive while the last animation still runs; two progress
    // actions on one timer would pull the bar in different directions.
    timer->stopAllActions();
    const float target = ExpShare(exp, need);
    const float current = bar->GetPercentage();
    // A gain within the level runs straight to the target in 0.1 s. A level gain, or a target
    // below the present value, fills the bar first: from 80 at one level to 20 at the next it goes
    // to 100 in 0.05 s and then to 20 in another 0.05 s. Several levels gained at once still show
    // a single fill.
    if (levelNow <= levelBefore && target >= current) {
        timer->runAction(ember::EMProgressTo::create(0.1f, target));
    } else {
        timer->runAction(ember::EMSequence::createPair(ember::EMProgressTo::create(0.05f, 100.0f),
                                                        ember::EMProgressTo::create(0.05f, target)));
    }
    ExpAmount(cell, exp, need);
}

// Missing backpack data and a missing entry count as no item. The item is checked before the level
// cap, so when both would refuse, the player sees kNoItemText.
uint32_t UseExpItemController::Refusal(uint64_t heroId) const
{
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    const BackPackItem* entry = backpack ? backpack->GetItem(backpack->GetSelectedItem()) : nullptr;
    if (!entry || entry->count == 0) {
        return kNoItemText;
    }
    CharacterData* character = Characters();
    if (character && character->IsHeroLevelCapped(heroId)) {
        return kCappedText;
    }
    return 0;
}

// Sends a use of exactly one piece of the selected item. False means that the backpack data or the
// processer is missing, or that the processer turned the request down.
bool UseExpItemController::Request(uint64_t heroId)
{
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    BackPackMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>();
    return backpack && processer && processer->RequestUseExpItem(heroId, 1, backpack->GetSelectedItem());
}

void UseExpItemController::OnHeroClicked(ember::brightwork::BWUIEvent* event)
{
    // Lifting the finger on the card after a hold also produces a click, which must not spend one
    // more item. A hold of 0.7 s sends two requests, at about 0.3 and 0.6 s, and its click is
    // swallowed here. A press shorter than the interval never sets the flag and counts as a tap.
    if (m_repeating) {
        m_repeating = 0;
        return;
    }
    BWUIWidget* button = event ? event->GetSender() : nullptr;
    if (!button || !DynamicData::GetInstance()->GetData<BackPackData>() || !Characters()) {
        return;
    }
    const uint64_t heroId = static_cast<uint64_t>(button->GetUserInt64B());
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    const BackPackItem* entry = backpack->GetItem(backpack->GetSelectedItem());
    if (!entry || entry->count == 0) {
        ShowToastById(kNoItemText);
        return;
    }
    if (heroId == 0) {
        return;
    }
    if (Characters()->IsHeroLevelCapped(heroId)) {
        ShowToastById(kCappedText);
        return;
    }
    Request(heroId);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // The tap itself completes guide step 68, not the result that comes later. When no step
    // follows, the guide layer is cleared instead.
    if (guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == 68) {
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->HideDialog();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void UseExpItemController::OnHeroPressed(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* button = event ? event->GetSender() : nullptr;
    if (!button) {
        return;
    }
    // Keeping the id rather than the button ties the hold to one hero, even if the grid reuses the
    // cell for another while the finger is down.
    m_pressedHero = static_cast<uint64_t>(button->GetUserInt64B());
    ember::EMDirector::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(UseExpItemController::OnRepeatTick), this, kRepeatInterval, false);
}

void UseExpItemController::OnHeroReleased(ember::brightwork::BWUIEvent*)
{
    // A tick that still comes through after the release finds 0 and does nothing.
    m_pressedHero = 0;
    StopRepeat();
}

void UseExpItemController::StopRepeat()
{
    // The destructor comes this way too, when the director may already be gone, hence the null
    // check.
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleSelector(schedule_selector(UseExpItemController::OnRepeatTick), this);
    }
}

void UseExpItemController::OnRepeatTick(float)
{
    if (m_pressedHero == 0) {
        return;
    }
    // Set before the refusal check, so that a hold ended by a toast doesn't bring up the same
    // toast again through the click that follows the release.
    m_repeating = 1;
    // Asked on every tick and not just at the press, since the uses before it may have emptied the
    // item or brought the hero to its cap.
    const uint32_t refusal = Refusal(m_pressedHero);
    if (refusal != 0) {
        ShowToastById(refusal);
        // Without the stop the toast would come back every 0.3 s for as long as the finger stays
        // down.
        StopRepeat();
        return;
    }
    Request(m_pressedHero);
}

void UseExpItemController::OnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("UseExpItemWnd", ember::brightwork::kBWEffectScale);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Closing the window is what completes guide step 69; dialog 46 goes with the step after it.
    if (guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == 69) {
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->ShowDialog(46, 0, 2.0f);
        } else {
            guide->HideDialog();
            guide->ClearGuideLayer();
        }
    }
}
