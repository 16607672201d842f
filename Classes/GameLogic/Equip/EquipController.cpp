/*
 * Runs the window for one equipment slot of one hero: it shows the piece and offers to wear,
 * combine or enchant it, depending on what the hero wears and the player owns. The bundle given at
 * opening holds hero, slot and goods, and nearly every step reads it again through small
 * accessors. Widgets must be found before events are bound, as missing ones are skipped.
 * RefreshEquipInfo then draws the state. Clicks send requests or open other windows; results come
 * back through OnNotification, which redraws, closes the window or hands over to the combine view.
 */
#include "EquipController.h"

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "EquipWidgets.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "Hero.h"
#include "HeroConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using equip::SetLabel;
using equip::SetShown;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const std::string kInfo = "EquipWnd/EquipFrame/EquipInfo/EquipInfo_Mask/";
const std::string kItemFrame = kInfo + "Panel_Equip_Item_Info/Panel_Equip_Item_Frame_Bg/";
// The constructor subscribes to these names and OnNotification compares against the same strings,
// so a new event has to be added in both places.
const char* const kObserved[] = { "on_combine_equip_success", "on_hero_wear_equip_success",
                                  "on_hero_equipment_bind_magic_success", "on_rush_copynode_success" };

template <class T>
T* At(const std::string& path)
{
    return FindWidgetAs<T>(path.c_str());
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

// Maps slots 0 to 5 to the row's six item columns: slot 2 gives item_3. A missing row or a slot
// outside the range gives 0, which callers must treat as no item.
unsigned int ClassItem(const HeroClassRow* row, int position)
{
    if (!row || position < 0 || position > 5) {
        return 0;
    }
    const unsigned int items[6] = { row->item_1, row->item_2, row->item_3, row->item_4, row->item_5, row->item_6 };
    return items[position];
}

// The player's level is known only with a leading actor; without one nothing is locked.
bool EnchantLocked()
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // A level equal to the limit is still locked; enchanting opens one level above it.
    return actor && static_cast<int>(actor->GetLevel()) <= EquipController::kEnchantLevelLimit;
}

// The text sized to itself.
void SetSizedText(BWUIRichLabel* label, const std::string& text)
{
    if (!label) {
        return;
    }
    label->SetText(text.c_str());
    // Read after the new text is set, so that the size isn't that of the text shown before.
    const ember::EMExtent size = label->GetSize();
    label->SetDimensions(size, size);
    label->SetSize(size);
}

// Also makes the tip visible, so hiding it beforehand has no lasting effect.
void SetTip(BWUIRichLabel* tip, const std::string& text, const ember::emRgba8& colour)
{
    if (!tip) {
        return;
    }
    tip->SetText(text.c_str());
    tip->SetFontColor(colour);
    tip->setVisible(true);
}

bool GuideAt(int guideId, int step)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    return guide->IsGuideActive() && guide->GetGuideId() == guideId && guide->GetStepId() == step;
}

} // namespace

EquipController::EquipController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    for (const char* name : kObserved) {
        AddObserver(name);
    }
}

// The cast to unsigned checks both ends of the range at once: a slot of -1 becomes 4294967295 and
// fails the test just as 6 does. The hero id isn't covered; SelectedHero deals with that.
bool EquipController::IsBundleValid()
{
    BWBundle* bundle = GetBundle();
    return bundle && bundle->GetUInt32("equip_cfg_id") != 0 && static_cast<uint32_t>(bundle->GetInt32("equip_pos")) < 6;
}

// Looked up on each call instead of being stored, and null when data, bundle or hero is missing,
// so callers have to test it.
Hero* EquipController::SelectedHero()
{
    CharacterData* character = Characters();
    BWBundle* bundle = GetBundle();
    return character && bundle ? character->GetHero(bundle->GetUInt64("sel_hero_db_id")) : nullptr;
}

int EquipController::BundlePosition()
{
    // Without a bundle the result is -1, which ClassItem answers with 0 and OnEnchantClicked
    // rejects.
    return GetBundle() ? GetBundle()->GetInt32("equip_pos") : -1;
}

