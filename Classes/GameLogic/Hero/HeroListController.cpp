/*
 * Fills a two-section grid of hero cards and acts on the taps they receive. The grid pulls its
 * content: GetCellCount and GetCell read the CharacterData lists under the current stand filter,
 * and FillCell turns a position into an owned or an unowned card. A filled card leaves a bundle
 * with an id on its button; OnHeroTapped reads it back and either opens the detail window or goes
 * through ChooseRecruit and a confirmation box to OnRecruitConfirmed, which sends the request.
 * Widgets have to be found before _OnInit, which hooks the grid to this data source. The newbie
 * guide is moved along on the same paths, matched by guide id and step id.
 */
#include "HeroListController.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCallFunc.h"
#include "EMCommon.h"
#include "EMFadeToEx.h"
#include "EMSequence.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageBoxController.h"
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

const char* const kWindowName = "HeroListWnd";
const char* const kMaskPath = "HeroListWnd/HeroListFrame/Panel_Window_Mask/";
// Needs as many names as m_lotteryParts has slots, eight, because _FindWidgets sizes its loop by
// this table and writes one slot per name.
const char* const kLotteryParts[] = { "PanelLotteryHeroLightingBg", "PanelLotteryHeroStarBg1", "PanelLotteryHeroStarBg2",
                                      "PanelLotteryHeroStarBg3", "PanelLotteryHeroStarBg4", "PanelLotteryHeroSurface",
                                      "RichLabelLotteryHeroName", "RichLabelLotteryHeroChange" };
// Serves twice: the constructor subscribes to each name and OnNotification reloads the grid for
// each, so a further reload trigger needs nothing but a new entry here.
const char* const kReloadNotifications[] = { "on_hero_class_changed", "on_hero_star_changed", "on_hero_skill_level_up",
                                             "on_hero_num_changed", "on_hero_detail_controller_closed",
                                             "on_hero_equipment_prop_changed" };
// The card's info line sits lower for a hero the player does not own (no level line).
constexpr float kOwnedInfoTop = 15.0f;
constexpr float kUnownedInfoTop = 30.0f;

template <class T>
T* Mask(const char* tail)
{
    // The joined path is a temporary that lives until the end of this statement, long enough for
    // the lookup but not to be kept.
    return FindWidgetAs<T>((std::string(kMaskPath) + tail).c_str());
}

// Fetched anew at each use instead of being cached in a member; the result can be null, so callers
// test it first.
CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

HeroConfig* Heroes()
{
    return GameConfig::GetInstance()->GetConfig<HeroConfig>();
}

// On the last step there is nothing to move to, so the guide layer is cleared instead of staying
// over the windows.
void Advance(NewbieGuideManager* guide)
{
    if (guide->HasNextStep()) {
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
    }
}

// Compares the state at the moment of the call. After a step has been advanced the same question
// can get another answer, so callers that handle several steps chain the tests with else.
bool GuideIs(int guideId, int step)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    return guide->IsGuideActive() && guide->GetGuideId() == guideId && guide->GetStepId() == step;
}

} // namespace

HeroListController::HeroListController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    for (const char* name : kReloadNotifications) {
        AddObserver(name);
    }
    AddObserver("on_hero_echo");
}

// Members whose widget is not found stay null, which is why the later users of m_grid and
// m_lotteryPanel test them before each use.
void HeroListController::_FindWidgets()
{
    m_grid = Mask<BWUIGridView>("HeroGrid");
    m_lotteryPanel = Mask<BWUIWidget>("PanelLotteryHero");
    for (size_t i = 0; i < sizeof(kLotteryParts) / sizeof(kLotteryParts[0]); ++i) {
        m_lotteryParts[i] = Mask<BWUIWidget>((std::string("PanelLotteryHero/") + kLotteryParts[i]).c_str());
    }
}

