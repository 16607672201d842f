/*
 * Turns the heroes of the player data into grid cards, and a tap on a card into a hero id for
 * another screen. _OnInit makes this object the grid's data source, and the reload asked for in
 * _OnOpened has the grid draw its cards through GetCellCount and GetCell. FillCard stores the
 * hero's id on the card's button and OnHeroTapped reads it back, so a tap does not depend on the
 * hero's place in the list.
 */
#include "SelHeroController.h"

#include <cstdio>

#include "BWBundle.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EquipEnchantConfig.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "HeroListController.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// Ends in a slash, as the widget names are appended to it directly.
const char* const kPanel = "SelHeroWnd/SelHeroFrame/Panel_Sel_Hero/";

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

} // namespace

void SelHeroController::_FindWidgets()
{
    m_grid = FindWidgetAs<BWUIGridView>((std::string(kPanel) + "HeroGridView").c_str());
}

void SelHeroController::_BindWidgetEvents()
{
    // The handlers are member functions, so the wedge is given its object before any of them is
    // added, here or in GetCell.
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>((std::string(kPanel) + "BtnClose").c_str())) {
        m_wedge.AddEventHandler(close, EventType::Click, &SelHeroController::OnCloseClicked);
    }
}

void SelHeroController::_OnInit()
{
    if (!m_grid) {
        return;
    }
    m_grid->SetDataSource(this);
    GameConfig::GetInstance()->GetConfig<EquipEnchantConfig>();
}

void SelHeroController::_OnOpened()
{
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.05f);
    }
}

void SelHeroController::_OnDestroy()
{
    // Handlers left in place could call into this object after it is gone.
    m_wedge.RemoveAllEventHandlers();
}

int SelHeroController::GetCellCount(BWUIGridView* grid, int)
{
    CharacterData* character = Characters();
    // Without player data, or for another grid, the list is empty.
    return grid == m_grid && character ? static_cast<int>(character->GetHeroCount()) : 0;
}

BWUIWidget* SelHeroController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                       int indexInSection, bool isTitle)
{
    if (!grid || grid != m_grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    BWUIWidget* panel = FindChildAs<BWUIWidget>(cell, "HeroPanel");
    BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "BtnHero");
    // FillCard uses BtnHero without a test of its own, so this check has to stay ahead of it.
    if (!panel || !button) {
        return cell;
    }
    m_wedge.AddEventHandler(button, EventType::Click, &SelHeroController::OnHeroTapped);
    CharacterData* character = Characters();
    // The index is checked against the list as it is now, which may be shorter than when the grid
    // asked for its count; the card then stays unfilled.
    if (character && index >= 0 && static_cast<size_t>(index) < character->GetHeroes().size()) {
        FillCard(cell, character->GetHeroes()[index]);
    }
    return cell;
}

void SelHeroController::FillCard(BWUIWidget* cell, const Hero& hero)
{
    const HeroRow* row = hero.GetHeroConfig();
    if (!row) {
        return;
    }
    // The cast to signed keeps the bits of the id, and OnHeroTapped casts them back.
    FindChildAs<BWUIWidget>(cell, "BtnHero")->SetUserInt64B(static_cast<int64_t>(hero.GetDbId()));
    if (auto* avatar = FindChildAs<ember::brightwork::BWUIImageView>(cell, "HeroAvatar")) {
        SetWidgetImage(avatar, row->avatar);
        avatar->ApplyNormalShader();
    }
    if (auto* level = FindChildAs<ember::brightwork::BWUIRichLabel>(cell, "LvNum")) {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(hero.GetLevel()));
        level->SetText(text);
    }
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "AvatarBg");
    BWUIWidget* classPanel = FindChildAs<BWUIWidget>(cell, "ClassLevelPanel");
    // One call draws both pictures, so both widgets must be there.
    if (background && classPanel) {
        CharacterData::SetHeroCardPictures(hero.GetCfgId(), hero.GetClass(), background, classPanel);
    }
    // As on the roster's card, but the stars keep their look.
    HeroListController::ShowCardStars(cell, hero.GetCfgId(), hero.GetStar(), false, true);
}

void SelHeroController::OnHeroTapped(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const uint64_t heroId = sender ? static_cast<uint64_t>(sender->GetUserInt64B()) : 0;
    GameControllerManager* manager = GameControllerManager::GetInstance();
    ember::brightwork::BWUIController* enchant = manager->GetController("EnchantWnd");
    // Without the enchanting screen there is no one to take the hero, so the tap does nothing and
    // the selection stays open.
    if (!enchant) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("sel_hero_db_id", heroId);
    // The bundle is in place before the notification is posted, or the screen would read its old
    // one.
    enchant->SetBundle(bundle);
    // The enchanting screen re-reads its bundle when this arrives on the next frame; it is not
    // reopened.
    PostNotification("on_enchant_sel_hero_changed", nullptr);
    manager->CloseControllerWithEffect("SelHeroWnd", ember::brightwork::kBWEffectScale);
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Only a guide waiting at this very step moves on; any other tap leaves it alone. With no
    // further step, the layer is cleared and the step number set by hand.
    if (guide->IsGuideActive() && guide->GetGuideId() == 11 && guide->GetStepId() == 1) {
        guide->ShowDialog(95, 1, 7.0f);
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
            guide->SetStepId(1000);
        }
    }
}

void SelHeroController::OnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("SelHeroWnd", ember::brightwork::kBWEffectScale);
}