unsigned int EquipController::BundleGoods()
{
    return GetBundle() ? GetBundle()->GetUInt32("equip_cfg_id") : 0;
}

void EquipController::_FindWidgets()
{
    m_detail = At<BWUIWidget>("EquipWnd/EquipFrame/EquipInfo");
    m_combine = At<BWUIWidget>("EquipWnd/EquipFrame/Panel_Equip_Combine");
    m_picture = At<BWUIWidget>(kItemFrame + "EquipImg");
    m_frame = At<BWUIWidget>(kItemFrame + "EquipFrame");
    m_stars = At<BWUIWidget>(kItemFrame + "Stars");
    m_name = At<BWUIRichLabel>(kInfo + "Panel_Equip_Item_Info/EquipName");
    m_ownNum = At<BWUIRichLabel>(kInfo + "Panel_Equip_Item_Info/EquipOwnNum");
    m_tip = At<BWUIRichLabel>(kInfo + "Label_Equip_Item_Tip");
    m_tipGround = At<BWUIWidget>(kInfo + "Label_Equip_Item_TipGround");
    m_attributes = At<BWUIRichLabel>(kInfo + "LabelEquipAtt");
    m_description = At<BWUIRichLabel>(kInfo + "LabelEquipDscp");
    m_wearButton = At<BWUIButton>(kInfo + "Equip_Btn_EquipToHero");
    m_combineButton = At<BWUIButton>(kInfo + "Equip_Btn_CombineFormular");
    m_okButton = At<BWUIButton>(kInfo + "Equip_Btn_OK");
    m_returnButton = At<BWUIButton>(kInfo + "Equip_Btn_Return");
    m_enchantButton = At<BWUIButton>(kInfo + "Equip_Btn_BindMagic");
    FindCombineWidgets();
}

void EquipController::_BindWidgetEvents()
{
    // The owner comes first because the handlers are member functions that are called on it.
    m_wedge.SetOwner(this);
    // A click on the window's root widget closes it as well, just like the OK and return buttons.
    if (BWUIWidget* window = At<BWUIWidget>("EquipWnd")) {
        m_wedge.AddEventHandler(window, EventType::Click, &EquipController::OnCloseClicked);
    }
    if (m_okButton) {
        m_wedge.AddEventHandler(m_okButton, EventType::Click, &EquipController::OnCloseClicked);
    }
    if (m_returnButton) {
        m_wedge.AddEventHandler(m_returnButton, EventType::Click, &EquipController::OnCloseClicked);
    }
    if (m_wearButton) {
        m_wedge.AddEventHandler(m_wearButton, EventType::Click, &EquipController::OnWearClicked);
    }
    if (m_combineButton) {
        m_wedge.AddEventHandler(m_combineButton, EventType::Click, &EquipController::OnCombineFormularClicked);
    }
    if (m_enchantButton) {
        m_wedge.AddEventHandler(m_enchantButton, EventType::Click, &EquipController::OnEnchantClicked);
    }
    BindCombineEvents();
}

void EquipController::_OnInit()
{
    if (m_dropGrid) {
        // Set before _OnOpenBegin asks the grid to reload.
        m_dropGrid->SetDataSource(this);
    }
    if (m_barTop) {
        m_barTop->setPosition(ember::EMCoord(0, 0));
    }
}

void EquipController::_OnOpenBegin()
{
    if (m_dropGrid) {
        // Delayed, so that RefreshEquipInfo below can fill the list of drop nodes before the grid
        // reads it.
        m_dropGrid->ReloadDataDelayed(false, 0.05f);
    }
    if (IsBundleValid()) {
        RefreshEquipInfo(BundleGoods());
    }
}

void EquipController::_OnOpened()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Clearing the pending flag keeps the same step from being shown again when the window is
    // reopened.
    if (GuideAt(0, 28) && guide->IsStepPending()) {
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
        guide->HideDialog();
    }
}