void HeroListController::_BindWidgetEvents()
{
    // The handlers are pointers to member functions and need an object to be called on, so the
    // owner is set before the first handler is added.
    m_wedge.SetOwner(this);
    struct Binding
    {
        BWUIWidget* widget;
        int event;
        void (HeroListController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { FindWidgetAs<BWUIWidget>("HeroListWnd/HeroListFrame/BtnClose"), EventType::Click, &HeroListController::OnClose },
        { Mask<BWUIWidget>("BtnHeroA"), EventType::Selected, &HeroListController::OnFilterAll },
        { Mask<BWUIWidget>("BtnHeroF"), EventType::Selected, &HeroListController::OnFilterFront },
        { Mask<BWUIWidget>("BtnHeroM"), EventType::Selected, &HeroListController::OnFilterMiddle },
        { Mask<BWUIWidget>("BtnHeroB"), EventType::Selected, &HeroListController::OnFilterBack },
        { Mask<BWUIWidget>("Btn_Recruit"), EventType::Click, &HeroListController::OnRecruitButton },
        { Mask<BWUIWidget>("PanelLotteryHero/BtnLotteryHeroMask"), EventType::Click, &HeroListController::OnLotteryMask },
    };
    for (const Binding& b : bindings) {
        // A layout without one of these widgets loses that one binding and keeps the others.
        if (b.widget) {
            m_wedge.AddEventHandler(b.widget, b.event, b.handler);
        }
    }
}

void HeroListController::_OnInit()
{
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
    PostNotification("on_character_property_changed", nullptr);
}

// Runs ahead of the reload in OnOpened, so the counts and cards the grid then asks for come from
// refreshed lists.
void HeroListController::OnOpenBegin()
{
    if (CharacterData* character = Characters()) {
        character->RefreshHeroLists();
    }
}

// The reload is requested before the guide is looked at, since GuideOnOpened may scroll the grid
// to a cell and point at it.
void HeroListController::OnOpened()
{
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.0f);
    }
    GuideOnOpened();
}

void HeroListController::OnClosed()
{
    PostNotification("on_character_property_changed", nullptr);
}

void HeroListController::_OnDestroy()
{
    // Drops the fixed bindings of _BindWidgetEvents together with those GetCell added for the card
    // buttons; they call into this object and must not outlive it.
    m_wedge.RemoveAllEventHandlers();
}

void HeroListController::OnNotification(const char* name, ember::EMObject*)
{
    if (!name || !m_grid) {
        return;
    }
    for (const char* reload : kReloadNotifications) {
        // Compares the text, not the pointer, because the sender may hold its own copy of the
        // name.
        if (!std::strcmp(name, reload)) {
            m_grid->ReloadData(true);
            return;
        }
    }
}

// Tells how many cells at the start of section 0 belong to heroes not yet owned. It is therefore
// also the offset from a position among the owned heroes to a grid cell, which GuideOnOpened
// relies on. Filter 4 takes the whole list, any other value the list of that type.
int HeroListController::RecruitableCount() const
{
    CharacterData* character = Characters();
    if (!character) {
        return 0;
    }
    const int s = static_cast<int>(m_standFilter);
    return static_cast<int>(m_standFilter == 4 ? character->GetRecruitableHeroCount()
                                               : character->GetRecruitableHeroCountOfType(s));
}

// Has to agree with the way FillCell splits the sections. With 2 recruitable and 5 owned heroes
// under the filter, section 0 has 7 cells; the locked heroes alone make up section 1. The title
// line is not counted here.
int HeroListController::GetCellCount(BWUIGridView* grid, int section)
{
    CharacterData* character = Characters();
    if (grid != m_grid || !character) {
        return 0;
    }
    const int s = static_cast<int>(m_standFilter);
    const bool all = m_standFilter == 4;
    if (section == 0) {
        return RecruitableCount() + static_cast<int>(all ? character->GetHeroCount() : character->GetHeroCountOfType(s));
    }
    if (section == 1) {
        return static_cast<int>(all ? character->GetLockedHeroCount() : character->GetLockedHeroCountOfType(s));
    }
    return 0;
}

BWUIWidget* HeroListController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                        int indexInSection, bool isTitle)
{
    if (!grid || grid != m_grid) {
        return nullptr;
    }
    // A dequeued cell may have shown something else before, so what one kind of cell switches on,
    // the other kind has to switch off: panels, shaders, the level line and the progress bar.
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (!cell) {
        return nullptr;
    }
    BWUIWidget* heroPanel = FindChildAs<BWUIWidget>(cell, "HeroPanel");
    BWUIWidget* titlePanel = FindChildAs<BWUIWidget>(cell, "ListTitlePanel");
    // A cell that lacks either panel is handed back untouched, as there is nothing to switch
    // between.
    if (!heroPanel || !titlePanel) {
        return cell;
    }
    // Title and card share one cell layout; a title needs no hero data and returns before the
    // button is bound or any list is read.
    if (isTitle) {
        heroPanel->SetVisible(false);
        titlePanel->SetVisible(true);
        return cell;
    }
    heroPanel->SetVisible(true);
    titlePanel->SetVisible(false);
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero")) {
        m_wedge.AddEventHandler(button, EventType::Click, &HeroListController::OnHeroTapped);
    }
    FillCell(cell, section, indexInSection);
    return cell;
}

// Maps a position in a section to a hero. Section 0 holds the recruitable heroes first and the
// owned ones after them: with 2 recruitable, positions 0 and 1 are unowned cards and position 2 is
// owned hero 0. A position past the end of its list leaves the cell as it was.
void HeroListController::FillCell(BWUIWidget* cell, int section, int i)
{
    CharacterData* character = Characters();
    // A negative index has to be turned away before the cast to size_t below, where it would
    // become a huge position.
    if (!character || i < 0) {
        return;
    }
    const bool all = m_standFilter == 4;
    const int s = static_cast<int>(m_standFilter);
    const size_t at = static_cast<size_t>(i);
    if (section == 1) {
        // The full list is a reference and always there, while the list of a type comes as a
        // pointer that may be null, hence the common pointer and its test.
        const CharacterData::ConfigIdList* locked = all ? &character->GetLockedHeroes() : character->GetLockedHeroesOfType(s);
        if (locked && at < locked->size()) {
            FillUnownedCard(cell, (*locked)[at]);
        }
        return;
    }
    const CharacterData::ConfigIdList* recruitable =
        all ? &character->GetRecruitableHeroes() : character->GetRecruitableHeroesOfType(s);
    const size_t recruitCount = recruitable ? recruitable->size() : 0;
    if (at < recruitCount) {
        FillUnownedCard(cell, (*recruitable)[at]);
        return;
    }
    // Cannot wrap below zero, because positions under recruitCount have already returned.
    const size_t owned = at - recruitCount;
    // Without a filter the hero objects are read directly by position. A filtered list holds ids,
    // so each one needs a lookup that can come back empty.
    if (all) {
        if (owned < character->GetHeroes().size()) {
            FillOwnedCard(cell, character->GetHeroes()[owned]);
        }
        return;
    }
    const CharacterData::HeroIdList* ids = character->GetHeroesOfType(s);
    if (ids && owned < ids->size()) {
        if (const Hero* hero = character->GetHero((*ids)[owned])) {
            FillOwnedCard(cell, *hero);
        }
    }
}

// Undoes, step by step, what FillUnownedCard may have left on a reused cell: the bar, the grey
// shaders, the hidden equipment and level, and the lower info line.
void HeroListController::FillOwnedCard(BWUIWidget* cell, const Hero& hero)
{
    // Hides the parent rather than the bar itself, so whatever else sits in that parent disappears
    // with it.
    if (BWUIProgressView* bar = FindChildAs<BWUIProgressView>(cell, "ProgressBar")) {
        if (BWUIWidget* parent = bar->GetParentWidget()) {
            parent->SetVisible(false);
        }
    }
    const HeroRow* row = hero.GetHeroConfig();
    if (!row) {
        return;
    }
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero")) {
        BWBundle* bundle = BWBundle::Create();
        // A non-zero hero_db_id marks the card as owned for OnHeroTapped. The new bundle replaces
        // the one from the cell's previous hero, so a tap cannot reach that hero.
        bundle->PutUInt64("hero_db_id", hero.GetDbId());
        button->SetUserObject(bundle);
    }
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "AvatarBg");
    BWUIWidget* classPanel = FindChildAs<BWUIWidget>(cell, "ClassLevelPanel");
    SetWidgetGray(background, false);
    SetWidgetGray(classPanel, false);
    CharacterData::SetHeroCardPictures(hero.GetCfgId(), hero.GetClass(), background, classPanel);
    if (BWUIImageView* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar")) {
        SetWidgetImage(avatar, row->avatar);
        avatar->ApplyNormalShader();
    }
    SetWidgetImage(FindChildAs<BWUIImageView>(cell, "TypeIcon"), Hero::TypeIconFile(row->type));
    if (BWUIWidget* equips = FindChildAs<BWUIWidget>(cell, "EquipPanel")) {
        equips->SetVisible(true);
    }
    if (BWUIRichLabel* name = FindChildAs<BWUIRichLabel>(cell, "HeroName")) {
        name->SetText(hero.GetDisplayName().c_str());
    }
    if (BWUIWidget* info = FindChildAs<BWUIWidget>(cell, "InfoPanel")) {
        info->SetOffsetTop(kOwnedInfoTop);
    }
    if (BWUIWidget* lv = FindChildAs<BWUIWidget>(cell, "Lv")) {
        lv->SetVisible(true);
    }
    if (BWUIRichLabel* level = FindChildAs<BWUIRichLabel>(cell, "LvNum")) {
        char text[16];
        // Sixteen bytes hold any int: a sign, ten digits and the terminator take twelve.
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(hero.GetLevel()));
        level->SetText(text);
    }
    ShowCardStars(cell, hero.GetCfgId(), hero.GetStar(), true, true);
    SetClassFrame(classPanel, &hero);
    FillEquipIcons(cell, hero);
}