void EquipController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void EquipController::OnNotification(const char* name, ember::EMObject*)
{
    // A std::string must not be built from a null pointer, hence the test.
    const std::string event = name ? name : "";
    if (event == "on_hero_wear_equip_success") {
        // Wearing is the one result that ends the window: the change is announced first, then the
        // window closes.
        PostNotification("on_hero_equipment_changed", nullptr);
        GameControllerManager::GetInstance()->CloseControllerWithEffect("EquipWnd", ember::brightwork::kBWEffectScale);
    } else if (event == "on_hero_equipment_bind_magic_success" || event == "on_rush_copynode_success") {
        if (IsBundleValid()) {
            RefreshEquipInfo(BundleGoods());
        }
    } else if (event == "on_combine_equip_success") {
        OnCombineSuccess();
    }
}

// Draws in stages, each of which may end the method: caption and drop list, then picture and name,
// then attributes and stock, and last the part that depends on the hero. Goods without a property
// row therefore get no further than picture and name.
void EquipController::RefreshEquipInfo(unsigned int goodsId)
{
    if (!m_picture || !m_frame || !m_ownNum || !m_tree || !m_drop || !m_combineButton) {
        return;
    }
    EquipConfig* equips = equip::Table<EquipConfig>();
    if (equips && equips->GetEquipCompound(static_cast<int>(goodsId))) {
        m_combineButton->SetTitleText(GameText(20500012).c_str());
    } else {
        // Goods without a recipe can only be found in nodes, so the drop panel is prepared now and
        // the button gets a different caption.
        LoadDropNodes(goodsId);
        m_combineButton->SetTitleText(GameText(20500128).c_str());
        m_drop->setVisible(true);
        m_tree->setVisible(false);
    }
    const GoodsRow* goods = equip::Goods(goodsId);
    if (!goods) {
        return;
    }
    equip::SetGoodsPicture(m_picture, goodsId);
    CharacterData::SetGoodsFrame(m_frame, goodsId);
    SetLabel(m_name, equip::GoodsName(goodsId));
    if (!equips || !equips->GetEquipProperty(goodsId)) {
        return;
    }
    SetSizedText(m_attributes, CharacterData::GetGoodsPropertyText(goodsId));
    SetLabel(m_description, goods->dscp);
    BackPackData* pack = DynamicData::GetInstance()->GetData<BackPackData>();
    const unsigned int owned = pack ? pack->GetItemCount(goodsId) : 0;
    SetLabel(m_ownNum, GameText(20500106, owned));
    // All three go off before the hero is looked up, so none of them is offered when the hero or
    // the class row is missing.
    SetShown(m_wearButton, false);
    SetShown(m_combineButton, false);
    SetShown(m_okButton, false);

    Hero* hero = SelectedHero();
    const HeroClassRow* row = hero ? hero->GetClassConfig() : nullptr;
    CharacterData* character = Characters();
    if (!row || !character) {
        return;
    }
    const int position = BundlePosition();
    const HeroEquipEntry* entry = character->GetHeroEquip(hero->GetDbId(), static_cast<unsigned int>(position));
    // The test against 0 matters: an empty slot and a class without an item there both give 0 and
    // would otherwise count as worn.
    const bool worn = entry && entry->goodsId == ClassItem(row, position) && entry->goodsId != 0;
    SetShown(m_tipGround, false);
    if (worn) {
        SetShown(m_okButton, true);
        SetShown(m_wearButton, false);
        SetShown(m_combineButton, false);
        SetShown(m_tip, false);
        SetTip(m_tip, GameText(20500000, goods->lvLimit), ember::emRgba8{ 104, 176, 48, 255 });
        CharacterData::ShowEquipStars(entry, m_stars, 1);
        // A worn piece shows the name of its enchantment in place of the owned number, and only if
        // its colour is above 1, the same condition RefreshEnchantButton uses.
        SetLabel(m_ownNum, CharacterData::GetEquipEnchantName(entry));
        m_ownNum->setVisible(goods->color > 1);
        SetSizedText(m_attributes, CharacterData::GetEquipPropertyText(entry));
        RefreshEnchantButton();
        return;
    }
    SetShown(m_stars, false);
    SetShown(m_okButton, false);
    SetShown(m_enchantButton, false);
    SetShown(m_returnButton, true);
    // The limit itself is enough: with a limit of 20, a hero of level 19 gets the red tip and one
    // of level 20 the normal tip.
    if (hero->GetLevel() < goods->lvLimit) {
        SetTip(m_tip, GameText(20500000, goods->lvLimit), ember::emRgba8{ 255, 20, 20, 255 });
    } else {
        SetTip(m_tip, GameText(20500016), ember::emRgba8{ 95, 73, 53, 255 });
        SetShown(m_tipGround, true);
    }
    // Depends on the stock alone. The wear button appears even when the hero's level is too low,
    // because OnWearClicked then leads to the experience window.
    if (owned >= 1) {
        SetShown(m_wearButton, true);
    } else {
        SetShown(m_combineButton, true);
    }
}