// Draws a recruitable or locked hero as it would be when recruited, with the star level
// allow_recruit. All config rows are looked up first, so a hero with a missing row changes nothing
// on the cell.
void HeroListController::FillUnownedCard(BWUIWidget* cell, unsigned int heroId)
{
    HeroConfig* heroes = Heroes();
    const HeroRow* row = heroes ? heroes->GetHero(heroId) : nullptr;
    const HeroStarRow* star = row ? heroes->GetHeroStar(heroId, row->allow_recruit) : nullptr;
    if (!star) {
        return;
    }
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero")) {
        BWBundle* bundle = BWBundle::Create();
        // Leaves out hero_db_id; OnHeroTapped treats a zero there as a hero not owned and goes on
        // with this config id.
        bundle->PutUInt32("hero_config_id", heroId);
        button->SetUserObject(bundle);
    }
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "AvatarBg");
    BWUIWidget* classPanel = FindChildAs<BWUIWidget>(cell, "ClassLevelPanel");
    // An unowned hero has no class of its own, so class 1 supplies the pictures; the grey is
    // applied after they are set.
    CharacterData::SetHeroCardPictures(heroId, 1, background, classPanel);
    SetWidgetGray(background, true);
    SetWidgetGray(classPanel, true);
    if (BWUIImageView* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar")) {
        SetWidgetImage(avatar, row->avatar);
        avatar->ApplyGrayShader();
    }
    SetWidgetImage(FindChildAs<BWUIImageView>(cell, "TypeIcon"), Hero::TypeIconFile(row->type));
    if (BWUIWidget* equips = FindChildAs<BWUIWidget>(cell, "EquipPanel")) {
        equips->SetVisible(false);
    }
    if (BWUIRichLabel* name = FindChildAs<BWUIRichLabel>(cell, "HeroName")) {
        name->SetText(row->name.c_str());
    }
    if (BWUIWidget* info = FindChildAs<BWUIWidget>(cell, "InfoPanel")) {
        info->SetOffsetTop(kUnownedInfoTop);
    }
    if (BWUIWidget* lv = FindChildAs<BWUIWidget>(cell, "Lv")) {
        lv->SetVisible(false);
    }
    ShowCardStars(cell, heroId, row->allow_recruit, true, true);
    SetClassFrame(classPanel, nullptr);

    if (BWUIProgressView* bar = FindChildAs<BWUIProgressView>(cell, "ProgressBar")) {
        if (BWUIWidget* parent = bar->GetParentWidget()) {
            parent->SetVisible(true);
        }
        BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
        // Without backpack data the player counts as having none of the item, and the card still
        // shows the amount needed.
        const unsigned int have = backpack ? backpack->GetItemCount(star->next_star_req_item_id) : 0;
        const unsigned int need = heroes->GetStarItemTotal(heroId, star->star);
        if (BWUIRichLabel* amount = FindChildAs<BWUIRichLabel>(cell, "StornAmount")) {
            std::string text;
            // Shows progress such as "12 / 30" while items are short, and the ready text from
            // exactly 30 on. Two unsigned numbers with the separator need at most 24 bytes of the
            // 32.
            if (have < need) {
                char line[32];
                std::snprintf(line, sizeof(line), "%u / %u", have, need);
                text = line;
            } else if (LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>()) {
                text = language->GetFormatString(kStonesReadyText);
            }
            amount->SetText(text.c_str());
        }
        // A need of 0 is met: a full bar.
        const float percent = need == 0 ? 100.0f : static_cast<float>(static_cast<double>(have) / need * 100.0);
        // The count is converted to double before the division, so 12 of 30 gives 40 and not the 0
        // of an integer division.
        bar->SetPercentage(percent, true);
    }
    const unsigned int maxStar = heroes->GetMaxStar(heroId);
    // Has to follow ShowCardStars, which was asked to un-grey the stars it shows; run earlier,
    // this grey would be lost again. It stops at the first missing star image, as that method
    // does.
    for (unsigned int i = 0; i < maxStar; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "Star%u", i);
        BWUIWidget* image = FindChildAs<BWUIWidget>(cell, name);
        if (!image) {
            break;
        }
        image->ApplyGrayShader();
    }
}

void HeroListController::ShowCardStars(BWUIWidget* cell, unsigned int cfgId, unsigned int n, bool unGrey,
                                       bool showBackground)
{
    if (!cell) {
        return;
    }
    BWUIImageView* background = FindChildAs<BWUIImageView>(cell, "HeroStarBkg");
    if (background) {
        // Hidden up front so that the early return for no stars leaves no bare background behind.
        background->SetVisible(false);
    }
    HeroConfig* heroes = Heroes();
    const unsigned int maxStar = heroes ? heroes->GetMaxStar(cfgId) : 0;
    std::vector<BWUIImageView*> stars;
    // Collects the star images in order and hides them, so a card that showed five stars before
    // does not keep the last two when it now shows three. The name buffer fits "Star" with ten
    // digits and the terminator, 15 bytes.
    for (unsigned int i = 0; i < maxStar; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "Star%u", i);
        BWUIImageView* star = FindChildAs<BWUIImageView>(cell, name);
        if (!star) {
            break;
        }
        star->SetVisible(false);
        stars.push_back(star);
    }
    if (stars.empty() || n == 0) {
        return;
    }
    BWUIWidget* parent = stars[0]->GetParentWidget();
    const float w = stars[0]->GetSize().width;
    const float parentWidth = parent ? parent->GetSize().width : 0.0f;
    // Limits the loop to the images really found, so a star count above them does not index past
    // the vector.
    const size_t shown = n < stars.size() ? n : stars.size();
    for (size_t i = 0; i < shown; ++i) {
        BWUIImageView* star = stars[i];
        // Centres the row, then shifts by the anchor, as the offset places the anchor point and
        // not the left edge. With stars 20 wide, a parent of 100, n of 3 and an anchor at 0.5, the
        // free margin is 20, and the offsets are 30, 50 and 70.
        star->SetOffsetLeft(w * star->getAnchorPoint().x + (parentWidth - w * n) / 2 + w * i);
        if (unGrey) {
            star->ApplyNormalShader();
        }
        star->SetVisible(true);
    }
    if (background && showBackground) {
        background->SetVisible(true);
    }
}

// Colour 2 and grade 1 give "comm_frame_hero_2_1.png". FillUnownedCard passes a null hero and so
// gets "comm_frame_hero_0_0.png". Each look's insets are read from the panel and passed back,
// since setting the picture also takes insets.
void HeroListController::SetClassFrame(BWUIWidget* panel, const Hero* hero)
{
    if (!panel) {
        return;
    }
    const HeroClassRow* record = hero ? hero->GetClassConfig() : nullptr;
    const int colour = record ? record->colour : 0;
    const unsigned int grade = record ? record->grade : 0;
    char file[64];
    std::snprintf(file, sizeof(file), "comm_frame_hero_%d_%u.png", colour, grade);
    for (int look = 0; look < 3; ++look) {
        panel->SetNineSprite(file, panel->GetNineSpriteState().GetCapInsets(look), look);
    }
}