// Shows either the return or the enchant button, never both. Enchanting is offered for colours
// above 1 until the highest star is reached: with a maximum of 5, a piece with 4 stars still gets
// the button and one with 5 doesn't.
void EquipController::RefreshEnchantButton()
{
    Hero* hero = SelectedHero();
    CharacterData* character = Characters();
    EquipEnchantConfig* enchants = equip::Table<EquipEnchantConfig>();
    if (!hero || !character || !m_returnButton || !m_enchantButton) {
        return;
    }
    const HeroEquipEntry* entry =
        character->GetHeroEquip(hero->GetDbId(), static_cast<unsigned int>(BundlePosition()));
    const GoodsRow* goods = entry ? equip::Goods(entry->goodsId) : nullptr;
    if (!goods) {
        return;
    }
    if (goods->color > 1 && enchants && entry->enchantStar < enchants->GetMaxEnchantStar(goods->color)) {
        m_returnButton->setVisible(false);
        m_enchantButton->setVisible(true);
        // While locked, the button stays in view but disabled.
        m_enchantButton->SetEnabled(!EnchantLocked(), true, false);
    } else {
        m_returnButton->setVisible(true);
        m_enchantButton->setVisible(false);
    }
}

void EquipController::OnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("EquipWnd", ember::brightwork::kBWEffectScale);
}

void EquipController::OnWearClicked(ember::brightwork::BWUIEvent*)
{
    Hero* hero = SelectedHero();
    if (!hero || !IsBundleValid()) {
        return;
    }
    const GoodsRow* goods = equip::Goods(BundleGoods());
    if (!goods) {
        return;
    }
    GameControllerManager* manager = GameControllerManager::GetInstance();
    // A hero below the limit is sent to the experience window and this one closes. Otherwise only
    // the request goes out, and the window stays open until the success notification arrives.
    if (hero->GetLevel() < goods->lvLimit) {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", hero->GetDbId());
        manager->OpenControllerWithEffect("ExpWnd", ember::brightwork::kBWEffectScale, bundle);
        manager->CloseControllerWithEffect("EquipWnd", ember::brightwork::kBWEffectScale);
    } else {
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()->RequestWearEquip(
            hero->GetDbId(), static_cast<uint32_t>(BundlePosition()));
    }
    // The guide moves on after either outcome, without waiting for the reply. After its last step
    // the guide layer is cleared.
    if (GuideAt(0, 28)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->ShowDialog(31, 0, 2.0f);
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void EquipController::OnEnchantClicked(ember::brightwork::BWUIEvent*)
{
    if (EnchantLocked()) {
        ShowToast(GameText(20000155, 30u).c_str());
        return;
    }
    Hero* hero = SelectedHero();
    CharacterData* character = Characters();
    const int position = BundlePosition();
    // The slot must be known and filled, as there is nothing to enchant otherwise. The sign is
    // tested before the cast, which would turn -1 into a huge slot number.
    if (!hero || !character || !hero->GetClassConfig() || position < 0 ||
        !character->GetHeroEquip(hero->GetDbId(), static_cast<unsigned int>(position))) {
        return;
    }
    // This window stays open underneath; the notification of a successful enchantment makes it
    // redraw the piece.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("sel_hero_db_id", hero->GetDbId());
    bundle->PutUInt32("sel_equip_pos", static_cast<uint32_t>(position));
    bundle->PutInt32("is_equip_selected", 1);
    GameControllerManager::GetInstance()->OpenControllerWithEffect("EnchantWnd", ember::brightwork::kBWEffectScale,
                                                                   bundle);
}