// Shows for each of six slots whether the hero wears the piece its class asks for, and if not,
// whether the player could supply it. Slot p, counted from 0, goes with item p + 1 of the class
// record, so the order of the array below matters.
void HeroListController::FillEquipIcons(BWUIWidget* cell, const Hero& hero)
{
    const HeroClassRow* record = hero.GetClassConfig();
    CharacterData* character = Characters();
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    if (!record || !character || !goods) {
        return;
    }
    const unsigned int items[6] = { record->item_1, record->item_2, record->item_3,
                                    record->item_4, record->item_5, record->item_6 };
    for (unsigned int p = 0; p < 6; ++p) {
        char name[16];
        std::snprintf(name, sizeof(name), "EquipIcon%u", p);
        BWUIImageView* icon = FindChildAs<BWUIImageView>(cell, name);
        // Reuses the buffer once the first lookup is done. "StateIcon" with one digit fits; the
        // slot number stays below 6.
        std::snprintf(name, sizeof(name), "StateIcon%u", p);
        BWUIImageView* state = FindChildAs<BWUIImageView>(cell, name);
        if (!icon || !state) {
            continue;
        }
        // Both pictures are hidden before any test, so each early continue leaves an empty slot
        // instead of the previous hero's picture.
        icon->SetVisible(false);
        state->SetVisible(false);
        const GoodsRow* item = goods->GetGoods(items[p]);
        if (!item) {
            continue;
        }
        BWUIWidget* parent = icon->GetParentWidget();
        const HeroEquipEntry* worn = character->GetHeroEquip(hero.GetDbId(), p);
        // A piece in the slot counts as worn when it is the one the current class asks for; any
        // other piece is handled like an empty slot.
        if (worn && worn->goodsId == items[p]) {
            if (parent) {
                parent->SetRenderType(ember::brightwork::kBWRenderNone);
            }
            if (const GoodsRow* wornGoods = goods->GetGoods(worn->goodsId)) {
                SetWidgetImage(icon, wornGoods->tex);
                icon->SetVisible(true);
            }
            continue;
        }
        if (parent) {
            // Reverses the render type that a worn piece sets on the same parent, which a reused
            // cell may still carry.
            parent->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        }
        const char* picture = nullptr;
        if (backpack && backpack->GetItemCount(items[p]) > 0) {
            // A piece in the backpack is checked against the hero's level: with a limit of 20,
            // level 19 gets "hd_equip_i.png" and level 20 gets "hd_equip_a.png". A piece that can
            // be composed gets the latter without a level check, and with neither the state icon
            // stays hidden.
            picture = hero.GetLevel() < item->lvLimit ? "hd_equip_i.png" : "hd_equip_a.png";
        } else if (backpack && backpack->CanCompose(items[p], 1)) {
            picture = "hd_equip_a.png";
        }
        if (picture) {
            SetWidgetImage(state, picture);
            state->SetVisible(true);
        }
    }
}

// Tells owned from unowned cards by the bundle that the fill methods put on the button. A button
// without a bundle, such as one on a card that was never filled, does nothing.
void HeroListController::OnHeroTapped(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    BWBundle* user = sender ? dynamic_cast<BWBundle*>(sender->GetUserObject()) : nullptr;
    if (!user) {
        return;
    }
    const uint64_t heroDbId = user->GetUInt64("hero_db_id");
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (heroDbId != 0) {
        ember::brightwork::BWUIController* detail = GameControllerManager::GetInstance()->GetController("HeroDetailWnd");
        // While the detail is already active a second tap is ignored, so it neither swaps the
        // bundle under the open window nor advances the guide twice.
        if (!detail || detail->IsActive()) {
            return;
        }
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", heroDbId);
        bundle->PutUInt32("hero_position", m_standFilter);
        // The bundle is set before Open, so the hero id and the filter are in place by the time
        // the window opens.
        detail->SetBundle(bundle);
        detail->Open(ember::brightwork::kBWEffectScale);
        // At most one of these branches runs per tap; separate ifs could match again on the step
        // that the first one just moved to.
        if (GuideIs(0, 26)) {
            // The line goes with the step either way: where the guide ends here it would stand over the detail.
            guide->HideDialog();
            if (guide->HasNextStep()) {
                guide->NextStep();
            } else {
                guide->ClearGuideLayer();
            }
        } else if (GuideIs(6, 2)) {
            Advance(guide);
        } else if (GuideIs(4, 1)) {
            guide->HideDialog();
            Advance(guide);
        }
        return;
    }
    ChooseRecruit(user->GetUInt32("hero_config_id"));
    if (GuideIs(0, 49) || GuideIs(0, 110)) {
        Advance(guide);
    }
}

// Decides between the two ways on for a hero not owned: too few items open "HeroStoneCopyWnd",
// enough items ask for confirmation. It sends no request itself.
void HeroListController::ChooseRecruit(unsigned int heroId)
{
    HeroConfig* heroes = Heroes();
    const HeroRow* row = heroes && heroId != 0 ? heroes->GetHero(heroId) : nullptr;
    const HeroStarRow* star = row ? heroes->GetHeroStar(heroId, row->allow_recruit) : nullptr;
    BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
    if (!star || !backpack) {
        return;
    }
    const unsigned int have = backpack->GetItemCount(star->next_star_req_item_id);
    const unsigned int need = heroes->GetStarItemTotal(heroId, row->allow_recruit);
    const unsigned int silver = heroes->GetStarSilverTotal(heroId, row->allow_recruit);
    // Having exactly the needed amount is enough: with a need of 30, 29 opens the other window and
    // 30 brings up the box.
    if (have < need) {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("sel_hero_cfg_id", heroId);
        GameControllerManager::GetInstance()->OpenControllerWithEffect("HeroStoneCopyWnd", ember::brightwork::kBWEffectScale,
                                                                      bundle);
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const std::string text = language ? language->GetFormatString(kRecruitText, silver) : std::string();
    BWBundle* user = BWBundle::Create();
    // The id travels with the box instead of in a member, so the answer applies to the hero the
    // question was about even if the grid has reloaded meanwhile.
    user->PutUInt32("hero_config_id", heroId);
    ShowConfirmBox(text.c_str(), this, messagebox_selector(HeroListController::OnRecruitConfirmed), nullptr, nullptr, user);
}

// Button 0 is the Yes; any other answer, or a missing bundle or id, ends here without a request.
void HeroListController::OnRecruitConfirmed(int, int button, const char*, ember::EMObject* user)
{
    BWBundle* bundle = dynamic_cast<BWBundle*>(user);
    if (button != 0 || !bundle) {
        return;
    }
    const unsigned int heroId = bundle->GetUInt32("hero_config_id");
    if (heroId == 0) {
        return;
    }
    if (CharacterMessageProcesser* processer =
            MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        // The hero lists are not touched here. The grid redraws once one of the
        // kReloadNotifications arrives.
        processer->RecruitHero(heroId);
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (guide->GetGuideId() == 0 && (guide->GetStepId() == 50 || guide->GetStepId() == 111)) {
        Advance(guide);
    }
}

void HeroListController::OnClose(ember::brightwork::BWUIEvent*)
{
    Close(ember::brightwork::kBWEffectScale);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    const bool guideZero = guide->IsGuideActive() && guide->GetGuideId() == 0;
    // Guide 5 is triggered on closing unless guide 0 is running; that one has its own follow-ups
    // for steps 52 and 30 below.
    if (!guideZero) {
        guide->TriggerGuide(5);
        return;
    }
    // Ends the step and sends the leading actor walking to an NPC. The layer is cleared first and
    // reset afterwards, so the dialog and the path hint come up on a fresh one; without a leading
    // actor it just stays cleared.
    if (guide->GetStepId() == 52) {
        guide->ClearGuideLayer();
        if (LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor()) {
            guide->ResetGuideLayer();
            if (CharacterData* character = Characters()) {
                actor->GoToNpc(character->GetCurrentMapNpc(5));
                guide->ShowDialog(40, 0, 2.0f);
                guide->ShowAutoPath(true);
            }
        }
    } else if (guide->GetStepId() == 30) {
        // Written out instead of calling Advance, because dialog 32 belongs to the next step and
        // must not appear when the guide ends here.
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->ShowDialog(32, 0, 2.0f);
        } else {
            guide->ClearGuideLayer();
        }
    }
}

// The filter is stored before the reload, as GetCellCount and FillCell read it when the grid asks
// for its cells.
void HeroListController::SetFilter(unsigned int filter)
{
    m_standFilter = filter;
    if (m_grid) {
        m_grid->ReloadData(false);
    }
}

// 4 stands for no filter and selects the full lists; 1 to 3 are passed to CharacterData as the
// type. OnHeroTapped hands the same number to the detail window as hero_position, so the values
// cannot be renumbered here alone.
void HeroListController::OnFilterAll(ember::brightwork::BWUIEvent*) { SetFilter(4); }
void HeroListController::OnFilterFront(ember::brightwork::BWUIEvent*) { SetFilter(1); }
void HeroListController::OnFilterMiddle(ember::brightwork::BWUIEvent*) { SetFilter(2); }
void HeroListController::OnFilterBack(ember::brightwork::BWUIEvent*) { SetFilter(3); }

void HeroListController::OnRecruitButton(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Recruite hero");
    GameControllerManager* manager = GameControllerManager::GetInstance();
    manager->OpenControllerWithEffect("LotteryWnd", ember::brightwork::kBWEffectScale, nullptr);
    // The roster goes without an effect while the new window scales in, so two animations do not
    // run at once.
    manager->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectNone);
    if (GuideIs(0, 3)) {
        NewbieGuideManager::GetInstance()->NextStep();
    }
}

void HeroListController::OnLotteryMask(ember::brightwork::BWUIEvent*)
{
    if (!m_lotteryPanel) {
        return;
    }
    m_lotteryPanel->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    // Fades to opacity 0 in 0.3 seconds and then calls OnLotteryPanelFaded; the sequence runs in
    // order, so the panel is not hidden before the fade is over. The final nullptr ends the
    // argument list.
    m_lotteryPanel->runAction(ember::EMSequence::create(
        ember::EMFadeToEx::create(0.3f, 0),
        ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&HeroListController::OnLotteryPanelFaded)),
        nullptr));
}

void HeroListController::OnLotteryPanelFaded(ember::EMNode*)
{
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    if (m_lotteryPanel) {
        // After the fade the panel is fully transparent but still counts as visible, so it is
        // hidden explicitly.
        m_lotteryPanel->SetVisible(false);
    }
}

// Shows the guide step that was waiting for this window. Each branch clears the pending mark after
// showing its step, so opening the roster again does not replay it; steps not listed here keep
// their mark.
void HeroListController::GuideOnOpened()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    CharacterData* character = Characters();
    if (!guide->IsGuideActive() || !guide->IsStepPending()) {
        return;
    }
    const int32_t id = guide->GetGuideId();
    const int32_t step = guide->GetStepId();
    // A finder's -1 (no hero qualifies) points at no cell and scrolls nowhere.
    auto target = [this](int found) { return found < 0 ? -1 : RecruitableCount() + found; };
    // Tells the guide which cell the step points at and brings that cell into view. The branches
    // call it before ShowCurrentStep, so the index is known when the step is drawn. With 2
    // recruitable heroes, owned hero 1 becomes cell 3.
    auto point = [this, guide](int32_t guideId, int32_t guideStep, int index) {
        guide->SetStepControlIndex(guideId, guideStep, index);
        if (m_grid && index >= 0) {
            m_grid->ScrollToIndex(index, false);
        }
    };
    if (id == 0 && (step == 3 || step == 49 || step == 110)) {
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
    } else if (id == 0 && step == 26) {
        // The first hero who can wear a piece; a new character, whose heroes have none to wear yet,
        // is shown its first hero, so the step always has its hand.
        const int wearer = character ? character->FindHeroToWearEquip() : -1;
        point(0, 26, target(wearer < 0 && character && !character->GetHeroes().empty() ? 0 : wearer));
        guide->ShowCurrentStep();
        guide->ShowDialog(28, 0, 2.0f);
        guide->SetStepPending(0);
    } else if (id == 6 && step == 2) {
        point(6, 2, RecruitableCount() + (character ? character->FindHeroAboveFirstLevel() : 0));
        guide->ShowDialog(67, 0, 2.0f);
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
    } else if (id == 4 && step == 1) {
        // When no hero can gain a star, the index is -1: the dialog and the step still appear, but
        // the grid does not scroll.
        point(4, 1, target(character ? character->FindHeroToStarUp() : -1));
        guide->ShowDialog(74, 0, 2.0f);
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
    }
}
